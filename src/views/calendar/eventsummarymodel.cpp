/*
 * Holds the event summaries shown by one row of a list, one model per row, and keeps those models
 * in step with fresh data. setSummaries hands the new list to RowListModel's replaceRows, with
 * rows matched by eventId. updateSummaryModels updates each model in place, or builds a new set
 * when the number of rows differs.
 */
#include "eventsummarymodel.h"

#include <QVariantMap>

bool EventSummaryModel::setSummaries(QVariantList summaries)
{
    // Two summaries count as the same row when their eventId values are equal.
    return replaceRows(m_summaries, std::move(summaries), [](const QVariant &a, const QVariant &b) {
        const QString key = QStringLiteral("eventId");
        return a.toMap().value(key) == b.toMap().value(key);
    });
}

int EventSummaryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_summaries.size());
}

QVariant EventSummaryModel::data(const QModelIndex &index, int role) const
{
    // checkIndex turns away indexes that are invalid, out of range or have a parent; any other
    // role also gives an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != SummaryRole)
        return {};
    return m_summaries.at(index.row());
}

QHash<int, QByteArray> EventSummaryModel::roleNames() const
{
    return {{SummaryRole, "summary"}};
}

bool updateSummaryModels(QList<EventSummaryModel *> &models, QList<QVariantList> summaries, QObject *parent)
{
    if (summaries.size() == models.size()) {
        bool changed = false;
        for (int row = 0; row < summaries.size(); ++row)
            changed = models.at(row)->setSummaries(std::move(summaries[row])) || changed;
        return changed;
    }
    for (EventSummaryModel *model : std::as_const(models))
        model->deleteLater();
    models.clear();
    for (QVariantList &rowSummaries : summaries) {
        models.append(new EventSummaryModel(parent));
        models.constLast()->setSummaries(std::move(rowSummaries));
    }
    return true;
}
