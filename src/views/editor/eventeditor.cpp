/*
 * Backs the event editor form. It keeps the field values in a Form and announces each field
 * through `assign` only when its value really changes. After the edits that affect them, it
 * recomputes the derived state: whether saving is possible, the lowest allowed end, the occurrence
 * count and the series size. `fill` is called once the store, event id, date and presets are set.
 * It loads the stored event or builds a new one, applies it, and keeps a copy as the opened form.
 * Deleting and settling a conflict go through the store and end with `finished`. All date
 * arithmetic uses `m_calendar`, taken from the current calendar at construction.
 */
#include "eventeditor.h"

#include "clock.h"
#include "displaytext.h"
#include "editorrules.h"
#include "palette.h"
#include "reminderchoices.h"

#include <algorithm>

namespace {

// One hour, the default length of a timed event and the step used when an end has to move past its
// start.
constexpr double kHourSeconds = 3600;
// 98 days (fourteen weeks) after the start is where a new event's repeat ends by default.
constexpr int kDefaultRepeatDays = 98;

std::optional<Instant> instantOf(const QDateTime &dateTime)
{
    // An invalid QDateTime becomes nullopt. The time setters then ignore it, while the date and
    // preset setters store "none".
    if (!dateTime.isValid())
        return std::nullopt;
    return Instant::fromDateTime(dateTime);
}

QList<int> sorted(const QSet<int> &set)
{
    // A QSet has no order, so the list is sorted to give QML a stable order.
    QList<int> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// Qt numbers the weekdays from Monday 1 to Sunday 7; the editor from Sunday 1 to Saturday 7.
int qtDayOfWeek(int weekday)
{
    // Editor 1 (Sunday) maps to 7, editor 2 (Monday) to 1 and editor 7 (Saturday) to 6.
    return weekday == 1 ? 7 : weekday - 1;
}

}

EventEditor::EventEditor(QObject *parent) : QObject(parent), m_calendar(Calendar::current())
{
    // The initial form and end minimum are set directly, without signals, before anything can be
    // connected.
    m_form = initialForm();
    m_endMinimum = endLowerBound();
}

EventEditor::~EventEditor() = default;

template<typename T>
bool EventEditor::assign(T &member, const T &value, void (EventEditor::*changed)())
{
    // The return value tells callers whether anything changed, so they can chain updates such as
    // `updateCanSave` only then.
    if (member == value)
        return false;
    member = value;
    emit(this->*changed)();
    return true;
}

const Clock &EventEditor::clock() const
{
    // `m_clock`, when set, replaces the shared clock for every "now" the editor reads.
    return m_clock ? *m_clock : Clock::shared();
}

void EventEditor::setStore(EventStore *store)
{
    if (m_store == store)
        return;
    // The old store's connection is dropped, so a replaced store no longer drives the series
    // count. Both counts are then redone because each depends on the store.
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store, &EventStore::eventsChanged, this, &EventEditor::updateSeriesCount);
    emit storeChanged();
    updateSeriesCount();
    updateOccurrences();
}

void EventEditor::setEventId(const QString &id)
{
    assign(m_eventId, id, &EventEditor::eventIdChanged);
}

QDateTime EventEditor::date() const
{
    // An unset date is given to QML as an invalid QDateTime; the two preset getters do the same.
    return m_date ? dateTime(*m_date) : QDateTime();
}

void EventEditor::setDate(const QDateTime &date)
{
    assign(m_date, instantOf(date), &EventEditor::dateChanged);
}

QDateTime EventEditor::presetStart() const
{
    return m_presetStart ? dateTime(*m_presetStart) : QDateTime();
}

void EventEditor::setPresetStart(const QDateTime &start)
{
    assign(m_presetStart, instantOf(start), &EventEditor::presetStartChanged);
}

QDateTime EventEditor::presetEnd() const
{
    return m_presetEnd ? dateTime(*m_presetEnd) : QDateTime();
}

void EventEditor::setPresetEnd(const QDateTime &end)
{
    assign(m_presetEnd, instantOf(end), &EventEditor::presetEndChanged);
}

QString EventEditor::navigationTitle() const
{
    return isNew() ? tr("New Event") : tr("Edit Event");
}

// Filling ---------------------------------------------------------------------------------------

