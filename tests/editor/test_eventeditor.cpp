/*
 * Drives EventEditor against a real EventStore in the New York calendar, with a FixedClock at
 * Wednesday 13 March 2024, 14:37:25. init rebuilds the preferences, store, notification centre and
 * editor for each test and wires them together, recording each batch passed to the reminders
 * rescheduler; cleanup destroys the editor before its store. The open helpers set the editor's
 * inputs and then call fill() to load the form. Tests then use setters, save(), delete or conflict
 * actions and read the store back. The rows cover defaults, all-day and duration rules,
 * validation, signals, calendar choice, series, deletion, reminders and merging with concurrent
 * store changes.
 */
#include "clock.h"
#include "editorrules.h"
#include "editortestsupport.h"
#include "eventeditor.h"
#include "eventstore.h"
#include "translations.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Weeks start on weekday 1, and the weekday chips below run from Sunday.
const Calendar kNewYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));

// Without an hour and minute, this gives the start of the day in New York. The year defaults to
// 2024.
Instant at(int month, int day, int hour = 0, int minute = 0, int year = 2024)
{
    return kNewYork.instantAt(QDate(year, month, day), QTime(hour, minute));
}

// Formats at minute precision in New York time, so the clock's 25 seconds never show in
// comparisons.
QString wallClock(Instant t)
{
    return kNewYork.localDateTime(t).toString(u"yyyy-MM-dd HH:mm"_qs);
}

}

// Registers the types that the data-driven tests put in columns and fetch.
Q_DECLARE_METATYPE(Instant)
Q_DECLARE_METATYPE(std::optional<Instant>)
Q_DECLARE_METATYPE(std::optional<EventAttachment>)

class TestEventEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Wednesday 13 March 2024, 14:37:25 in New York.
    FixedClock m_clock{at(3, 13, 14, 37).addingSeconds(25)};
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<CountingNotificationCenter> m_center;
    // Each call of the reminders rescheduler appends the list it was given.
    QList<QList<CalendarEvent>> m_rescheduled;
    std::unique_ptr<EventEditor> m_editor;

    EventEditor &openNew(Instant day, std::optional<Instant> presetStart = std::nullopt,
                         std::optional<Instant> presetEnd = std::nullopt)
    {
        // An empty id selects a new event, and absent presets become invalid QDateTimes. fill()
        // must come after these setters, because it reads them.
        m_editor->setEventId(QString());
        m_editor->setDate(day.toDateTime());
        m_editor->setPresetStart(presetStart ? presetStart->toDateTime() : QDateTime());
        m_editor->setPresetEnd(presetEnd ? presetEnd->toDateTime() : QDateTime());
        m_editor->fill();
        return *m_editor;
    }

    EventEditor &openStored(const QString &id)
    {
        // An id that is not in the store leaves the editor marked eventMissing.
        m_editor->setEventId(id);
        m_editor->fill();
        return *m_editor;
    }

    // Stores the event exactly as given, as a synchronisation or an earlier version would have.
    EventEditor &openExisting(const CalendarEvent &event)
    {
        m_store->setEvents(m_store->events().toList() + QList<CalendarEvent>{event});
        return openStored(event.id);
    }

    // Five daily "Seminar" events, 18 to 22 March, 09:00 to 10:00.
    QList<CalendarEvent> storeSeries()
    {
        m_store->addSeries(storedEvent(u"Seminar"_qs, at(3, 18), at(3, 18, 9), at(3, 18, 10)), RepeatRule::daily,
                           {}, at(3, 22));
        return m_store->events().toList();
    }

    CalendarEvent stored(const QString &id) const
    {
        for (const CalendarEvent &event : m_store->events()) {
            if (event.id == id)
                return event;
        }
        // A missing id gives a default event with an empty id, which the deletion test checks for.
        return {};
    }

