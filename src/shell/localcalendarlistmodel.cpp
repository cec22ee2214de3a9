/*
 * Exposes each LocalCalendarRow field to QML under its own role, on a flat list whose rows come
 * from setRows.
 */
#include "localcalendarlistmodel.h"

int LocalCalendarListModel::rowCount(const QModelIndex &parent) const
{
    // Flat list: only the invalid root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LocalCalendarListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and child indexes, so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LocalCalendarRow &row = m_rows.at(index.row());
    switch (role) {
    case CalendarIdRole:
        return row.id;
    case TitleRole:
        return row.title;
    case SourceRole:
        return row.source;
    case ShownRole:
        return row.shown;
    case ReadOnlyRole:
        return row.readOnly;
    case ProblemRole:
        return row.problem;
    default:
        return {};
    }
}

QHash<int, QByteArray> LocalCalendarListModel::roleNames() const
{
    return {{CalendarIdRole, "calendarId"}, {TitleRole, "title"}, {SourceRole, "source"}, {ShownRole, "shown"},
            {ReadOnlyRole, "readOnly"}, {ProblemRole, "problem"}};
}