void EventEditor::fill()
{
    m_existingEvent = storedEvent(m_eventId);
    // An id that names no stored event makes `finished` fire at the end of fill, after `filled`,
    // so the view can close.
    m_eventMissing = !m_eventId.isEmpty() && !m_existingEvent;
    const EventStore::NewEventCalendarChoice choice = m_store ? m_store->newEventCalendars()
                                                              : EventStore::NewEventCalendarChoice();
    m_calendarChoices = choice.calendars;
    // Conflict text exists only for a stored event with a store; while it is empty,
    // `settleConflict` does nothing.
    m_conflictText = m_store && m_existingEvent ? m_store->conflictOffer(*m_existingEvent).value_or(QString()) : QString();
    Form form = m_existingEvent ? formForEvent(*m_existingEvent) : formForNewEvent();
    // The default calendar id is set for stored events too, not only new ones.
    form.calendarId = choice.defaultId;
    applyForm(form);
    // The form as first shown is kept apart from later edits as the baseline for what the user
    // changed.
    m_openedForm = m_form;
    updateSeriesCount();
    emit filled();
    // Told again once the choices it indexes are there.
    emit calendarIndexChanged();
    if (m_eventMissing)
        emit finished();
}

QVariantList EventEditor::calendarChoices() const
{
    QVariantList choices;
    for (const EventStore::NewEventCalendar &calendar : m_calendarChoices)
        choices.append(QVariantMap{{QStringLiteral("title"), calendar.title},
                                   {QStringLiteral("colourName"), calendar.colourName}});
    return choices;
}

int EventEditor::calendarIndex() const
{
    const auto found = std::find_if(m_calendarChoices.cbegin(), m_calendarChoices.cend(),
                                    [this](const EventStore::NewEventCalendar &c) { return c.id == m_form.calendarId; });
    // When the form's calendar id is not among the choices, or there are none, the index falls
    // back to 0.
    return found == m_calendarChoices.cend() ? 0 : int(found - m_calendarChoices.cbegin());
}

void EventEditor::setCalendarIndex(int index)
{
    // Out-of-range indices are ignored, leaving the calendar id untouched.
    if (index < 0 || index >= m_calendarChoices.size())
        return;
    assign(m_form.calendarId, m_calendarChoices.at(index).id, &EventEditor::calendarIndexChanged);
}

void EventEditor::keepServerVersion()
{
    settleConflict(EventStore::ConflictAnswer::KeepServerVersion);
}

void EventEditor::keepThisComputersVersion()
{
    settleConflict(EventStore::ConflictAnswer::KeepThisComputersVersion);
}

// The calendar files change with the answer and the store follows them: the form, filled from
// the version that lost or won, closes rather than saving over it.
void EventEditor::settleConflict(EventStore::ConflictAnswer answer)
{
    // This acts only for a stored event with a store and a pending conflict.
    if (!m_store || !m_existingEvent || m_conflictText.isEmpty())
        return;
    m_store->settleConflict(*m_existingEvent, answer);
    emit finished();
}

EventEditor::Form EventEditor::initialForm() const
{
    // The base of both forms: a one-hour event starting now, in the default colour, repeating
    // until now.
    const Instant now = clock().now();
    Form form;
    form.startTime = now;
    form.endTime = now.addingSeconds(kHourSeconds);
    form.colorName = defaultColourName();
    form.repeatUntil = now;
    return form;
}

EventEditor::Form EventEditor::formForEvent(const CalendarEvent &event) const
{
    Form form = initialForm();
    form.title = event.title;
    form.isAllDay = event.isAllDay;
    form.startTime = event.startTime;
    // The text box gets the notes' beginning. `hiddenNotesEnd` takes everything after the shown
    // length, so the two together hold the stored text when the shown part is a prefix of it.
    form.notes = DisplayText::beginning(event.notes, DisplayText::kEditorLimit);
    form.hiddenNotesEnd = event.notes.mid(form.notes.size());
    form.colorName = event.colorName;
    form.category = event.category;
    form.location = event.location;
    form.instructor = event.instructor;
    // An all-day event shows its last day; it is stored with the day after it as its end.
    form.endTime = event.isAllDay ? m_calendar.addDays(event.endTime, -1) : event.endTime;
    // The clamp keeps an all-day end that equals its start from showing as the day before it.
    form.endTime = std::max(form.endTime, form.startTime);
    if (event.attachment) {
        form.attachmentURL = event.attachment->url;
        form.attachmentName = event.attachment->name;
    }
    // Duplicate reminder minutes collapse into one entry of the set.
    form.reminders = QSet<int>(event.reminderMinutes.cbegin(), event.reminderMinutes.cend());
    return form;
}