private slots:
    void initTestCase()
    {
        // English with its plural forms ("Creates 1 event"), as the application shows it.
        Translations::install(*QCoreApplication::instance(), QStringLiteral("en"), {});
    }

    void init()
    {
        m_preferences = std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>());
        // Each test gets a new store, kept under the one temporary directory that all tests of the
        // class share.
        m_store = std::make_unique<EventStore>(*m_preferences, nullptr, m_dir.filePath(u"recovered"_qs));
        m_store->setCalendar(kNewYork);
        m_center = std::make_unique<CountingNotificationCenter>();
        m_rescheduled.clear();
        m_editor = std::make_unique<EventEditor>();
        m_editor->setCalendar(kNewYork);
        m_editor->setClock(m_clock);
        m_editor->setNotificationCenter(m_center.get());
        // Collects what would be rescheduled instead of scheduling anything.
        m_editor->setRemindersRescheduler([this](const EventList &events) { m_rescheduled.append(events.toList()); });
        m_editor->setStore(m_store.get());
    }

    void cleanup()
    {
        // The editor was handed a raw pointer to the store, so it is destroyed first.
        m_editor.reset();
        m_store.reset();
    }

    void newEventStartsAtTheTimeOfDayOnTheChosenDay_data()
    {
        QTest::addColumn<Instant>("day");
        QTest::addColumn<std::optional<Instant>>("presetStart");
        QTest::addColumn<std::optional<Instant>>("presetEnd");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("repeatUntil");

        const std::optional<Instant> none;
        // The start is the clock's time of day on the chosen day, and the end is one hour later.
        // repeatUntil is 98 days after the start (20 March to 26 June). The single weekday is the
        // start's, counted with Sunday as 1, so Wednesday is 4.
        QTest::newRow("a day") << at(3, 20) << none << none << u"2024-03-20 14:37"_qs
                               << u"2024-03-20 15:37"_qs << 4 << u"2024-06-26 14:37"_qs;
        // The day's own 23:59 is ignored: the clock's 14:37 is used, without its seconds.
        QTest::newRow("today, seconds dropped") << at(3, 13, 23, 59) << none << none
                                                << u"2024-03-13 14:37"_qs << u"2024-03-13 15:37"_qs << 4
                                                << u"2024-06-19 14:37"_qs;
        // 98 calendar days keep the wall-clock time across the change to daylight saving time.
        QTest::newRow("before daylight saving") << at(3, 8) << none << none << u"2024-03-08 14:37"_qs
                                                << u"2024-03-08 15:37"_qs << 6 << u"2024-06-14 14:37"_qs;
        // A preset start replaces both the day and the clock time. With no preset end, the event
        // lasts an hour.
        QTest::newRow("a time slot") << at(3, 20) << std::optional<Instant>(at(3, 17, 9, 30)) << none
                                     << u"2024-03-17 09:30"_qs << u"2024-03-17 10:30"_qs << 1
                                     << u"2024-06-23 09:30"_qs;
        // A preset end after the start is kept as given.
        QTest::newRow("a dragged span") << at(3, 20) << std::optional<Instant>(at(3, 17, 9, 30))
                                        << std::optional<Instant>(at(3, 17, 11, 15)) << u"2024-03-17 09:30"_qs
                                        << u"2024-03-17 11:15"_qs << 1 << u"2024-06-23 09:30"_qs;
        // An end that is not after the start, or without a start, is ignored.
        QTest::newRow("an end before the start") << at(3, 20) << std::optional<Instant>(at(3, 17, 9, 30))
                                                 << std::optional<Instant>(at(3, 17, 9, 0)) << u"2024-03-17 09:30"_qs
                                                 << u"2024-03-17 10:30"_qs << 1 << u"2024-06-23 09:30"_qs;
        // An end preset without a start is dropped, so the day and the clock apply.
        QTest::newRow("an end alone") << at(3, 20) << none << std::optional<Instant>(at(3, 20, 18, 0))
                                      << u"2024-03-20 14:37"_qs << u"2024-03-20 15:37"_qs << 4 << u"2024-06-26 14:37"_qs;
    }

    void newEventStartsAtTheTimeOfDayOnTheChosenDay()
    {
        QFETCH(Instant, day);
        QFETCH(std::optional<Instant>, presetStart);
        QFETCH(std::optional<Instant>, presetEnd);
        const EventEditor &editor = openNew(day, presetStart, presetEnd);
        QTEST(wallClock(editor.startInstant()), "start");
        QTEST(wallClock(editor.endInstant()), "end");
        QTEST(wallClock(editor.repeatUntilInstant()), "repeatUntil");
        QFETCH(int, weekday);
        QCOMPARE(editor.repeatWeekdays(), QList<int>{weekday});

        // A new event starts with no title, so it cannot be saved yet.
        QVERIFY(editor.isNew());
        QCOMPARE(editor.navigationTitle(), u"New Event"_qs);
        QCOMPARE(editor.title(), QString());
        QCOMPARE(editor.colorName(), u"Peacock"_qs);
        QCOMPARE(editor.category(), u"Event"_qs);
        QCOMPARE(editor.repeatRule(), RepeatRule::never);
        QVERIFY(editor.reminders().isEmpty());
        QVERIFY(!editor.canSave());
    }

    void editorForAVanishedEventClosesWithoutSaving()
    {
        // An event removed (by a synchronisation) between the request and the opening.
        openNew(at(3, 20));
        // Opening an unknown id finishes the editor at once, with one finished signal.
        QSignalSpy finished(m_editor.get(), &EventEditor::finished);
        EventEditor &editor = openStored(u"9A5D6E0C-0000-4000-8000-000000000001"_qs);
        QVERIFY(editor.eventMissing());
        QCOMPARE(finished.size(), 1);
        editor.setTitle(u"Lab"_qs);
        // save() on a missing event adds nothing to the store.
        editor.save();
        QVERIFY(m_store->events().isEmpty());
        // Opening a new event clears eventMissing.
        QVERIFY(!openNew(at(3, 20)).eventMissing());
    }

    void existingEventFillsTheForm()
    {
        CalendarEvent event = storedEvent(u"Chemistry"_qs, at(3, 14), at(3, 14, 9), at(3, 14, 10, 15));
        event.notes = u"Bring goggles"_qs;
        event.colorName = u"Tomato"_qs;
        event.category = u"Class"_qs;
        event.location = u"Lab 2"_qs;
        event.instructor = u"Dr. Chen"_qs;
        event.attachment = EventAttachment{u"Syllabus"_qs, u"https://example.com/syllabus"_qs};
        event.reminderMinutes = {60, 15};
        const EventEditor &editor = openExisting(event);

        QVERIFY(!editor.isNew());
        QCOMPARE(editor.navigationTitle(), u"Edit Event"_qs);
        QCOMPARE(editor.title(), u"Chemistry"_qs);
        QCOMPARE(wallClock(editor.startInstant()), u"2024-03-14 09:00"_qs);
        QCOMPARE(wallClock(editor.endInstant()), u"2024-03-14 10:15"_qs);
        QCOMPARE(editor.notes(), u"Bring goggles"_qs);
        QCOMPARE(editor.colorName(), u"Tomato"_qs);
        QCOMPARE(editor.locationLabel(), u"Room / building"_qs);
        QCOMPARE(editor.location(), u"Lab 2"_qs);
        QCOMPARE(editor.instructor(), u"Dr. Chen"_qs);
        QCOMPARE(editor.attachmentURL(), u"https://example.com/syllabus"_qs);
        QCOMPARE(editor.attachmentName(), u"Syllabus"_qs);
        // Reminders stored as {60, 15} are shown in ascending order.
        QCOMPARE(editor.reminders(), (QList<int>{15, 60}));
        // An event outside a series shows no series section.
        QVERIFY(!editor.showsSeriesSection());
        QCOMPARE(editor.deleteButtonText(), u"Delete Event"_qs);

        // An end stored before the start shows as the start.
        const CalendarEvent backwards = storedEvent(u"Odd"_qs, at(3, 14), at(3, 14, 9), at(3, 14, 8));
        QCOMPARE(openExisting(backwards).endInstant(), at(3, 14, 9));
    }

    void allDayEventShowsItsLastDayAndSavesBack()
    {
        const CalendarEvent event = storedEvent(u"Conference"_qs, at(3, 3), at(3, 3), at(3, 5), true);
        EventEditor &editor = openExisting(event);
        // The stored end, 5 March 00:00, is exclusive, so the editor shows the inclusive last day,
        // 4 March. The end may go no earlier than the start day.
        QCOMPARE(editor.startInstant(), at(3, 3));
        QCOMPARE(editor.endInstant(), at(3, 4));
        QCOMPARE(Instant::fromDateTime(editor.endMinimum()), at(3, 3));

        // Saving unchanged turns the shown last day back into the exclusive end, 5 March, and sets
        // date to the start day.
        editor.save();
        const CalendarEvent saved = stored(event.id);
        QCOMPARE(saved.startTime, at(3, 3));
        QCOMPARE(saved.endTime, at(3, 5));
        QCOMPARE(saved.date, at(3, 3));
        QVERIFY(saved.isAllDay);

        // Across the change to daylight saving time the end is still a day start.
        const CalendarEvent spring = storedEvent(u"Trip"_qs, at(3, 9), at(3, 9), at(3, 12), true);
        // The trip spans 10 March, when New York moves its clocks forward, yet the end still comes
        // back as the start of 12 March.
        openExisting(spring).save();
        QCOMPARE(stored(spring.id).endTime, at(3, 12));
    }

    void allDaySwitchKeepsTheEndAfterTheStart()
    {
        // A one-day all-day event shows its end on its start; switched off it lasts an hour.
        EventEditor &editor = openExisting(storedEvent(u"Holiday"_qs, at(3, 13), at(3, 13), at(3, 14), true));
        // The shown last day equals the start, so both read 13 March 00:00.
        QCOMPARE(editor.endInstant(), editor.startInstant());
        // Switching all-day off gives an end one hour after the start, at 01:00.
        editor.setIsAllDay(false);
        QCOMPARE(wallClock(editor.endInstant()), u"2024-03-13 01:00"_qs);

        // While all-day, the end may lie before the start on the same day; switched off it cannot.
        openNew(at(3, 13));
        // All-day lowers the end's bound to the start day, so an end of 10:00 is accepted even
        // though it is before the 14:37 start.
        editor.setIsAllDay(true);
        QCOMPARE(Instant::fromDateTime(editor.endMinimum()), at(3, 13));
        editor.setEndInstant(at(3, 13, 10));
        QCOMPARE(wallClock(editor.endInstant()), u"2024-03-13 10:00"_qs);
        editor.setIsAllDay(false);
        // Switching off with the end before the start restores start plus one hour (15:37). The
        // bound then becomes the start itself.
        QCOMPARE(wallClock(editor.endInstant()), u"2024-03-13 15:37"_qs);
        QCOMPARE(editor.endMinimum(), editor.startTime());

        // Switching on leaves a later end alone.
        editor.setEndInstant(at(3, 15, 12));
        editor.setIsAllDay(true);
        QCOMPARE(wallClock(editor.endInstant()), u"2024-03-15 12:00"_qs);

        // "Ends" refuses a value below its bound.
        editor.setIsAllDay(false);
        // 14:00 lies before the 14:37 start, so the end is clamped to the start.
        editor.setEndInstant(at(3, 13, 14));
        QCOMPARE(editor.endInstant(), editor.startInstant());
    }

    // Moving the start keeps the duration (a timed event's elapsed time, an all-day event's days);
    // moving the end changes it.
    void movingTheStartKeepsTheDuration_data()
    {
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<Instant>("start");
        QTest::addColumn<Instant>("end");
        QTest::addColumn<Instant>("newStart");
        QTest::addColumn<QString>("expectedEnd");
        // A one-hour event whose start moves to 16:30 now ends at 17:30.
        QTest::newRow("earlier, same day") << false << at(3, 13, 21, 12) << at(3, 13, 22, 12) << at(3, 13, 16, 30)
                                           << u"2024-03-13 17:30"_qs;
        // A 1.5-hour event whose start moves to 23:00 on 14 March ends at 00:30 on 15 March.
        QTest::newRow("later, next day") << false << at(3, 13, 9) << at(3, 13, 10, 30) << at(3, 14, 23)
                                         << u"2024-03-15 00:30"_qs;
        // 23:00 to 01:00 is two elapsed hours. From 01:00 on 10 March, two hours reach 04:00,
        // because the clock jumps from 02:00 to 03:00 that night.
        QTest::newRow("across the spring change") << false << at(3, 9, 23) << at(3, 10, 1) << at(3, 10, 1)
                                                  << u"2024-03-10 04:00"_qs;
        // A zero length stays zero, even when the start moves back a day.
        QTest::newRow("zero length") << false << at(3, 13, 9) << at(3, 13, 9) << at(3, 12, 8)
                                     << u"2024-03-12 08:00"_qs;
        // All-day events count days: 13 to 15 March is two days, so a start on 20 March ends on 22
        // March.
        QTest::newRow("all day, three days") << true << at(3, 13) << at(3, 15) << at(3, 20) << u"2024-03-22 00:00"_qs;
        QTest::newRow("all day, one day, earlier") << true << at(3, 13) << at(3, 13) << at(3, 1)
                                                   << u"2024-03-01 00:00"_qs;
    }

    void movingTheStartKeepsTheDuration()
    {
        QFETCH(bool, allDay);
        QFETCH(Instant, start);
        QFETCH(Instant, end);
        QFETCH(Instant, newStart);
        QFETCH(QString, expectedEnd);
        EventEditor &editor = openNew(at(3, 13));
        editor.setIsAllDay(allDay);
        editor.setStartInstant(start);
        editor.setEndInstant(end);
        // The setEndInstant just before this fixed the duration that this start move keeps.
        editor.setStartInstant(newStart);
        QCOMPARE(wallClock(editor.endInstant()), expectedEnd);

        // Moving the end afterwards changes the duration and leaves the start.
        editor.setEndInstant(editor.endInstant().addingSeconds(2 * 86400));
        QCOMPARE(editor.startInstant(), newStart);
    }

    // Notes too long to lay out show their beginning; what the field does not show is saved back
    // after it, changed or not.
    void longNotesShowTheirBeginningAndSaveWhole()
    {
        CalendarEvent event = storedEvent(u"Lecture"_qs, at(3, 18), at(3, 18, 9), at(3, 18, 10));
        const QString tail = QString(40000, u'z');
        // The notes are 70000 characters: 10000 a, 20000 b and 40000 z.
        event.notes = QString(10000, u'a') + QString(20000, u'b') + tail;
        EventEditor &editor = openExisting(event);
        QVERIFY(editor.notesShortened());
        // The field shows the first 20000 characters, all the a's and half the b's, and the rest
        // stays hidden.
        QCOMPARE(editor.notes().size(), 20000);
        editor.save();
        // Saving unchanged rebuilds the full notes from the shown part and the hidden tail.
        QCOMPARE(stored(event.id).notes, event.notes);

        openStored(event.id);
        // Text typed in front of the shown part is saved ahead of the whole original notes.
        editor.setNotes(u"Read chapter 3. "_qs + editor.notes());
        editor.save();
        QCOMPARE(stored(event.id).notes, u"Read chapter 3. "_qs + event.notes);

        // Short notes are shown whole.
        CalendarEvent brief = storedEvent(u"Brief"_qs, at(3, 19), at(3, 19, 9), at(3, 19, 10));
        brief.notes = u"Bring the slides"_qs;
        QVERIFY(!openExisting(brief).notesShortened());
        // editor is the same object that openExisting reopened, so it now shows the brief notes.
        QCOMPARE(editor.notes(), brief.notes);
    }

    void movingTheStartMovesASingleWeekday()
    {
        EventEditor &editor = openNew(at(3, 13));
        // A single chosen weekday follows the start: Thursday 14 March is 5.
        editor.setStartInstant(at(3, 14, 16));
        QCOMPARE(editor.repeatWeekdays(), QList<int>{5});

        // A choice of two weekdays stays when the start moves.
        editor.toggleWeekday(2);
        // Friday 22 March would replace a single weekday, but two chosen weekdays stay as they
        // are.
        editor.setStartInstant(at(3, 22));
        QCOMPARE(editor.repeatWeekdays(), (QList<int>{2, 5}));

        // "Repeat until" refuses a day before the start.
        editor.setRepeatUntilInstant(at(3, 1));
        // A repeat end before the start is raised to the start.
        QCOMPARE(editor.repeatUntilInstant(), editor.startInstant());
    }

    void canSaveNeedsATitleAndAValidLink_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("linkValid");
        QTest::addColumn<bool>("canSave");

        // A title needs a non-whitespace character, and tabs and no-break spaces count as
        // whitespace.
        QTest::newRow("no title") << QString() << QString() << true << false;
        QTest::newRow("spaces") << u"   "_qs << QString() << true << false;
        QTest::newRow("tab and no-break space") << u"\t\u00a0"_qs << QString() << true << false;
        QTest::newRow("leading spaces") << u"  Lab"_qs << QString() << true << true;
        // A blank link means no attachment and does not block saving.
        QTest::newRow("blank link") << u"Lab"_qs << u" \n"_qs << true << true;
        // The rows from here on accept only http or https links that have a host and no inner
        // space, with the scheme matched in any case. Surrounding whitespace is trimmed first.
        QTest::newRow("no scheme") << u"Lab"_qs << u"drive.google.com/file/d/1"_qs << false << false;
        QTest::newRow("other scheme") << u"Lab"_qs << u"ftp://files.example.com"_qs << false << false;
        QTest::newRow("mail link") << u"Lab"_qs << u"mailto:me@example.com"_qs << false << false;
        QTest::newRow("no host part") << u"Lab"_qs << u"http:example.com"_qs << false << false;
        QTest::newRow("space inside") << u"Lab"_qs << u"https://exa mple.com"_qs << false << false;
        QTest::newRow("capitalised scheme") << u"Lab"_qs << u"HTTPS://Drive.Google.com/file"_qs << true << true;
        QTest::newRow("surrounding spaces") << u"Lab"_qs << u"  https://example.com/a \n"_qs << true << true;
        // A link without a host would be saved under an empty name and shown as its raw text.
        QTest::newRow("empty host") << u"Lab"_qs << u"http://"_qs << false << false;
        // A port alone does not count as a host.
        QTest::newRow("port without host") << u"Lab"_qs << u"https://:8080/a"_qs << false << false;
    }

    void canSaveNeedsATitleAndAValidLink()
    {
        QFETCH(QString, title);
        QFETCH(QString, link);
        EventEditor &editor = openNew(at(3, 13));
        editor.setTitle(title);
        editor.setAttachmentURL(link);
        QTEST(editor.isLinkValid(), "linkValid");
        QTEST(editor.canSave(), "canSave");

        // Save does nothing while it is disabled.
        QSignalSpy finished(&editor, &EventEditor::finished);
        // When canSave is true, the event is stored and finished fires once. Otherwise neither
        // happens.
        editor.save();
        QFETCH(bool, canSave);
        QCOMPARE(m_store->events().size(), canSave ? 1 : 0);
        QCOMPARE(finished.size(), canSave ? 1 : 0);
    }

    void changesAreAnnouncedOnce()
    {
        EventEditor &editor = openNew(at(3, 13));
        QSignalSpy title(&editor, &EventEditor::titleChanged);
        QSignalSpy canSave(&editor, &EventEditor::canSaveChanged);
        QSignalSpy end(&editor, &EventEditor::endTimeChanged);
        editor.setTitle(u"L"_qs);
        editor.setTitle(u"La"_qs);
        // Setting the same title again emits nothing, so three calls give two signals.
        editor.setTitle(u"La"_qs);
        QCOMPARE(title.size(), 2);
        // canSave changes only when the title first becomes non-blank.
        QCOMPARE(canSave.size(), 1);
        // Setting the end to its current value emits no endTimeChanged.
        editor.setEndInstant(editor.endInstant());
        QCOMPARE(end.size(), 0);
    }

    void savesANewEvent()
    {
        EventEditor &editor = openNew(at(3, 20));
        QSignalSpy finished(&editor, &EventEditor::finished);
        editor.setTitle(u"  Lab report"_qs);
        editor.setNotes(u"  bring goggles\n"_qs);
        editor.setColorName(u"Sage"_qs);
        editor.setCategory(u"Exam"_qs);
        editor.setLocation(u" Room 4\t"_qs);
        editor.setInstructor(u"\tDr. Chen "_qs);
        editor.toggleReminder(60);
        editor.toggleReminder(15);
        editor.save();

        QCOMPARE(m_store->events().size(), 1);
        const CalendarEvent saved = m_store->events().constFirst();
        QVERIFY(Uuid::isCanonical(saved.id));
        // The title and notes are kept as typed, while the location and instructor are trimmed.
        QCOMPARE(saved.title, u"  Lab report"_qs);
        QCOMPARE(saved.notes, u"  bring goggles\n"_qs);
        QCOMPARE(saved.colorName, u"Sage"_qs);
        QCOMPARE(saved.category, u"Exam"_qs);
        QCOMPARE(saved.location, u"Room 4"_qs);
        QCOMPARE(saved.instructor, u"Dr. Chen"_qs);
        // Reminders toggled as 60 then 15 are saved in ascending order.
        QCOMPARE(saved.reminderMinutes, (QList<int>{15, 60}));
        QCOMPARE(wallClock(saved.startTime), u"2024-03-20 14:37"_qs);
        QCOMPARE(wallClock(saved.endTime), u"2024-03-20 15:37"_qs);
        QCOMPARE(saved.date, at(3, 20));
        QVERIFY(!saved.isAllDay);
        // A new event is saved dirty, with no series, Google, local or attachment fields.
        QVERIFY(saved.isDirty);
        QVERIFY(!saved.seriesId && !saved.googleEventId && !saved.localEventId && !saved.attachment);
        QCOMPARE(finished.size(), 1);

        // An end on the start is saved an hour after it.
        openNew(at(3, 21));
        editor.setTitle(u"Call"_qs);
        // Sets the end equal to the start.
        editor.setEndInstant(editor.startInstant());
        editor.save();
        // 3600 seconds: a zero-length timed event is saved as one hour.
        QCOMPARE(m_store->events().constLast().startTime.secondsTo(m_store->events().constLast().endTime), 3600.0);
    }

    // The calendar choice shows only for a new event with more than one place to go. Left at its
    // default it sends no target (the store follows "Save new events to" then); another choice
    // reaches the single and the series path alike.
    void newEventGoesToTheChosenCalendar()
    {
        // Records the target that the store passes to the local creator for each new event.
        QList<EventStore::NewEventTarget> targets;
        m_store->setLocalCreator([&](const CalendarEvent &, const EventStore::NewEventTarget &target) {
            targets.append(target);
            return std::optional<QString>();
        });
        EventEditor &editor = openNew(at(3, 20));
        QVERIFY(!editor.showsCalendarChoice()); // the store's own events are the only place

        m_store->setNewEventCalendarLister([] {
            EventStore::NewEventCalendarChoice choice;
            choice.calendars = {{u"Local/work"_qs, u"Work (Local)"_qs, u"Sage"_qs},
                                {u"alice@host/home"_qs, u"Home (alice@host)"_qs, u"Tomato"_qs}};
            choice.defaultId = u"Local/work"_qs;
            return choice;
        });
        openNew(at(3, 20));
        QVERIFY(editor.showsCalendarChoice());
        // There are three choices: an extra first one, then the two listed calendars.
        QCOMPARE(editor.calendarChoices().size(), 3);
        QCOMPARE(editor.calendarChoices().at(2).toMap().value(u"colourName"_qs), u"Tomato"_qs);
        // The listed default calendar is preselected at index 1.
        QCOMPARE(editor.calendarIndex(), 1);
        editor.setTitle(u"Default"_qs);
        // Saving with the default leaves the target unset (nullopt).
        editor.save();

        openNew(at(3, 20));
        // Choosing the second listed calendar sends its id.
        editor.setCalendarIndex(2);
        editor.setTitle(u"Online"_qs);
        editor.save();

        openNew(at(3, 20));
        QCOMPARE(editor.calendarIndex(), 1); // every new event starts from the default again
        // Index 0 sends an empty id, which is distinct from no target. The daily series from 20 to
        // 21 March makes two events, each with that target.
        editor.setCalendarIndex(0);
        editor.setTitle(u"Series"_qs);
        editor.setRepeatRule(RepeatRule::daily);
        editor.setRepeatUntilInstant(at(3, 21));
        editor.save();

        // One target per created event: the default, the chosen calendar, then the two series
        // members.
        const QList<EventStore::NewEventTarget> expected{std::nullopt, u"alice@host/home"_qs, QString(), QString()};
        QCOMPARE(targets, expected);
        // An existing event offers no calendar choice.
        openStored(m_store->events().constFirst().id);
        QVERIFY(!editor.showsCalendarChoice());
    }

    // An event kept in two versions offers both; either answer goes to the store and closes the
    // editor, and an event without a conflict offers nothing.
    void conflictOfferSettlesAndCloses()
    {
        QList<std::pair<QString, EventStore::ConflictAnswer>> answers;
        EventStore::ConflictHooks hooks;
        // offer returns conflict text only for events titled Clash.
        hooks.offer = [](const CalendarEvent &event) -> std::optional<QString> {
            if (event.title != u"Clash"_qs)
                return std::nullopt;
            return u"This event was changed on the server and here"_qs;
        };
        hooks.settle = [&](const CalendarEvent &event, EventStore::ConflictAnswer answer) {
            answers.append({event.title, answer});
        };
        m_store->setConflictHooks(hooks);
        const CalendarEvent clash = storedEvent(u"Clash"_qs, at(3, 18), at(3, 18, 9), at(3, 18, 10));
        const CalendarEvent calm = storedEvent(u"Calm"_qs, at(3, 19), at(3, 19, 9), at(3, 19, 10));
        m_store->setEvents({clash, calm});

        EventEditor &editor = openStored(calm.id);
        QVERIFY(editor.conflictText().isEmpty());
        // Without a conflict, a keep action settles nothing.
        editor.keepServerVersion();
        QVERIFY(answers.isEmpty());

        // Counting starts after the calm event, so only the two answers for the clash are seen.
        QSignalSpy finished(&editor, &EventEditor::finished);
        openStored(clash.id);
        QCOMPARE(editor.conflictText(), u"This event was changed on the server and here"_qs);
        // Each answer is passed to settle and closes the editor, so the clash is reopened for the
        // second answer.
        editor.keepThisComputersVersion();
        openStored(clash.id);
        editor.keepServerVersion();
        QCOMPARE(finished.size(), 2);
        const QList<std::pair<QString, EventStore::ConflictAnswer>> expected{
                {u"Clash"_qs, EventStore::ConflictAnswer::KeepThisComputersVersion},
                {u"Clash"_qs, EventStore::ConflictAnswer::KeepServerVersion}};
        QCOMPARE(answers, expected);
    }

    void savesTheLinkAsAnAttachment_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<EventAttachment>>("attachment");

        // With a blank label the link's host becomes the name, and the link is stored trimmed.
        QTest::newRow("blank label: the host") << u" https://drive.google.com/file/d/1 \n"_qs << u"  \t"_qs
                                               << std::optional(EventAttachment{u"drive.google.com"_qs,
                                                                                u"https://drive.google.com/file/d/1"_qs});
        QTest::newRow("label trimmed") << u"https://example.com/a"_qs << u"  Syllabus \n"_qs
                                       << std::optional(EventAttachment{u"Syllabus"_qs, u"https://example.com/a"_qs});
        // The scheme's capital letters survive in the stored link.
        QTest::newRow("capitalised scheme kept") << u"HTTPS://example.com/x"_qs << QString()
                                                 << std::optional(EventAttachment{u"example.com"_qs,
                                                                                  u"HTTPS://example.com/x"_qs});
        // An empty link saves no attachment, even with a label.
        QTest::newRow("empty link: none") << QString() << u"Syllabus"_qs << std::optional<EventAttachment>();
    }

    void savesTheLinkAsAnAttachment()
    {
        QFETCH(QString, link);
        QFETCH(QString, label);
        EventEditor &editor = openNew(at(3, 20));
        editor.setTitle(u"Reading"_qs);
        editor.setAttachmentURL(link);
        editor.setAttachmentName(label);
        editor.save();
        QTEST(m_store->events().constFirst().attachment, "attachment");

        // Emptying the link of an existing event removes its attachment.
        openStored(m_store->events().constFirst().id);
        editor.setAttachmentURL(QString());
        editor.save();
        QVERIFY(!m_store->events().constFirst().attachment);
    }

    void newSeriesHasTheCountShown_data()
    {
        QTest::addColumn<Instant>("start");
        QTest::addColumn<int>("ruleIndex");
        QTest::addColumn<QList<int>>("addedWeekdays");
        QTest::addColumn<Instant>("until");
        QTest::addColumn<QString>("text");

        // Row names pair index 1 with daily, 2 with weekly, 3 with every two weeks and 4 with
        // monthly. An until of 13 March 00:00 still includes that day's 09:00 event.
        QTest::newRow("daily, one day") << at(3, 13, 9) << 1 << QList<int>() << at(3, 13) << u"Creates 1 event (up to 150)."_qs;
        QTest::newRow("daily, ten days") << at(3, 13, 9) << 1 << QList<int>() << at(3, 22) << u"Creates 10 events (up to 150)."_qs;
        // A year of days is capped at 150.
        QTest::newRow("daily, a year") << at(3, 13, 9) << 1 << QList<int>() << at(3, 13, 9, 0, 2025)
                                       << u"Creates 150 events (up to 150)."_qs;
        // From Wednesday 13 March with Monday added: 13, 18, 20, 25 and 27 March.
        QTest::newRow("weekly, Mon and Wed") << at(3, 13, 9) << 2 << QList<int>{2} << at(3, 27)
                                             << u"Creates 5 events (up to 150)."_qs;
        // With weeks from Sunday, the events are 11 and 14 March, then the week of 17 March is
        // skipped, then 25 and 28 March. 6 April ends the next skipped week, so the total is four.
        QTest::newRow("every 2 weeks, Mon and Thu") << at(3, 11, 9) << 3 << QList<int>{5} << at(4, 6)
                                                    << u"Creates 4 events (up to 150)."_qs;
        // Only the 31sts: January, March, May, July, August, October and December.
        QTest::newRow("monthly from the 31st") << at(1, 31, 9) << 4 << QList<int>() << at(12, 31, 9)
                                               << u"Creates 7 events (up to 150)."_qs;
    }

    void newSeriesHasTheCountShown()
    {
        QFETCH(Instant, start);
        QFETCH(int, ruleIndex);
        QFETCH(QList<int>, addedWeekdays);
        QFETCH(Instant, until);
        // The preset start sets the first occurrence's time.
        EventEditor &editor = openNew(at(3, 13), start);
        QSignalSpy occurrences(&editor, &EventEditor::occurrencesChanged);
        editor.setTitle(u"Practice"_qs);
        editor.setRepeatRuleIndex(ruleIndex);
        for (int weekday : addedWeekdays)
            editor.toggleWeekday(weekday);
        editor.setRepeatUntilInstant(until);
        QTEST(editor.occurrenceText(), "text");
        // The count text is announced through occurrencesChanged.
        QVERIFY(!occurrences.isEmpty());

        editor.save();
        const EventList &events = m_store->events();
        // save() creates exactly the count shown, and the loop checks that all share one seriesId.
        QCOMPARE(events.size(), editor.occurrenceCount());
        QVERIFY(events.constFirst().seriesId);
        for (const CalendarEvent &event : events)
            QCOMPARE(event.seriesId, events.constFirst().seriesId);
    }

    void weekdayChipsKeepTheLastChoice()
    {
        EventEditor &editor = openNew(at(3, 13));
        QStringList symbols;
        for (const QVariant &chip : editor.weekdayChips())
            symbols.append(chip.toMap().value(u"symbol"_qs).toString());
        // The chips run from Sunday to Saturday.
        QCOMPARE(symbols, (QStringList{u"S"_qs, u"M"_qs, u"T"_qs, u"W"_qs, u"T"_qs, u"F"_qs, u"S"_qs}));

        QSignalSpy changed(&editor, &EventEditor::repeatWeekdaysChanged);
        // Toggling off the only chosen weekday, the start's Wednesday, is refused and emits
        // nothing.
        editor.toggleWeekday(4);
        QCOMPARE(editor.repeatWeekdays(), QList<int>{4});
        QCOMPARE(changed.size(), 0);
        // Adding Monday first lets Wednesday be removed next.
        editor.toggleWeekday(2);
        editor.toggleWeekday(4);
        QCOMPARE(editor.repeatWeekdays(), QList<int>{2});
        // 8 is outside 1 to 7, so it is ignored.
        editor.toggleWeekday(8);
        QCOMPARE(editor.repeatWeekdays(), QList<int>{2});
        // Two signals: one for adding Monday and one for removing Wednesday.
        QCOMPARE(changed.size(), 2);
    }

    void seriesEditReachesAllEventsOnlyWhenChosen_data()
    {
        QTest::addColumn<bool>("applyToSeries");
        QTest::addColumn<QStringList>("result");

        // Only the opened member (20 March) takes the new title and time.
        QTest::newRow("this event") << false
                                    << QStringList{u"Seminar 03-18 09:00"_qs, u"Seminar 03-19 09:00"_qs,
                                                   u"Workshop 03-20 10:30"_qs, u"Seminar 03-21 09:00"_qs,
                                                   u"Seminar 03-22 09:00"_qs};
        // The title and time of day reach every member, and each keeps its own date.
        QTest::newRow("all events") << true
                                    << QStringList{u"Workshop 03-18 10:30"_qs, u"Workshop 03-19 10:30"_qs,
                                                   u"Workshop 03-20 10:30"_qs, u"Workshop 03-21 10:30"_qs,
                                                   u"Workshop 03-22 10:30"_qs};
    }

    void seriesEditReachesAllEventsOnlyWhenChosen()
    {
        const QList<CalendarEvent> series = storeSeries();
        EventEditor &editor = openStored(series.at(2).id);
        QVERIFY(editor.showsSeriesSection());
        QVERIFY(!editor.applyToSeries());
        // The series options and delete texts carry the member count, 5.
        QCOMPARE(editor.applyToSeriesOptions(), (QStringList{u"This event"_qs, u"All 5 events"_qs}));
        QCOMPARE(editor.deleteButtonText(), u"Delete…"_qs);
        QCOMPARE(editor.deleteAllText(), u"Delete all 5 events"_qs);

        QFETCH(bool, applyToSeries);
        editor.setApplyToSeries(applyToSeries);
        editor.setTitle(u"Workshop"_qs);
        editor.setStartInstant(at(3, 20, 10, 30));
        editor.save();

        QStringList result;
        for (const CalendarEvent &event : m_store->events())
            result.append(event.title + u' ' + kNewYork.localDateTime(event.startTime).toString(u"MM-dd HH:mm"_qs));
        QTEST(result, "result");
    }

    void deletingASeriesMemberAsksFirst_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("finished");

        QTest::newRow("this event only") << u"one"_qs << 4 << 1;
        QTest::newRow("all events") << u"all"_qs << 0 << 1;
        QTest::newRow("cancel") << u"cancel"_qs << 5 << 0;
    }

    void deletingASeriesMemberAsksFirst()
    {
        const QList<CalendarEvent> series = storeSeries();
        EventEditor &editor = openStored(series.at(1).id);
        QSignalSpy finished(&editor, &EventEditor::finished);
        // For a series member, requestDelete only opens the choice: nothing is deleted or finished
        // yet.
        editor.requestDelete();
        QVERIFY(editor.showDeleteChoice());
        QCOMPARE(m_store->events().size(), 5);
        QCOMPARE(finished.size(), 0);

        QFETCH(QString, choice);
        if (choice == u"one")
            editor.deleteThisEventOnly();
        else if (choice == u"all")
            editor.deleteAllEvents();
        else
            editor.dismissDeleteChoice();
        // Each answer closes the choice, and only cancel leaves the editor unfinished.
        QVERIFY(!editor.showDeleteChoice());
        QTEST(int(m_store->events().size()), "remaining");
        QTEST(int(finished.size()), "finished");
        if (choice == u"one")
            QVERIFY(stored(series.at(1).id).id.isEmpty());
    }

    void singleEventsDeleteWithoutAsking()
    {
        EventEditor &editor = openExisting(storedEvent(u"Dentist"_qs, at(3, 14), at(3, 14, 9), at(3, 14, 10)));
        QSignalSpy finished(&editor, &EventEditor::finished);
        editor.requestDelete();
        // An event outside a series is deleted at once, without the choice.
        QVERIFY(!editor.showDeleteChoice());
        QVERIFY(m_store->events().isEmpty());
        QCOMPARE(finished.size(), 1);

        // A series shrunk to one event while the editor is open behaves as a single event.
        m_store->addSeries(storedEvent(u"Lab"_qs, at(3, 18), at(3, 18, 9), at(3, 18, 10)), RepeatRule::daily, {},
                           at(3, 19));
        // A daily series on 18 and 19 March, so two members.
        openStored(m_store->events().constFirst().id);
        QCOMPARE(editor.seriesCount(), 2);
        QSignalSpy seriesCount(&editor, &EventEditor::seriesCountChanged);
        // Removing a member through the store updates the open editor's count, with one signal.
        m_store->remove(m_store->events().constLast());
        QCOMPARE(seriesCount.size(), 1);
        QCOMPARE(editor.seriesCount(), 1);
        QVERIFY(!editor.showsSeriesSection());
        QCOMPARE(editor.deleteButtonText(), u"Delete Event"_qs);
        editor.requestDelete();
        QVERIFY(!editor.showDeleteChoice());
        QVERIFY(m_store->events().isEmpty());
    }

    void remindersAskPermissionThenReschedule_data()
    {
        QTest::addColumn<QList<int>>("reminders");
        QTest::addColumn<int>("requests");

        QTest::newRow("no reminders") << QList<int>() << 0;
        QTest::newRow("a reminder") << QList<int>{15} << 1;
    }

    void remindersAskPermissionThenReschedule()
    {
        QFETCH(QList<int>, reminders);
        EventEditor &editor = openNew(at(3, 20));
        editor.setTitle(u"Review"_qs);
        for (int minutes : reminders)
            editor.toggleReminder(minutes);
        editor.save();
        // Notification permission is asked once when the event has a reminder, and not at all
        // without one.
        QTEST(m_center->authorizationRequests, "requests");
        QFETCH(int, requests);
        // The rescheduler runs as often as permission was asked, and it receives the store's event
        // list.
        QCOMPARE(m_rescheduled.size(), requests);
        if (requests)
            QCOMPARE(m_rescheduled.constFirst(), m_store->events());
    }

    void changesTheStoreMadeMeanwhileSurvive()
    {
        // The event is pushed to Google while the editor is open.
        const CalendarEvent event = storedEvent(u"Standup"_qs, at(3, 14), at(3, 14, 9), at(3, 14, 9, 15));
        EventEditor &editor = openExisting(event);
        CalendarEvent pushed = event;
        pushed.googleEventId = u"g-1"_qs;
        pushed.isDirty = false;
        // Marks the event as pushed: it has a Google id and is no longer dirty.
        m_store->setEventAt(0, pushed);

        editor.setTitle(u"Daily standup"_qs);
        editor.save();
        // Saving keeps the Google id the store gained meanwhile and still applies the new title.
        QCOMPARE(stored(event.id).googleEventId, u"g-1"_qs);
        QCOMPARE(stored(event.id).title, u"Daily standup"_qs);

        // A pull changes the notes and the place while the editor is open: saving the new title
        // keeps them, and what the editor changed wins where both changed.
        EventEditor &again = openStored(event.id);
        CalendarEvent pulled = stored(event.id);
        pulled.notes = u"Agenda from Google"_qs;
        pulled.location = u"Room 4"_qs;
        pulled.title = u"Standup (moved)"_qs;
        // The title from the pull loses to the editor's title. Notes and location, which the
        // editor left alone, keep the pulled values.
        m_store->setEventAt(0, pulled);
        again.setTitle(u"Team standup"_qs);
        again.save();
        QCOMPARE(stored(event.id).title, u"Team standup"_qs);
        QCOMPARE(stored(event.id).notes, u"Agenda from Google"_qs);
        QCOMPARE(stored(event.id).location, u"Room 4"_qs);
        // The start, which the editor did not change, stays as stored.
        QCOMPARE(stored(event.id).startTime, at(3, 14, 9));

        // Deleting an event pushed meanwhile queues its Google deletion.
        const CalendarEvent other = storedEvent(u"Retro"_qs, at(3, 15), at(3, 15, 16), at(3, 15, 17));
        openExisting(other);
        CalendarEvent otherPushed = other;
        otherPushed.googleEventId = u"g-2"_qs;
        // Index 1, because other was appended after the first event.
        m_store->setEventAt(1, otherPushed);
        // editor is the same object, now showing other. Deleting it queues the Google id that
        // other gained after opening.
        editor.requestDelete();
        QCOMPARE(m_store->pendingDeletes(), QStringList{u"g-2"_qs});
    }
};

QTEST_GUILESS_MAIN(TestEventEditor)
#include "test_eventeditor.moc"
