/*
 * Turns the reminders of calendar events into local notification requests and keeps the
 * notification center's pending list in step with the events. Each request owned here is named by
 * prefix, canonical event id, a dot and the reminder's minutes. At most maximumRequests of the
 * soonest are pending at once, and m_scheduled mirrors them by identifier and fire time. Changes
 * arrive either through reschedule, which waits out a pause before rebuild replaces every owned
 * request, or through updateEvent, which patches one event's requests when it safely can.
 * deliverLateReminders shows reminders already due and holds back any rebuild until it finishes.
 */
#include "notificationscheduler.h"

#include "clock.h"
#include "displaytext.h"
#include "preferences.h"
#include "reminderchoices.h"
#include "uuid.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One reminder of one event. `order` is its position in event-list order, so that reminders
// firing at the same time keep that order.
struct Reminder
{
    Instant fireTime;
    qsizetype order;
    // Points into the event list given to the collecting function, so a Reminder must not outlive
    // that list.
    const CalendarEvent *event;
    // Minutes before the base time; this value also forms the last part of the request identifier.
    qint64 minutes;
};

// Timed events are announced relative to their start; all-day events relative to 09:00 on their
// day (the first existing time after 09:00 when the clock skips it).
Instant baseTime(const CalendarEvent &event, const Calendar &calendar)
{
    if (!event.isAllDay)
        return event.startTime;
    const QDate day = calendar.dateOf(event.startTime);
    // An event whose start has no valid date in the calendar is announced relative to its start
    // instead.
    return day.isValid() ? calendar.instantAt(day, QTime(9, 0)) : event.startTime;
}

// Every reminder of `events` that `keep` accepts, in event-list order.
template<typename Keep>
std::vector<Reminder> collectReminders(const EventList &events, qint64 defaultMinutes,
                                       const Calendar &calendar, Keep keep)
{
    // A default below 1 means no default, so events without their own minutes get no reminder.
    // Larger values are clamped to the int range.
    const QList<int> defaults = defaultMinutes >= 1 ? QList<int>{int(std::min<qint64>(defaultMinutes, INT_MAX))}
                                                    : QList<int>{};
    std::vector<Reminder> kept;
    for (const CalendarEvent &event : events) {
        // An event's own list replaces the default entirely rather than adding to it.
        const QList<int> &minutes = event.reminderMinutes.isEmpty() ? defaults : event.reminderMinutes;
        if (minutes.isEmpty())
            continue;
        const Instant base = baseTime(event, calendar);
        for (const int m : minutes) {
            // With m = 15, the reminder fires 900 seconds before the base time.
            const Instant fireTime = base.addingSeconds(-60.0 * m);
            if (keep(fireTime))
                kept.push_back({fireTime, qsizetype(kept.size()), &event, m});
        }
    }
    return kept;
}

// The reminders of `events` that fire after `now`, soonest first, at most `limit`.
std::vector<Reminder> soonestReminders(const EventList &events, qint64 defaultMinutes, Instant now,
                                       const Calendar &calendar, int limit)
{
    std::vector<Reminder> kept =
            collectReminders(events, defaultMinutes, calendar, [now](Instant fireTime) { return fireTime > now; });
    // A negative limit is treated as 0.
    const auto count = std::min(kept.size(), size_t(std::max(limit, 0)));
    // Only the first count entries are put in order. Equal fire times fall back to order, so they
    // keep event-list order.
    std::partial_sort(kept.begin(), kept.begin() + qsizetype(count), kept.end(), [](const auto &a, const auto &b) {
        return a.fireTime != b.fireTime ? a.fireTime < b.fireTime : a.order < b.order;
    });
    kept.resize(count);
    return kept;
}

QString bodyOf(const Reminder &reminder, const Calendar &calendar)
{
    const CalendarEvent &event = *reminder.event;
    const QString label = reminderLabel(reminder.minutes);
    //: A reminder notification's text; %1 is "15 minutes" or "1 hour".
    QString body = event.isAllDay ? NotificationScheduler::tr("All day - in %1").arg(label)
                                  //: A reminder notification's text; %1 is a time, %2 "15 minutes" or "1 hour".
                                  : NotificationScheduler::tr("Starts at %1 - in %2").arg(calendar.formatTime(event.startTime), label);
    // The shortened location is appended after the body text.
    if (!event.location.isEmpty())
        //: A reminder notification's text followed by the event's location.
        body = NotificationScheduler::tr("%1 - %2").arg(body, DisplayText::shortened(event.location));
    return body;
}

