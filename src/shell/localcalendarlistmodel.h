#pragma once

#include "rowlistmodel.h"

#include <QString>

// One calendar of this computer as the settings screen lists it, with whether it is shown.
struct LocalCalendarRow
{
    QString id;
    QString title;
    QString source;
    bool shown = false;
    bool readOnly = false; // its events cannot be changed from here
    QString problem;       // "1 file could not be read: trip.ics", or empty

    bool operator==(const LocalCalendarRow &) const = default;
};

// The calendars of this computer under their switches. Rows are replaced in place, so a switch
// that the user just toggled keeps its place and its keyboard focus while the choice is stored.
class LocalCalendarListModel : public RowListModel
{
    Q_OBJECT

public:
    enum Role { CalendarIdRole = Qt::UserRole + 1, TitleRole, SourceRole, ShownRole, ReadOnlyRole, ProblemRole };

    using RowListModel::RowListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<LocalCalendarRow> rows) { replaceRows(m_rows, std::move(rows)); }
    const QList<LocalCalendarRow> &rows() const { return m_rows; }

private:
    QList<LocalCalendarRow> m_rows;
};
