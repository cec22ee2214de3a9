/*
 * Shared helpers that let the calendar views read the event store. StoreWatch gathers the store's
 * event and calendar notifications, and the changes to the show settings that filter events, into
 * one changed signal. The free functions turn stored events into the maps and spoken texts the
 * views display, formatted through the store's calendar, so times follow its locale and time zone.
 * Events are found by id with a linear scan, and a removal is judged by looking the id up again.
 * Instants reach QML as QDateTime, and an invalid date is read as absent.
 */
#include "calendardata.h"

#include "calendarformat.h"
#include "displaytext.h"
#include "eventstore.h"
#include "googlesignin.h"
#include "palette.h"
#include "preferences.h"
#include "spokentext.h"

#include <QCoreApplication>

#include <algorithm>

namespace CalendarPreferences {

// A key with no stored boolean reads as true, so each show setting starts switched on.
bool flag(const Preferences &preferences, const QString &key)
{
    return preferences.optionalBool(key).value_or(true);
}

}

StoreWatch::StoreWatch(QObject *parent) : QObject(parent) {}

// Every connection to the previous store is dropped before new ones are made, so a replaced store
// stops triggering changed. changed is emitted once even for a null store, so a view clears its
// data when nothing is watched.
bool StoreWatch::setStore(EventStore *store)
{
    if (store == m_store)
        return false;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_store = store;
    if (store) {
        m_connections << connect(store, &EventStore::eventsChanged, this, &StoreWatch::changed);
        m_connections << connect(store, &EventStore::calendarChanged, this, &StoreWatch::changed);
        // Only the three keys that filter holidays, Google events and local events pass. The
        // side-panel, week and day-list keys are ignored here.
        m_connections << connect(&store->preferences(), &Preferences::valueChanged, this, [this](const QString &key) {
            using namespace CalendarPreferences;
            if (key == showHolidaysKey || key == showGoogleEventsKey || key == showLocalEventsKey)
                emit changed();
        });
    }
    emit changed();
    return true;
}

QList<Holiday> shownHolidays(const EventStore &store, Instant day)
{
    if (!CalendarPreferences::flag(store.preferences(), CalendarPreferences::showHolidaysKey))
        return {};
    // The list is rewritten in place, with each holiday's name replaced by its display name.
    QList<Holiday> holidays = holidaysForDay(day, store.calendar());
    for (Holiday &holiday : holidays)
        holiday.name = holidayDisplayName(holiday);
    return holidays;
}

// A set localEventId marks an event of this computer's calendars. Any other event takes the
// sign-in client's name for its own events.
QString calendarNameOf(const CalendarEvent &event)
{
    //: The calendars of this computer, as an event's calendar is named.
    return event.localEventId ? QCoreApplication::translate("CalendarData", "This Computer") : GoogleSignInClient::shared().ownEventsName();
}

QString spokenEvent(const CalendarEvent &event, const Calendar &calendar)
{
    return SpokenText::event(DisplayText::shortened(event.title), event.startTime, event.endTime, event.isAllDay,
                             calendarNameOf(event), calendar);
}

// Both start texts come from the event's own start time. The day-aware overload below rewrites
// them for events that began on an earlier day.
QVariantMap eventSummary(const CalendarEvent &event, const EventStore &store)
{
    const QString title = DisplayText::shortened(event.title);
    return {
            {QStringLiteral("eventId"), event.id},
            {QStringLiteral("title"), title},
            {QStringLiteral("colour"), colourNamed(event.colorName)},
            {QStringLiteral("isAllDay"), event.isAllDay},
            {QStringLiteral("startText"), CalendarFormat::shortTime(event.startTime, store.calendar())},
            {QStringLiteral("compactStartText"), CalendarFormat::compactTime(event.startTime, store.calendar())},
            {QStringLiteral("spokenText"), spokenEvent(event, store.calendar())},
    };
}

QVariantMap eventSummary(const CalendarEvent &event, const EventStore &store, Instant day)
{
    QVariantMap summary = eventSummary(event, store);
    const Calendar &calendar = store.calendar();
    // Example: a timed event from Monday 22:00 to Wednesday 08:00. Viewed on Tuesday, it starts
    // before Tuesday 00:00 and ends after Wednesday 00:00, so it reads "All day" with an empty
    // compact text. On Wednesday it ends by Thursday 00:00 and reads "Until 8:00 AM" and "→8:00a".
    // An event starting exactly at midnight counts as starting that day and keeps its start text.
    if (event.isAllDay || !(event.startTime < calendar.startOfDay(day)))
        return summary;
    // The end is compared only with the next day's start, so an end exactly at midnight counts as
    // ending on this day.
    const bool endsThatDay = event.endTime <= calendar.addDays(calendar.startOfDay(day), 1);
    //: An event that began on an earlier day: the time it ends on this day.
    const QString untilText = QCoreApplication::translate("CalendarData", "Until %1");
    summary.insert(QStringLiteral("startText"), endsThatDay ? untilText.arg(CalendarFormat::shortTime(event.endTime, calendar))
                                                            : QCoreApplication::translate("CalendarData", "All day"));
    summary.insert(QStringLiteral("compactStartText"),
                   endsThatDay ? QStringLiteral("\u2192") + CalendarFormat::compactTime(event.endTime, calendar) : QString());
    return summary;
}

std::optional<CalendarEvent> findEvent(const EventStore &store, const QString &eventId)
{
    const auto &events = store.events();
    // The first event with the id, in store order, is returned as a copy.
    const auto it = std::find_if(events.cbegin(), events.cend(),
                                 [&](const CalendarEvent &event) { return event.id == eventId; });
    if (it == events.cend())
        return std::nullopt;
    return *it;
}

QDateTime toQml(Instant t)
{
    return t.toDateTime();
}

std::optional<Instant> fromQml(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    return Instant::fromDateTime(date);
}

bool assignFromQml(Instant &target, const QDateTime &date)
{
    // An equal instant reports false, so callers can emit a change signal only on a real change.
    const auto instant = fromQml(date);
    if (!instant || *instant == target)
        return false;
    target = *instant;
    return true;
}

bool removeEvent(EventStore &store, const QString &eventId)
{
    // An unknown id removes nothing and still returns true, because the id is not stored
    // afterwards.
    if (const auto event = findEvent(store, eventId))
        store.remove(*event);
    return !findEvent(store, eventId);
}