NotificationRequest requestFor(const Reminder &reminder, const Calendar &calendar)
{
    const CalendarEvent &event = *reminder.event;
    // An id for which Uuid::normalized gives an empty result is used as it is.
    // replaceEventRequests builds its prefix the same way and identityOf parses the result, so all
    // three must agree.
    const QString canonicalId = Uuid::normalized(event.id);
    NotificationRequest request;
    // For a reminder 15 minutes ahead, the identifier ends in .15.
    request.identifier = NotificationScheduler::prefix + (canonicalId.isEmpty() ? event.id : canonicalId)
            + QLatin1Char('.') + QString::number(reminder.minutes);
    request.title = event.title.isEmpty() ? NotificationScheduler::tr("Event") : DisplayText::shortened(event.title);
    request.body = bodyOf(reminder, calendar);
    request.playsDefaultSound = true;
    // The trigger names a wall-clock second, so fractions of a second do not survive it.
    request.fireTime = Instant::fromSeconds(std::floor(reminder.fireTime.seconds));
    return request;
}

bool isGranted(NotificationAuthorization authorization)
{
    // Provisional counts as granted just as Authorized does; any other status means no request is
    // added.
    return authorization == NotificationAuthorization::Authorized
            || authorization == NotificationAuthorization::Provisional;
}

// Set by setShared and preferred by shared(). QPointer becomes null when that scheduler is
// destroyed.
QPointer<NotificationScheduler> s_installed;
// Created on first use when nothing is installed, and created again if the earlier default has
// been destroyed.
QPointer<NotificationScheduler> s_default;

}

// A null timer is replaced by PauseTimer::make(); the other dependencies are held by pointer and
// must outlive the scheduler.
NotificationScheduler::NotificationScheduler(NotificationCenter &center, Preferences &preferences, const Clock &clock,
                                             const Calendar &calendar, std::unique_ptr<PauseTimer> timer,
                                             QObject *parent)
    : NotificationCenterDelegate(parent),
      m_center(&center),
      m_preferences(&preferences),
      m_clock(&clock),
      m_calendar(calendar),
      m_timer(timer ? std::move(timer) : PauseTimer::make())
{
}

// Leaves the dependencies unset, so the accessors below fetch the process-wide instances at each
// call.
NotificationScheduler::NotificationScheduler(QObject *parent)
    : NotificationCenterDelegate(parent), m_timer(PauseTimer::make())
{
}

NotificationScheduler::~NotificationScheduler() = default;

NotificationScheduler &NotificationScheduler::shared()
{
    if (s_installed)
        return *s_installed;
    // Owned by the application object, so that its timer ends with the event loop.
    if (!s_default)
        s_default = new NotificationScheduler(QCoreApplication::instance());
    return *s_default;
}

void NotificationScheduler::setShared(NotificationScheduler *scheduler)
{
    s_installed = scheduler;
}

NotificationCenter &NotificationScheduler::center() const
{
    return m_center ? *m_center : NotificationCenter::shared();
}

Preferences &NotificationScheduler::preferences() const
{
    return m_preferences ? *m_preferences : Preferences::standard();
}

const Clock &NotificationScheduler::clock() const
{
    return m_clock ? *m_clock : Clock::shared();
}

Calendar NotificationScheduler::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