EventEditor::Form EventEditor::formForNewEvent() const
{
    Form form = initialForm();
    const Instant now = clock().now();
    // The time of day now, not rounded, on the day the editor was opened for.
    const QTime timeNow(m_calendar.hour(now), m_calendar.minute(now));
    const Instant base = m_calendar.instantAt(m_calendar.dateOf(m_date.value_or(now)), timeNow);
    form.startTime = m_presetStart.value_or(base);
    // The preset end is used only when both presets exist and the end is later than the start. A
    // preset start alone gets an end one hour later.
    const bool endFits = m_presetStart && m_presetEnd && *m_presetEnd > *m_presetStart;
    form.endTime = endFits ? *m_presetEnd : form.startTime.addingSeconds(kHourSeconds);
    // A new event repeats on its start's weekday by default.
    form.repeatWeekdays = {m_calendar.weekday(form.startTime)};
    form.repeatUntil = m_calendar.addDays(form.startTime, kDefaultRepeatDays);
    return form;
}

void EventEditor::applyForm(const Form &form)
{
    assign(m_form.title, form.title, &EventEditor::titleChanged);
    assign(m_form.isAllDay, form.isAllDay, &EventEditor::isAllDayChanged);
    assign(m_form.startTime, form.startTime, &EventEditor::startTimeChanged);
    assign(m_form.endTime, form.endTime, &EventEditor::endTimeChanged);
    assign(m_form.notes, form.notes, &EventEditor::notesChanged);
    // The hidden end of the notes has no signal because the form never shows it.
    m_form.hiddenNotesEnd = form.hiddenNotesEnd;
    assign(m_form.colorName, form.colorName, &EventEditor::colorNameChanged);
    assign(m_form.attachmentURL, form.attachmentURL, &EventEditor::attachmentURLChanged);
    assign(m_form.attachmentName, form.attachmentName, &EventEditor::attachmentNameChanged);
    assign(m_form.category, form.category, &EventEditor::categoryChanged);
    assign(m_form.location, form.location, &EventEditor::locationChanged);
    assign(m_form.instructor, form.instructor, &EventEditor::instructorChanged);
    assign(m_form.repeatRule, form.repeatRule, &EventEditor::repeatRuleChanged);
    assign(m_form.repeatWeekdays, form.repeatWeekdays, &EventEditor::repeatWeekdaysChanged);
    assign(m_form.repeatUntil, form.repeatUntil, &EventEditor::repeatUntilChanged);
    assign(m_form.applyToSeries, form.applyToSeries, &EventEditor::applyToSeriesChanged);
    assign(m_form.showDeleteChoice, form.showDeleteChoice, &EventEditor::showDeleteChoiceChanged);
    assign(m_form.reminders, form.reminders, &EventEditor::remindersChanged);
    assign(m_form.calendarId, form.calendarId, &EventEditor::calendarIndexChanged);
    updateCanSave();
    updateEndMinimum();
    updateOccurrences();
}

std::optional<CalendarEvent> EventEditor::storedEvent(const QString &id) const
{
    if (!m_store || id.isEmpty())
        return std::nullopt;
    const EventList &events = m_store->events();
    // A linear search by id; no store, an empty id or no match give nullopt.
    const auto it = std::find_if(events.cbegin(), events.cend(),
                                 [&](const CalendarEvent &event) { return event.id == id; });
    if (it == events.cend())
        return std::nullopt;
    return *it;
}

CalendarEvent EventEditor::currentExistingEvent() const
{
    Q_ASSERT(m_existingEvent);
    // The store's current copy is preferred, so a delete acts on the latest version. The opened
    // copy is used when the store no longer holds it.
    return storedEvent(m_existingEvent->id).value_or(*m_existingEvent);
}

// The "Event" section ---------------------------------------------------------------------------

void EventEditor::setTitle(const QString &title)
{
    // Saving depends on the title, so the save state is redone after a title change.
    if (assign(m_form.title, title, &EventEditor::titleChanged))
        updateCanSave();
}

