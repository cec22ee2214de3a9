#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "eventlist.h"
#include "notificationcenter.h"
#include "pausetimer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>

class Clock;
class Preferences;


// Turns the events' reminders into the notification center's pending requests: after a short
// pause it replaces every request of the application with the 60 soonest reminders. It is also
// the center's delegate, so that reminders show while the application is in front.
// What a reminder's request identifier says: the event it belongs to and how many minutes before
// the event's start it fires.
struct ReminderIdentity
{
    QString eventId;
    int minutes = 0;
};

class NotificationScheduler : public NotificationCenterDelegate
{
    Q_OBJECT

public:
    // Every request this scheduler makes has an identifier starting with this.
    static inline const QString prefix = QStringLiteral("dayloom.");
    // Minutes of the reminder of events without their own; below 1: none.
    static inline const QString defaultReminderKey = QStringLiteral("dayloom.defaultReminder");
    static constexpr std::chrono::milliseconds pause{700};
    static constexpr int maximumRequests = 60;

    // Without `timer` a QTimer measures the pause.
    NotificationScheduler(NotificationCenter &center, Preferences &preferences, const Clock &clock,
                          const Calendar &calendar, std::unique_ptr<PauseTimer> timer = nullptr,
                          QObject *parent = nullptr);
    ~NotificationScheduler() override;

    // The application's scheduler, created on first use. It works with the shared notification
    // center, the standard preferences, the shared clock and the user's current calendar, looked
    // up at every rebuild.
    static NotificationScheduler &shared();

    // The event and offset of one of this scheduler's identifiers ("dayloom.<event id>.<minutes>");
    // nothing for another identifier.
    static std::optional<ReminderIdentity> identityOf(const QString &identifier);
    static void setShared(NotificationScheduler *scheduler); // nullptr: the default again

    // Rebuilds the reminders from `events` once 0.7 s have passed without another call; a newer
    // call replaces the list. Returns at once, so callers may call it on every change.
    void reschedule(EventList events);

    // One event was added, changed or removed (`before`/`after` absent for an add or a removal):
    // only that event's requests are replaced, and only while that gives the same 60 soonest
    // reminders a rebuild would; otherwise (a slot freed in a full schedule, a rebuild already
    // waiting) it falls back to reschedule(events).
    void updateEvent(const std::optional<CalendarEvent> &before, const std::optional<CalendarEvent> &after,
                     EventList events);

    // Removes every pending request whose identifier starts with `prefix` and, with permission,
    // adds the reminders of `events` that lie ahead, at most the 60 soonest.
    QCoro::Task<> rebuild(EventList events);

    // Once at start, before the first rebuild: the application's requests whose time passed while
    // it was not running are checked against `events`. Those the list no longer asks for (the
    // event was deleted or moved, or lost that reminder) are dropped; the rest are brought up to
    // date and the center shows them once. A rebuild asked for meanwhile runs afterwards.
    QCoro::Task<> deliverLateReminders(EventList events);

    // Reminders in front of the application show as banner, in the list and with sound.
    QCoro::Task<NotificationPresentationOptions> willPresent(NotificationRequest request) override;

private:
    explicit NotificationScheduler(QObject *parent);

    NotificationCenter &center() const;
    Preferences &preferences() const;
    const Clock &clock() const;
    Calendar calendar() const;

    // Each null or empty member stands for the shared platform object of that kind.
    NotificationCenter *m_center = nullptr;
    Preferences *m_preferences = nullptr;
    const Clock *m_clock = nullptr;
    std::optional<Calendar> m_calendar;
    QCoro::Task<> replaceEventRequests(std::optional<CalendarEvent> before, std::optional<CalendarEvent> after,
                                       EventList events);

    std::unique_ptr<PauseTimer> m_timer;
    bool m_rebuildWaiting = false;
    // What the last rebuild (and the updates since) scheduled: identifier and fire time, and
    // whether reminders were left out for want of room.
    QHash<QString, Instant> m_scheduled;
    bool m_scheduleIsFull = false;
    bool m_hasSchedule = false;
    bool m_deliveringLate = false;
    std::optional<EventList> m_rebuildAfterLateDelivery;
};