QCoro::Task<> NotificationScheduler::deliverLateReminders(EventList events)
{
    // Checked after each co_await. If the scheduler was destroyed while suspended, the coroutine
    // stops without touching it.
    QPointer<NotificationScheduler> self(this);
    // While this flag is set, rebuild is deferred and updateEvent goes through reschedule.
    m_deliveringLate = true;
    const Instant now = clock().now();
    const Calendar calendar = this->calendar();
    const QList<NotificationRequest> pending = co_await center().pendingRequests();
    if (!self)
        co_return;

    // What the current list asks for at or before now, by identifier.
    QHash<QString, NotificationRequest> current;
    // These are the reminders the given events ask for at or before now. They are keyed by the
    // identifier requestFor gives them, so they can be matched with pending requests.
    const std::vector<Reminder> due = collectReminders(events, preferences().integer(defaultReminderKey), calendar,
                                                       [now](Instant fireTime) { return fireTime <= now; });
    for (const Reminder &reminder : due) {
        NotificationRequest request = requestFor(reminder, calendar);
        current.insert(request.identifier, request);
    }
    QStringList stale;
    QList<NotificationRequest> refreshed;
    for (const NotificationRequest &request : pending) {
        // Requests owned by others, and owned ones still in the future, are left for rebuild.
        if (!request.identifier.startsWith(prefix) || request.fireTime > now)
            continue;
        const auto match = current.constFind(request.identifier);
        if (match == current.cend() || match->fireTime != request.fireTime)
            stale.append(request.identifier); // deleted, moved, or that reminder was taken off
        else if (*match != request)
            refreshed.append(*match); // the same reminder with the event's current title and place
    }
    if (!stale.isEmpty())
        center().removePendingRequests(stale);
    for (const NotificationRequest &request : std::as_const(refreshed)) {
        co_await center().add(request);
        if (!self)
            co_return;
    }
    // The due requests are delivered only after stale ones are removed and the rest refreshed.
    center().deliverDueRequests();

    m_deliveringLate = false;
    // Only the last deferred list survives, because each deferred rebuild overwrites the previous
    // one. It is cleared before the rebuild runs.
    if (auto waiting = std::exchange(m_rebuildAfterLateDelivery, std::nullopt))
        co_await rebuild(std::move(*waiting));
}

void NotificationScheduler::reschedule(EventList events)
{
    // Stays set until the timer fires, so updateEvent keeps routing through here during the pause.
    m_rebuildWaiting = true;
    // The timer belongs to this object, so a callback can only run while the scheduler exists.
    m_timer->start(pause, [this, events = std::move(events)] {
        m_rebuildWaiting = false;
        rebuild(events);
    });
}

void NotificationScheduler::updateEvent(const std::optional<CalendarEvent> &before,
                                        const std::optional<CalendarEvent> &after, EventList events)
{
    // Patching one event needs an m_scheduled that stays current. None exists before the first
    // rebuild, and a waiting rebuild or a late delivery will replace it, so a full rebuild is
    // requested instead.
    if (m_rebuildWaiting || m_deliveringLate || !m_hasSchedule) {
        reschedule(std::move(events));
        return;
    }
    replaceEventRequests(before, after, std::move(events));
}

QCoro::Task<> NotificationScheduler::replaceEventRequests(std::optional<CalendarEvent> before,
                                                          std::optional<CalendarEvent> after,
                                                          EventList events)
{
    const Calendar calendar = this->calendar();
    const Instant now = clock().now();
    QStringList removed;
    if (before) {
        const QString canonicalId = Uuid::normalized(before->id);
        // The trailing dot keeps one id from matching a longer id that begins with it: the prefix
        // for abc does not match abcd.15.
        const QString eventPrefix = prefix + (canonicalId.isEmpty() ? before->id : canonicalId) + QLatin1Char('.');
        for (auto it = m_scheduled.cbegin(); it != m_scheduled.cend(); ++it) {
            if (it.key().startsWith(eventPrefix))
                removed.append(it.key());
        }
    }
    // Reminders of other events left out of a full schedule fire no earlier than its latest one.
    Instant latest = Instant::fromSeconds(-std::numeric_limits<double>::infinity());
    // Taken before this event's entries are removed. An empty schedule leaves it at minus
    // infinity.
    for (const Instant fireTime : std::as_const(m_scheduled))
        latest = std::max(latest, fireTime, [](Instant a, Instant b) { return a.seconds < b.seconds; });
    const bool wasFull = m_scheduleIsFull;
    EventList single;
    if (after)
        single.append(*after);
    std::vector<Reminder> added = collectReminders(single, preferences().integer(defaultReminderKey), calendar,
                                                   [&](Instant fireTime) {
                                                       // In a full schedule, only reminders earlier than
                                                       // the latest scheduled one are added.
                                                       return fireTime > now && (!wasFull || fireTime < latest);
                                                   });
    for (const QString &id : std::as_const(removed))
        m_scheduled.remove(id);
    // For example, take a full schedule of maximumRequests entries, two of them this event's, with
    // one reminder added: that leaves a slot below the cap, so everything is rebuilt. The rebuild
    // removes every owned pending request, so the entries in removed need no separate call.
    if (wasFull && m_scheduled.size() + qsizetype(added.size()) < maximumRequests) {
        // A slot opened that only a reminder of another event can fill.
        reschedule(std::move(events));
        co_return;
    }
    for (const Reminder &reminder : added)
        m_scheduled.insert(requestFor(reminder, calendar).identifier, reminder.fireTime);
    // Too many now: the latest ones go, and reminders left out fire no earlier than what stays.
    while (m_scheduled.size() > maximumRequests) {
        auto latestIt = m_scheduled.begin();
        for (auto it = m_scheduled.begin(); it != m_scheduled.end(); ++it) {
            if (latestIt->seconds < it->seconds)
                latestIt = it;
        }
        removed.append(latestIt.key());
        m_scheduled.erase(latestIt);
        m_scheduleIsFull = true;
    }
    QPointer<NotificationScheduler> self(this);
    if (!removed.isEmpty())
        center().removePendingRequests(removed);
    if (added.empty())
        co_return;
    const NotificationAuthorization authorization = co_await center().authorizationStatus();
    // Without permission, m_scheduled still lists the added entries, but none of them is sent to
    // the center.
    if (!self || !isGranted(authorization))
        co_return;
    for (const Reminder &reminder : added) {
        const NotificationRequest request = requestFor(reminder, calendar);
        if (!self->m_scheduled.contains(request.identifier))
            continue; // dropped again for want of room
        co_await center().add(request);
        if (!self)
            co_return;
    }
}