void EventEditor::setIsAllDay(bool isAllDay)
{
    if (!assign(m_form.isAllDay, isAllDay, &EventEditor::isAllDayChanged))
        return;
    const Instant start = m_form.startTime;
    // An all-day end may equal its start, a one-day event. A timed end must come after its start,
    // so an end of 10:00 against a start of 10:00 becomes 11:00.
    if (isAllDay && m_form.endTime < start)
        assign(m_form.endTime, start, &EventEditor::endTimeChanged);
    else if (!isAllDay && m_form.endTime <= start)
        assign(m_form.endTime, start.addingSeconds(kHourSeconds), &EventEditor::endTimeChanged);
    // The end minimum depends on the all-day flag as well as the start.
    updateEndMinimum();
}

void EventEditor::setStartTime(const QDateTime &start)
{
    if (const auto instant = instantOf(start))
        setStartInstant(*instant);
}

void EventEditor::setStartInstant(Instant start)
{
    // The old start is captured before assigning, because the end is worked out from the distance
    // to it.
    const Instant previousStart = m_form.startTime;
    if (!assign(m_form.startTime, start, &EventEditor::startTimeChanged))
        return;
    // A single chosen weekday follows the start; a choice of two or more stays.
    if (m_form.repeatWeekdays.size() < 2)
        assign(m_form.repeatWeekdays, QSet<int>{m_calendar.weekday(start)}, &EventEditor::repeatWeekdaysChanged);
    assign(m_form.endTime, endKeepingDuration(previousStart, start), &EventEditor::endTimeChanged);
    updateEndMinimum();
    updateOccurrences();
}

void EventEditor::setEndTime(const QDateTime &end)
{
    if (const auto instant = instantOf(end))
        setEndInstant(*instant);
}

void EventEditor::setEndInstant(Instant end)
{
    // An end below the bound is raised to it: a timed event starting at 10:00 given an end of 9:00
    // ends at 10:00.
    assign(m_form.endTime, std::max(end, endLowerBound()), &EventEditor::endTimeChanged);
}

Instant EventEditor::endKeepingDuration(Instant previousStart, Instant start) const
{
    // An all-day event keeps its number of days; a timed one its length in elapsed time.
    if (m_form.isAllDay) {
        // A span of two calendar days from the old start is laid from the start of the new start's
        // day. A timed span of 90 minutes stays 90 minutes. Either span counts as 0 if the end was
        // before the old start.
        const int days = std::max(0, m_calendar.calendarDaysBetween(previousStart, m_form.endTime));
        return m_calendar.addDays(m_calendar.startOfDay(start), days);
    }
    return start.addingSeconds(std::max(0.0, previousStart.secondsTo(m_form.endTime)));
}

Instant EventEditor::endLowerBound() const
{
    // For an all-day event the bound is the start of the start's day, so any time on that day is
    // an allowed end.
    return m_form.isAllDay ? m_calendar.startOfDay(m_form.startTime) : m_form.startTime;
}

void EventEditor::updateEndMinimum()
{
    assign(m_endMinimum, endLowerBound(), &EventEditor::endMinimumChanged);
}

// "Type", "Color", "Notes" and "Attachment" ----------------------------------------------------

void EventEditor::setNotes(const QString &notes)
{
    assign(m_form.notes, notes, &EventEditor::notesChanged);
}

void EventEditor::setColorName(const QString &name)
{
    assign(m_form.colorName, name, &EventEditor::colorNameChanged);
}

void EventEditor::stepColor(int delta)
{
    const QList<PaletteColour> &colours = palette();
    const auto current = std::find_if(colours.cbegin(), colours.cend(),
                                      [&](const PaletteColour &entry) { return entry.name == m_form.colorName; });
    qsizetype index = 0;
    // Stepping stops at either end of the palette rather than wrapping: index 2 with delta -5
    // gives 0. A colour not in the palette steps to the last entry for a negative delta and to the
    // first otherwise.
    if (current != colours.cend())
        index = std::clamp<qsizetype>(current - colours.cbegin() + delta, 0, colours.size() - 1);
    else if (delta < 0)
        index = colours.size() - 1;
    setColorName(colours.at(index).name);
}

