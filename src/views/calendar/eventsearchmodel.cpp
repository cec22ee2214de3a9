/*
 * Runs the search field's query against the store and offers the results as list rows. A
 * StoreWatch change marks the index stale and reruns a non-blank query, and setQuery reruns at
 * once. search refolds the events into EventSearch only when they are stale, then asks for
 * upcoming and past matches at the shared clock's now. It then resets the model: upcoming rows
 * first, then past rows, each flagged. data formats each row's texts from the event and the
 * store's calendar.
 */
#include "eventsearchmodel.h"

#include "calendarformat.h"
#include "clock.h"
#include "palette.h"

EventSearchModel::EventSearchModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&m_watch, &StoreWatch::changed, this, [this] {
        // The index is marked stale even for a blank query, so the next search rebuilds it instead
        // of matching old events.
        m_indexStale = true;
        if (!m_query.trimmed().isEmpty())
            search();
    });
}

void EventSearchModel::setStore(EventStore *store)
{
    if (m_watch.setStore(store))
        emit storeChanged();
}

void EventSearchModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    search();
}

void EventSearchModel::search()
{
    QList<Row> rows;
    EventStore *store = m_watch.store();
    // A blank or whitespace-only query, or no store, leaves the rows empty. The reset below still
    // runs, so old results vanish.
    if (store && !m_query.trimmed().isEmpty()) {
        // The texts are folded once per change of the events, not per keystroke.
        if (m_indexStale) {
            m_search.setEvents(store->events());
            m_indexStale = false;
        }
        const EventSearch::Results results = m_search.find(m_query, Clock::shared().now());
        rows.reserve(results.upcoming.size() + results.past.size());
        for (const CalendarEvent &event : results.upcoming)
            rows.append(Row{event, false});
        for (const CalendarEvent &event : results.past)
            rows.append(Row{event, true});
    }
    // Each search replaces all rows with a reset, and resultsChanged follows so that count and
    // emptyText are read again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit resultsChanged();
}

QString EventSearchModel::emptyText() const
{
    // No message shows while there are rows or nothing is typed; the query is quoted trimmed.
    if (!m_rows.isEmpty() || m_query.trimmed().isEmpty())
        return {};
    //: %1 is what the user searched for.
    return tr("No events match \u201c%1\u201d.").arg(m_query.trimmed());
}

QString EventSearchModel::eventIdAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].event.id : QString();
}

int EventSearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EventSearchModel::data(const QModelIndex &index, int role) const
{
    // Without a store there is no calendar to format with, so every role comes back empty.
    if (!index.isValid() || index.row() >= m_rows.size() || !m_watch.store())
        return {};
    const Row &row = m_rows[index.row()];
    const CalendarEvent &event = row.event;
    const Calendar &calendar = m_watch.store()->calendar();
    switch (role) {
    case EventIdRole:
        return event.id;
    case TitleRole:
        return event.title;
    // Past rows get a prefix on their section, so upcoming and past matches on the same day fall
    // under different headers.
    case SectionRole: {
        const QString day = CalendarFormat::fullDate(event.startTime, calendar);
        //: The heading of past search results: %1 is the day.
        return row.isPast ? tr("Past \u00b7 %1").arg(day) : day;
    }
    case TimeTextRole:
        if (event.isAllDay)
            return tr("All day");
        return QString(CalendarFormat::shortTime(event.startTime, calendar) + QStringLiteral(" \u2013 ")
                       + CalendarFormat::shortTime(event.endTime, calendar));
    case DetailTextRole: {
        // Empty parts are skipped, so only present ones are joined: a series with a location and
        // no instructor gives "Repeats", a dot, then the location.
        QStringList parts;
        if (event.seriesId)
            //: A search result that belongs to a repeating series.
            parts.append(tr("Repeats"));
        if (!event.location.isEmpty())
            parts.append(event.location);
        if (!event.instructor.isEmpty())
            parts.append(event.instructor);
        return parts.join(QStringLiteral(" \u00b7 "));
    }
    case IsPastRole:
        return row.isPast;
    case ColourRole:
        return colourNamed(event.colorName);
    default:
        return {};
    }
}

QHash<int, QByteArray> EventSearchModel::roleNames() const
{
    return {
            {EventIdRole, "eventId"},     {TitleRole, "title"},       {SectionRole, "section"},
            {TimeTextRole, "timeText"},   {DetailTextRole, "detailText"}, {IsPastRole, "isPast"},
            {ColourRole, "colour"},
    };
}
