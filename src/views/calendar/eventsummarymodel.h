#pragma once

#include "rowlistmodel.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The events of one day cell or one upcoming day, a row each: the event's summary (see
// eventSummary) as the row's only role, so a delegate reads it as `modelData`. A new list that
// shows the same events in the same order updates the changed rows in place, so renaming an
// event redraws its chip alone instead of making every chip of the day anew.
class EventSummaryModel : public RowListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { SummaryRole = Qt::UserRole + 1 };

    using RowListModel::RowListModel;

    const QVariantList &summaries() const { return m_summaries; }
    // Returns true when anything changed.
    bool setSummaries(QVariantList summaries);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariantList m_summaries;
};

// Hands row i of a list its event summaries `summaries[i]`, one model per row in `models`. While
// the number of rows stays, each model updates in place; otherwise the models are made anew under
// `parent`, filled before any view sees them, and the old ones are deleted later (the views
// still holding them let go when the list resets). Returns true when any summary changed.
bool updateSummaryModels(QList<EventSummaryModel *> &models, QList<QVariantList> summaries, QObject *parent);