void EventEditor::setAttachmentURL(const QString &url)
{
    // The link's validity is part of the save state, so the save state is redone here.
    if (assign(m_form.attachmentURL, url, &EventEditor::attachmentURLChanged))
        updateCanSave();
}

void EventEditor::setAttachmentName(const QString &name)
{
    assign(m_form.attachmentName, name, &EventEditor::attachmentNameChanged);
}

bool EventEditor::isLinkValid() const
{
    return EditorRules::isLinkValid(m_form.attachmentURL);
}

bool EventEditor::canSave() const
{
    // Only spaces and tabs are trimmed here, so a title made only of line breaks still counts as
    // non-empty.
    return !EditorRules::trimmedSpacesAndTabs(m_form.title).isEmpty() && isLinkValid();
}

void EventEditor::updateCanSave()
{
    assign(m_canSave, canSave(), &EventEditor::canSaveChanged);
}

void EventEditor::setCategory(const QString &category)
{
    assign(m_form.category, category, &EventEditor::categoryChanged);
}

QStringList EventEditor::categoryOptions() const
{
    QStringList names;
    // Display names follow the order of `kCategoryOptions`, and `setCategoryIndex` maps back
    // through the same list.
    for (const QString &category : kCategoryOptions)
        names.append(DisplayText::categoryName(category));
    return names;
}

void EventEditor::setCategoryIndex(int index)
{
    if (index >= 0 && index < kCategoryOptions.size())
        setCategory(kCategoryOptions.at(index));
}

bool EventEditor::isSchoolCategory() const
{
    // These compare the stored category values, not the translated names.
    return m_form.category == u"Class" || m_form.category == u"Exam";
}

QString EventEditor::locationLabel() const
{
    return isSchoolCategory() ? tr("Room / building") : tr("Location");
}

void EventEditor::setLocation(const QString &location)
{
    assign(m_form.location, location, &EventEditor::locationChanged);
}

void EventEditor::setInstructor(const QString &instructor)
{
    assign(m_form.instructor, instructor, &EventEditor::instructorChanged);
}

// "Repeat" and "Repeating event" ----------------------------------------------------------------

QStringList EventEditor::repeatRuleLabels() const
{
    QStringList labels;
    for (const RepeatRule rule : kAllRepeatRules)
        labels.append(repeatRuleDisplayName(rule));
    return labels;
}

void EventEditor::setRepeatRule(RepeatRule rule)
{
    if (assign(m_form.repeatRule, rule, &EventEditor::repeatRuleChanged))
        updateOccurrences();
}

int EventEditor::repeatRuleIndex() const
{
    // The position in `kAllRepeatRules`, the same order that `repeatRuleLabels` lists.
    return int(std::find(kAllRepeatRules.cbegin(), kAllRepeatRules.cend(), m_form.repeatRule)
               - kAllRepeatRules.cbegin());
}

void EventEditor::setRepeatRuleIndex(int index)
{
    if (index >= 0 && index < int(kAllRepeatRules.size()))
        setRepeatRule(kAllRepeatRules.at(index));
}

bool EventEditor::showsWeekdays() const
{
    return m_form.repeatRule == RepeatRule::weekly || m_form.repeatRule == RepeatRule::biweekly;
}

QList<int> EventEditor::repeatWeekdays() const
{
    return sorted(m_form.repeatWeekdays);
}

QVariantList EventEditor::weekdayChips() const
{
    QVariantList chips;
    // Chips are numbered 1 (Sunday) to 7 (Saturday); each symbol is the locale's narrow day name
    // for that day.
    for (int weekday = 1; weekday <= 7; ++weekday) {
        chips.append(QVariantMap{
                {QStringLiteral("number"), weekday},
                {QStringLiteral("symbol"), m_calendar.locale().dayName(qtDayOfWeek(weekday), QLocale::NarrowFormat)},
        });
    }
    return chips;
}

void EventEditor::toggleWeekday(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return;
    QSet<int> weekdays = m_form.repeatWeekdays;
    if (!weekdays.contains(weekday))
        weekdays.insert(weekday);
    else if (weekdays.size() >= 2) // the last chosen weekday stays
        weekdays.remove(weekday);
    // Toggling the only chosen weekday leaves the set as it was, so `assign` returns false and
    // nothing is recounted.
    if (assign(m_form.repeatWeekdays, weekdays, &EventEditor::repeatWeekdaysChanged))
        updateOccurrences();
}

