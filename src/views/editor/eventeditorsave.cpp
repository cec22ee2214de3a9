// What Save does: normalise the times, build the record and hand it to the store.
#include "eventeditor.h"

#include "editorrules.h"
#include "notificationcenter.h"
#include "notificationscheduler.h"
#include "uuid.h"

#include <algorithm>

namespace {

constexpr double kHourSeconds = 3600;

// Asks for permission to remind, whatever the answer, then rebuilds the reminders from the events
// stored by then. It outlives the editor, so it holds only what it needs, and weakly.
QCoro::Task<> askPermissionThenReschedule(QPointer<NotificationCenter> center, QPointer<EventStore> store,
                                          EventStore::RemindersRescheduler reschedule)
{
    if (center) {
        try {
            co_await center->requestAuthorization();
        } catch (...) {
            // A refused or failed request changes nothing: the scheduler runs anyway.
        }
    }
    if (store && reschedule)
        reschedule(store->events());
}

}

void EventEditor::setRemindersRescheduler(EventStore::RemindersRescheduler rescheduler)
{
    m_reschedule = std::move(rescheduler);
}

void EventEditor::save()
{
    if (!canSave() || !m_store || m_eventMissing)
        return;
    if (!m_existingEvent) {
        const CalendarEvent event = newEvent();
        // Left at its default, the choice follows "Save new events to" as the store knows it.
        const EventStore::NewEventTarget target = m_form.calendarId == m_openedForm.calendarId
                ? std::nullopt
                : EventStore::NewEventTarget(m_form.calendarId);
        if (m_form.repeatRule == RepeatRule::never)
            m_store->add(event, target);
        else
            m_store->addSeries(event, m_form.repeatRule, m_form.repeatWeekdays, m_form.repeatUntil, target);
    } else {
        const CalendarEvent event = editedEvent();
        if (m_form.applyToSeries && event.seriesId)
            m_store->updateSeries(event);
        else
            m_store->update(event);
    }
    if (!m_form.reminders.isEmpty())
        rescheduleRemindersWithPermission();
    emit finished();
}

std::pair<Instant, Instant> EventEditor::normalizedTimes(const Form &form) const
{
    Instant start = form.startTime;
    Instant end = form.endTime;
    if (form.isAllDay) {
        // Stored all-day events end at the start of the day after their last day.
        start = m_calendar.startOfDay(start);
        end = m_calendar.addDays(m_calendar.startOfDay(form.endTime), 1);
    } else if (end <= start) {
        end = start.addingSeconds(kHourSeconds);
    }
    return {start, end};
}

CalendarEvent EventEditor::newEvent() const
{
    CalendarEvent event;
    event.id = Uuid::create();
    event.isDirty = true;
    applyFormValues(event, m_form);
    return event;
}

// Only what was changed in the editor reaches the event as the store holds it now: a field that
// a synchronisation changed while the editor was open keeps that change. Identity, links and
// dirtiness stay as stored.
CalendarEvent EventEditor::editedEvent() const
{
    CalendarEvent opened = *m_existingEvent;
    applyFormValues(opened, m_openedForm);
    CalendarEvent edited = opened;
    applyFormValues(edited, m_form);
    CalendarEvent event = currentExistingEvent();
    EditorRules::applyEdits(event, opened, edited);
    return event;
}

void EventEditor::applyFormValues(CalendarEvent &event, const Form &form) const
{
    const auto [start, end] = normalizedTimes(form);
    event.title = form.title; // as typed: leading spaces are the user's
    event.date = m_calendar.startOfDay(start);
    event.startTime = start;
    event.endTime = end;
    event.isAllDay = form.isAllDay;
    event.notes = form.notes + form.hiddenNotesEnd;
    event.colorName = form.colorName;
    event.attachment = EditorRules::attachmentFor(form.attachmentURL, form.attachmentName);
    event.category = form.category;
    event.location = EditorRules::trimmedSpacesAndTabs(form.location);
    event.instructor = EditorRules::trimmedSpacesAndTabs(form.instructor);
    QList<int> minutes(form.reminders.cbegin(), form.reminders.cend());
    std::sort(minutes.begin(), minutes.end());
    event.reminderMinutes = minutes;
}

void EventEditor::rescheduleRemindersWithPermission() const
{
    NotificationCenter *center = m_notificationCenter ? m_notificationCenter.data() : &NotificationCenter::shared();
    EventStore::RemindersRescheduler reschedule = m_reschedule;
    if (!reschedule)
        reschedule = [](const EventList &events) { NotificationScheduler::shared().reschedule(events); };
    // Started here and left running: the editor closes without waiting for the answer.
    [[maybe_unused]] auto running = askPermissionThenReschedule(center, m_store, std::move(reschedule));
}
