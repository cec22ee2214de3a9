/*
 * Serves one day's visible events from an EventStore as QML list rows, along with that day's
 * header text and holiday names. Both the store watch's changed signal and a date change run
 * refresh. refresh rebuilds the events, holidays and header from the store and swaps the rows in
 * through replaceRows. It emits contentChanged only when something differed. data formats each
 * role on demand from the cached event and the store's calendar. A separate connection to the
 * store's sync-issue signal re-signals only SyncIssueRole across the rows, without re-reading
 * events.
 */
#include "dayeventlistmodel.h"

#include "clock.h"
#include "displaytext.h"
#include "daylist.h"
#include "eventstore.h"
#include "palette.h"

// The date starts at the clock's current instant, so the model means today until QML sets a date.
DayEventListModel::DayEventListModel(QObject *parent) : RowListModel(parent), m_date(Clock::shared().now())
{
    connect(&m_watch, &StoreWatch::changed, this, &DayEventListModel::refresh);
}

void DayEventListModel::setStore(EventStore *store)
{
    // When the watch reports no change, the sync-issue connection is kept and storeChanged is not
    // emitted.
    if (!m_watch.setStore(store))
        return;
    // The old store's connection is dropped first, so a replaced store can no longer signal these
    // rows.
    disconnect(m_issuesConnection);
    if (store) {
        m_issuesConnection = connect(store, &EventStore::syncIssuesChanged, this, [this] {
            // With no rows, index(size - 1) would be index(-1) and the range would be invalid, so
            // the signal is skipped.
            if (!m_events.isEmpty())
                emit dataChanged(index(0), index(int(m_events.size()) - 1), {SyncIssueRole});
        });
    }
    emit storeChanged();
}

void DayEventListModel::setDate(const QDateTime &date)
{
    // Only a date that assignFromQml reports as changed leads to a refresh and dateChanged.
    if (!assignFromQml(m_date, date))
        return;
    // Refreshing before dateChanged means listeners of dateChanged already read the new day's
    // header, holidays and count.
    refresh();
    emit dateChanged();
}

bool DayEventListModel::remove(const QString &eventId)
{
    return store() && removeEvent(*store(), eventId);
}

void DayEventListModel::refresh()
{
    QList<CalendarEvent> events;
    QStringList holidays;
    QString headerText;
    // Without a store, events, holidays and header all stay empty, which empties the list.
    if (const EventStore *store = this->store()) {
        events = store->visibleEventsForDay(m_date);
        for (const Holiday &holiday : shownHolidays(*store, m_date))
            holidays.append(holiday.name);
        // The header is judged against the clock at refresh time, so "Today" only moves to another
        // day on the next refresh.
        headerText = dayHeaderText(m_date, Clock::shared().now(), store->calendar());
    }
    // The same events in the same order redraw only the rows whose event changed, keeping the
    // list's delegates (and a row swiped open) with their events.
    const bool eventsChanged = replaceRows(m_events, std::move(events), [](const CalendarEvent &a, const CalendarEvent &b) {
        // Rows match by event id only; an edited event with the same id keeps its row and just
        // redraws.
        return a.id == b.id;
    });
    // contentChanged also notifies count, so it fires only when the rows, holidays or header text
    // actually differ.
    if (!eventsChanged && holidays == m_holidays && headerText == m_headerText)
        return;
    m_holidays = holidays;
    m_headerText = headerText;
    emit contentChanged();
}

int DayEventListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_events.size());
}

QVariant DayEventListModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes give nothing, and so does a missing store, since the time, sync-issue and
    // spoken roles need it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !store())
        return {};
    const CalendarEvent &event = m_events.at(index.row());
    switch (role) {
    case EventIdRole: return event.id;
    case TitleRole: return DisplayText::shortened(event.title);
    case ColourRole: return colourNamed(event.colorName);
    case TimeTextRole: return rowTimeText(event, store()->calendar());
    case DetailTextRole: return rowDetailText(event).value_or(QString());
    case NotesRole: return DisplayText::shortened(event.notes, DisplayText::kPreviewLimit);
    // Without a usable link, QUrl() turns into an empty string.
    case LinkUrlRole: return attachmentLink(event).value_or(QUrl()).toString();
    case LinkNameRole: return event.attachment ? DisplayText::shortened(event.attachment->name) : QString();
    case LinkTextRole: return linkText(event);
    case IsRepeatingRole: return event.seriesId.has_value();
    case IsSyncedRole: return isSyncedWithGoogle(event);
    case SyncIssueRole: return DisplayText::shortened(store()->syncIssue(event.id), DisplayText::kPreviewLimit);
    case SpokenTextRole: return spokenEvent(event, store()->calendar());
    default: return {};
    }
}

QHash<int, QByteArray> DayEventListModel::roleNames() const
{
    return {
            {EventIdRole, "eventId"},
            {TitleRole, "title"},
            {ColourRole, "colour"},
            {TimeTextRole, "timeText"},
            {DetailTextRole, "detailText"},
            {NotesRole, "notes"},
            {LinkUrlRole, "linkUrl"},
            {LinkNameRole, "linkName"},
            {LinkTextRole, "linkText"},
            {IsRepeatingRole, "isRepeating"},
            {IsSyncedRole, "isSynced"},
            {SyncIssueRole, "syncIssue"},
            {SpokenTextRole, "spokenText"},
    };
}