QCoro::Task<> NotificationScheduler::rebuild(EventList events)
{
    if (m_deliveringLate) {
        // The late requests must be shown before a rebuild removes them; this one runs after.
        m_rebuildAfterLateDelivery = std::move(events);
        co_return;
    }
    QPointer<NotificationScheduler> self(this);
    const Calendar calendar = this->calendar();
    // The reminders are computed from the time before pending requests are awaited: at most
    // maximumRequests of them, soonest first.
    const std::vector<Reminder> reminders = soonestReminders(
            events, preferences().integer(defaultReminderKey), clock().now(), calendar, maximumRequests);

    const QList<NotificationRequest> pending = co_await center().pendingRequests();
    if (!self)
        co_return;
    QStringList ours;
    for (const NotificationRequest &request : pending) {
        if (request.identifier.startsWith(prefix))
            ours.append(request.identifier);
    }
    // Every owned pending request is removed, including ones m_scheduled never listed, before the
    // new set is added.
    center().removePendingRequests(ours);
    m_scheduled.clear();
    // The schedule counts as full once it reaches the cap, even when no reminder was left out.
    // This makes later single-event updates respect the latest fire time.
    m_scheduleIsFull = reminders.size() >= size_t(maximumRequests);
    // From here on, updateEvent may patch single events instead of rescheduling.
    m_hasSchedule = true;
    if (reminders.empty())
        co_return;

    const NotificationAuthorization authorization = co_await center().authorizationStatus();
    if (!self || !isGranted(authorization))
        co_return;
    for (const Reminder &reminder : reminders) {
        // A request the center refuses is skipped.
        const NotificationRequest request = requestFor(reminder, calendar);
        co_await center().add(request);
        if (!self)
            co_return;
        // Each entry is recorded only after its add has been awaited, so m_scheduled lists only
        // what was handed to the center.
        m_scheduled.insert(request.identifier, reminder.fireTime);
    }
}

QCoro::Task<NotificationPresentationOptions> NotificationScheduler::willPresent(NotificationRequest)
{
    // Every notification is shown as a banner, in the list and with sound, whatever its request.
    co_return NotificationPresentation::Banner | NotificationPresentation::List | NotificationPresentation::Sound;
}

// Reverses requestFor's identifier format. The text after the last dot is the minutes, and
// everything between the prefix and that dot is the event id, so ids containing dots still parse.
// For the prefix followed by abc.15, it gives abc and 15.
std::optional<ReminderIdentity> NotificationScheduler::identityOf(const QString &identifier)
{
    if (!identifier.startsWith(prefix))
        return std::nullopt;
    const qsizetype lastDot = identifier.lastIndexOf(QLatin1Char('.'));
    // A last dot at or before the end of the prefix leaves no event id.
    if (lastDot <= prefix.size())
        return std::nullopt;
    bool isNumber = false;
    const int minutes = identifier.mid(lastDot + 1).toInt(&isNumber);
    // Text after the dot that is not a whole number rejects the identifier.
    if (!isNumber)
        return std::nullopt;
    return ReminderIdentity{identifier.mid(prefix.size(), lastDot - prefix.size()), minutes};
}
