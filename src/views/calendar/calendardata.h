#pragma once

#include "calendarevent.h"
#include "holidays.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include "eventstore.h"
class Preferences;

// The show settings every calendar view observes. A missing key reads as on.
namespace CalendarPreferences {
inline const QString showHolidaysKey = QStringLiteral("dayloom.showHolidays");
inline const QString showSidePanelsKey = QStringLiteral("dayloom.showSidePanels");
inline const QString showGoogleEventsKey = QStringLiteral("dayloom.showGoogleEvents");
inline const QString &showLocalEventsKey = StoredKeys::showLocalEvents;
// Week mode lays the week out on the hour scale (true, the default) or as a row of day cells.
inline const QString weekShowsHoursKey = QStringLiteral("dayloom.weekShowsHours");
// The day list's height under the grids, as last set with the divider (points, an integer).
inline const QString dayListHeightKey = QStringLiteral("dayloom.dayListHeight");

bool flag(const Preferences &preferences, const QString &key);
}

// Tells a calendar view when its day data may have changed: the store's events or one of the
// show settings that filter them.
class StoreWatch : public QObject
{
    Q_OBJECT

public:
    explicit StoreWatch(QObject *parent = nullptr);

    EventStore *store() const { return m_store; }
    // Returns false when `store` is already watched.
    bool setStore(EventStore *store);

signals:
    void changed();

private:
    QPointer<EventStore> m_store;
    QList<QMetaObject::Connection> m_connections;
};

// The holidays of the day holding `day`, named in the user's language, or none while holidays
// are switched off.
QList<Holiday> shownHolidays(const EventStore &store, Instant day);

// The calendar an event is shown under: "This Computer" for the local calendars' events, else the
// name of Dayloom's own events.
QString calendarNameOf(const CalendarEvent &event);
// What a screen reader says for an event: "Stand-up, 10:00 to 10:30 AM, Google Calendar".
QString spokenEvent(const CalendarEvent &event, const Calendar &calendar);
// An event as the views read it: eventId, title, colour, isAllDay, startText (9:00 AM),
// compactStartText (9:00a) and spokenText, what a screen reader says for it.
QVariantMap eventSummary(const CalendarEvent &event, const EventStore &store);
// The same, as a list of `day` shows it: a timed event that began on an earlier day reads
// "Until 8:00 AM" on the day it ends and "All day" on the days between, never its start time as
// if it began that day.
QVariantMap eventSummary(const CalendarEvent &event, const EventStore &store, Instant day);

// The stored event with this id, if any.
std::optional<CalendarEvent> findEvent(const EventStore &store, const QString &eventId);
// Deletes that one stored event (also a member of a series). False when it is still stored
// afterwards: the calendar on this computer refused to delete its copy.
bool removeEvent(EventStore &store, const QString &eventId);

// Instants travel to QML as dates; an invalid date reads as absent.
QDateTime toQml(Instant t);
std::optional<Instant> fromQml(const QDateTime &date);
// Sets `target` to a date from QML; false when the date is invalid or already set.
bool assignFromQml(Instant &target, const QDateTime &date);
