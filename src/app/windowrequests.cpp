/*
 * Turns outside requests into signals for the window, and holds the last requested day and file so
 * a view created later can take them and clear them. Each request raises the window before naming
 * what to show. A reminder resolves to its event, or to a day when the event is gone.
 */
#include "windowrequests.h"

#include "calendar.h"
#include "eventstore.h"
#include "notificationcenter.h"
#include "notificationscheduler.h"
#include "uuid.h"

#include <algorithm>

void WindowRequests::clearPendingDay()
{
    // Clearing an already empty value emits nothing, so bindings do not re-run.
    if (!m_pendingDay.isValid())
        return;
    m_pendingDay = {};
    emit pendingDayChanged();
}

void WindowRequests::clearPendingFile()
{
    if (m_pendingFile.isEmpty())
        return;
    m_pendingFile.clear();
    emit pendingFileChanged();
}

void WindowRequests::requestFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // The pending value and its signal change only for a new path, but the raise and fileRequested
    // signals fire on every request, repeats included.
    if (m_pendingFile != path) {
        m_pendingFile = path;
        emit pendingFileChanged();
    }
    emit raiseRequested();
    emit fileRequested(path);
}

void WindowRequests::requestDay(const QDate &day)
{
    if (!day.isValid())
        return;
    if (m_pendingDay != day) {
        m_pendingDay = day;
        emit pendingDayChanged();
    }
    emit raiseRequested();
    emit dayRequested(day);
}

void WindowRequests::showReminder(const NotificationRequest &request, const EventStore &store,
                                  const Calendar &calendar)
{
    // Identifiers the scheduler cannot parse are ignored.
    const std::optional<ReminderIdentity> reminder = NotificationScheduler::identityOf(request.identifier);
    if (!reminder)
        return;
    const EventList &events = store.events();
    const auto event = std::find_if(events.cbegin(), events.cend(), [&](const CalendarEvent &candidate) {
        // An event matches by its id as stored or in normalised form.
        return candidate.id == reminder->eventId || Uuid::normalized(candidate.id) == reminder->eventId;
    });
    if (event != events.cend()) {
        emit raiseRequested();
        emit eventRequested(event->id);
        return;
    }
    // The reminder fired `minutes` before its event began: that start names the day.
    requestDay(calendar.dateOf(request.fireTime.addingSeconds(reminder->minutes * 60.0)));
}