void EventEditor::setRepeatUntil(const QDateTime &until)
{
    if (const auto instant = instantOf(until))
        setRepeatUntilInstant(*instant);
}

void EventEditor::setRepeatUntilInstant(Instant until)
{
    // The repeat end is kept from falling before the start.
    if (assign(m_form.repeatUntil, std::max(until, m_form.startTime), &EventEditor::repeatUntilChanged))
        updateOccurrences();
}

QString EventEditor::occurrenceText() const
{
    return EditorRules::occurrenceText(m_occurrenceCount);
}

void EventEditor::updateOccurrences()
{
    const Form &f = m_form;
    // With a store, the store computes the offsets. Without one, the free function does so with
    // the editor's calendar. The count is the number of offsets.
    const QList<int> offsets = m_store
            ? m_store->occurrenceOffsets(f.startTime, f.repeatRule, f.repeatWeekdays, f.repeatUntil)
            : ::occurrenceOffsets(m_calendar, f.startTime, f.repeatRule, f.repeatWeekdays, f.repeatUntil);
    assign(m_occurrenceCount, int(offsets.size()), &EventEditor::occurrencesChanged);
}

void EventEditor::updateSeriesCount()
{
    // A new event, or an editor with no store, counts as a series of one.
    const int count = m_store && m_existingEvent ? m_store->seriesCount(*m_existingEvent) : 1;
    assign(m_seriesCount, count, &EventEditor::seriesCountChanged);
}

QStringList EventEditor::applyToSeriesOptions() const
{
    //: The choice of which events of a repeating series an edit changes.
    return {tr("This event"), tr("All %n events", nullptr, m_seriesCount)};
}

void EventEditor::setApplyToSeries(bool apply)
{
    assign(m_form.applyToSeries, apply, &EventEditor::applyToSeriesChanged);
}

// "Remind me" -----------------------------------------------------------------------------------

QList<int> EventEditor::reminders() const
{
    return sorted(m_form.reminders);
}

QVariantList EventEditor::reminderRows() const
{
    QVariantList rows;
    for (const ReminderChoice &choice : kReminderChoices) {
        rows.append(QVariantMap{
                {QStringLiteral("minutes"), choice.minutes},
                {QStringLiteral("text"), reminderChoiceText(choice.minutes)},
        });
    }
    return rows;
}

void EventEditor::toggleReminder(int minutes)
{
    QSet<int> reminders = m_form.reminders;
    // `remove` returns false when the value was absent, so the value is then added, which makes
    // each call a toggle.
    if (!reminders.remove(minutes))
        reminders.insert(minutes);
    assign(m_form.reminders, reminders, &EventEditor::remindersChanged);
}

// Deleting --------------------------------------------------------------------------------------

QString EventEditor::deleteButtonText() const
{
    return m_seriesCount >= 2 ? tr("Delete…") : tr("Delete Event");
}

QString EventEditor::deleteAllText() const
{
    return tr("Delete all %n events", nullptr, m_seriesCount);
}

void EventEditor::setShowDeleteChoice(bool show)
{
    assign(m_form.showDeleteChoice, show, &EventEditor::showDeleteChoiceChanged);
}

void EventEditor::requestDelete()
{
    // For a series of two or more, the choice between one and all is shown, and the editor stays
    // open.
    if (m_existingEvent && m_seriesCount > 1) {
        setShowDeleteChoice(true);
        return;
    }
    // A new event has nothing stored, so deleting it only closes the editor.
    if (m_existingEvent && m_store)
        m_store->remove(currentExistingEvent());
    emit finished();
}

void EventEditor::deleteThisEventOnly()
{
    setShowDeleteChoice(false);
    if (m_existingEvent && m_store)
        m_store->remove(currentExistingEvent());
    emit finished();
}

void EventEditor::deleteAllEvents()
{
    setShowDeleteChoice(false);
    // The whole series is removed through the latest stored copy of the event.
    if (m_existingEvent && m_store)
        m_store->removeSeries(currentExistingEvent());
    emit finished();
}

void EventEditor::dismissDeleteChoice()
{
    // Hides the one-or-all choice without deleting anything or closing the editor.
    setShowDeleteChoice(false);
}
