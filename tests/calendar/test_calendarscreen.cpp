/*
 * Exercises CalendarScreen through Qt Test slots, against a one-event Store and a FixedClock
 * pinned to kNow, so "today" and every default selection are 13 March 2024 at 10:00. The clock
 * becomes the shared clock once for the whole run. init and cleanup build and tear down a fresh
 * store and screen around each test function, so no selection, mode or preference carries over
 * from one test to the next. The screen reads the store through the pointer given to setStore, so
 * preferences written through m_store reach it directly. Signal spies check which changes are
 * announced, and data-driven slots cover keys, steps, modes and layout widths.
 */
#include "calendardata.h"
#include "calendarfixture.h"
#include "calendarscreen.h"
#include "clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalendarFixture;

namespace {
// Every expected default selection, new-event date and title below is measured against this
// instant.
const Instant kNow = at(QDate(2024, 3, 13), QTime(10, 0));
}

class TestCalendarScreen : public QObject
{
    Q_OBJECT

    FixedClock m_clock{kNow};
    std::unique_ptr<Store> m_store;
    std::unique_ptr<CalendarScreen> m_screen;

private slots:
    // The shared clock points at a member of this object, so cleanupTestCase must reset it to null
    // before the object goes away.
    void initTestCase() { Clock::setShared(&m_clock); }
    void cleanupTestCase() { Clock::setShared(nullptr); }

    void init()
    {
        // One 9:00–9:15 event on the same day as kNow gives edit a stored id to open.
        m_store = std::make_unique<Store>(QList{timedEvent(u"Standup"_qs, QDate(2024, 3, 13), QTime(9, 0), QTime(9, 15))});
        m_screen = std::make_unique<CalendarScreen>();
        // setStore takes a raw pointer into m_store, which is why cleanup destroys the screen
        // first.
        m_screen->setStore(&m_store->store);
    }

    void cleanup()
    {
        // The screen is reset before the store, so it never holds a pointer to a store that is
        // already gone.
        m_screen.reset();
        m_store.reset();
    }

    void modesAreListedByTheirLabels()
    {
        // Labels come in Mode order, and each label maps back to its own mode through
        // modeFromLabel.
        QCOMPARE(m_screen->modeLabels(), (QStringList{u"Day"_qs, u"Week"_qs, u"Month"_qs, u"Year"_qs}));
        for (const Mode mode : allModes())
            QCOMPARE(modeFromLabel(modeLabel(mode)), mode);
        // The lookup is case-sensitive: lower-case "month" gives an empty result.
        QVERIFY(!modeFromLabel(u"month"_qs));
        // Shortcuts count from one, so index 2, the third mode, is Ctrl+3.
        QCOMPARE(m_screen->modeShortcut(2), u"Ctrl+3"_qs);
        QVERIFY(m_screen->chooseModeByKey(Qt::Key_1, Qt::ControlModifier));
        QCOMPARE(m_screen->mode(), Mode::Day);
        QVERIFY(m_screen->chooseModeByKey(Qt::Key_4, Qt::ControlModifier));
        QCOMPARE(m_screen->mode(), Mode::Year);
        // Only Ctrl on its own with the digits 1 to 4 picks a mode; the three rejected keys leave
        // Year in place.
        QVERIFY(!m_screen->chooseModeByKey(Qt::Key_5, Qt::ControlModifier));
        QVERIFY(!m_screen->chooseModeByKey(Qt::Key_2, Qt::NoModifier));
        QVERIFY(!m_screen->chooseModeByKey(Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(m_screen->mode(), Mode::Year);
    }

    // Each row starts from 10 April in Month mode. monthAfter is the selected month after the key,
    // so 4 means the selection did not move. Page keys step one month, T and Ctrl+T return to
    // today in March, and keys marked "not ours" report false and change nothing.
    void keysLeftByTheFocusedControlReachTheShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("monthAfter");   // of the selected date, starting in April
        QTest::addColumn<bool>("newEvent");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("shortcuts");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << true << 5 << false << false << false;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << true << 3 << false << false << false;
        QTest::newRow("Ctrl+Page Down is not ours") << int(Qt::Key_PageDown) << ctrl << false << 4 << false << false << false;
        QTest::newRow("T") << int(Qt::Key_T) << none << true << 3 << false << false << false;
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << ctrl << true << 3 << false << false << false;
        QTest::newRow("Shift+T is not ours") << int(Qt::Key_T) << shift << false << 4 << false << false << false;
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << true << 4 << true << false << false;
        QTest::newRow("N alone is not ours") << int(Qt::Key_N) << none << false << 4 << false << false << false;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << true << 4 << false << true << false;
        QTest::newRow("F1") << int(Qt::Key_F1) << none << true << 4 << false << false << true;
        QTest::newRow("Ctrl+?") << int(Qt::Key_Question) << (ctrl | shift) << true << 4 << false << false << true;
        QTest::newRow("Ctrl+Shift+/") << int(Qt::Key_Slash) << (ctrl | shift) << true << 4 << false << false << true;
        QTest::newRow("Ctrl+/ is not ours") << int(Qt::Key_Slash) << ctrl << false << 4 << false << false << false;
        QTest::newRow("Return is not ours") << int(Qt::Key_Return) << none << false << 4 << false << false << false;
    }

    void keysLeftByTheFocusedControlReachTheShortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // The spies are attached before the key is sent, so any signal emitted inside handleKey is
        // counted.
        QSignalSpy quit(m_screen.get(), &CalendarScreen::quitRequested);
        QSignalSpy shortcuts(m_screen.get(), &CalendarScreen::shortcutsRequested);
        // Starting in April makes a jump back to today show as month 3.
        m_screen->select(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
        QTEST(m_screen->handleKey(key, modifiers), "handled");
        QTEST(m_screen->selectedDate().date().month(), "monthAfter");
        QTEST(m_screen->hasNewDay(), "newEvent");
        QTEST(!quit.isEmpty(), "quit");
        QTEST(!shortcuts.isEmpty(), "shortcuts");
        // No key in the table switches the mode.
        QCOMPARE(m_screen->mode(), Mode::Month);
    }

    // shortcuts() is static and returns QVariant maps; only the "keys" text of each map is
    // checked.
    void everyShortcutIsListed()
    {
        QStringList keys;
        for (const QVariant &entry : CalendarScreen::shortcuts())
            keys << entry.toMap().value(u"keys"_qs).toString();
        for (const QString &expected : {u"Page Up"_qs, u"Page Down"_qs, u"T or Ctrl+T"_qs, u"Ctrl+N"_qs, u"Ctrl+Q"_qs,
                                        u"Delete"_qs, u"F1 or Ctrl+?"_qs, u"F9"_qs, u"Ctrl+1"_qs, u"Ctrl+4"_qs,
                                        u"Alt+Arrow keys"_qs, u"Ctrl+Z, Ctrl+Shift+Z"_qs})
            QVERIFY2(keys.contains(expected), qPrintable(expected));
        // Each tooltip joins the mode label with its Ctrl shortcut in parentheses.
        QCOMPARE(m_screen->modeToolTips(),
                 (QStringList{u"Day (Ctrl+1)"_qs, u"Week (Ctrl+2)"_qs, u"Month (Ctrl+3)"_qs, u"Year (Ctrl+4)"_qs}));
    }

    void dayListHeightIsRememberedAndShared()
    {
        // The layout inputs are set before the selection, so the first dayListHeight already
        // reflects them.
        m_screen->setChipHeight(14);
        m_screen->setMoreLineHeight(11);
        m_screen->setGridHeaderHeight(26);
        m_screen->setDayListMinimumHeight(108);
        m_screen->setBodyHeight(900); // a window 999 high
        m_screen->select(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
        QVERIFY(m_screen->photoBarShown());
        // With no height chosen yet, the list starts at 230 in April.
        QCOMPARE(m_screen->dayListHeight(), 230.0);
        QSignalSpy layout(m_screen.get(), &CalendarScreen::layoutChanged);
        // 180.4 is shown and stored as 180: the choice is rounded and written to the preferences
        // at once, with a layout announcement.
        m_screen->chooseDayListHeight(180.4);
        QCOMPARE(m_screen->dayListHeight(), 180.0);
        QCOMPARE(m_store->preferences.integer(u"dayloom.dayListHeight"_qs), 180);
        QVERIFY(!layout.isEmpty());
        // Never below the list's minimum; a new screen on the same preferences keeps the choice.
        m_screen->chooseDayListHeight(20);
        // 20 is raised to the 108 minimum set above.
        QCOMPARE(m_screen->dayListHeight(), 108.0);
        CalendarScreen another;
        another.setStore(&m_store->store);
        // A second screen on the same store reads 108 back as its preferred height.
        QCOMPARE(another.dayListPreferredHeight(), 108.0);
        // Six weeks need more of the height: the list gives way before the cells lose lines.
        m_screen->chooseDayListHeight(230);
        m_screen->select(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        // March needs six week rows here: 26 + 6 × 104 + 5 × 2 = 660, so the list gets 900 − 110 −
        // 660 = 130, less than the 230 just chosen.
        QCOMPARE(m_screen->dayListHeight(), 900 - 110 - (26 + 6 * 104 + 5 * 2.0));
    }

    // Before any call, the screen is in Month mode on kNow, with no editor open and no new-event
    // request.
    void startsInMonthModeOnTodayWithNothingOpen()
    {
        QCOMPARE(m_screen->mode(), Mode::Month);
        QCOMPARE(m_screen->selected(), kNow);
        QVERIFY(!m_screen->isEditing());
        QVERIFY(!m_screen->hasNewDay());
    }

    void stepMovesOneUnitOfTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDateTime>("expected");
        // Builds the QDateTime of a day at 9:00 through the fixture's at(), so the rows compare
        // wall-clock times.
        const auto local = [](QDate date, QTime time = QTime(9, 0)) { return at(date, time).toDateTime(); };
        // 31 January plus a month clamps to 29 February in the leap year 2024, and to 28 February
        // in 2023.
        QTest::newRow("month clamps to the last day") << int(Mode::Month) << local(QDate(2024, 1, 31)) << 1 << local(QDate(2024, 2, 29));
        QTest::newRow("month in a common year") << int(Mode::Month) << local(QDate(2023, 1, 31)) << 1 << local(QDate(2023, 2, 28));
        QTest::newRow("month back") << int(Mode::Month) << local(QDate(2024, 3, 31)) << -1 << local(QDate(2024, 2, 29));
        QTest::newRow("week") << int(Mode::Week) << local(QDate(2024, 3, 13)) << 1 << local(QDate(2024, 3, 20));
        // The expected value keeps 9:00 on the clock from one day to the next across the
        // daylight-saving change.
        QTest::newRow("day across daylight saving") << int(Mode::Day) << local(QDate(2024, 3, 9)) << 1 << local(QDate(2024, 3, 10));
        // 29 February plus a year lands on 28 February 2025.
        QTest::newRow("year from 29 February") << int(Mode::Year) << local(QDate(2024, 2, 29)) << 1 << local(QDate(2025, 2, 28));
    }

    void stepMovesOneUnitOfTheMode()
    {
        QFETCH(int, mode);
        QFETCH(QDateTime, from);
        QFETCH(int, n);
        QFETCH(QDateTime, expected);
        m_screen->setMode(Mode(mode));
        m_screen->select(from);
        m_screen->step(n);
        QCOMPARE(m_screen->selectedDate(), expected);
        // Stepping never changes the mode.
        QCOMPARE(m_screen->mode(), Mode(mode));
    }

    void openingADayOrMonthSelectsItAndSwitchesMode()
    {
        QSignalSpy selected(m_screen.get(), &CalendarScreen::selectedDateChanged);
        QSignalSpy modes(m_screen.get(), &CalendarScreen::modeChanged);
        const QDateTime day = at(QDate(2024, 3, 20)).toDateTime();
        m_screen->openDay(day);
        QCOMPARE(m_screen->selectedDate(), day);
        QCOMPARE(m_screen->mode(), Mode::Day);
        // openDay sets both the date and the mode, and announces each of them once.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(modes.count(), 1);
        m_screen->select(day); // no change, no announcement
        QCOMPARE(selected.count(), 1);
        // This is the second mode change; openMonth below makes the third.
        m_screen->setMode(Mode::Week); // the selection survives mode changes
        QCOMPARE(m_screen->selectedDate(), day);
        m_screen->openMonth(at(QDate(2024, 5, 1)).toDateTime());
        QCOMPARE(m_screen->mode(), Mode::Month);
        QCOMPARE(m_screen->currentModeLabel(), u"Month"_qs);
        // Three mode changes in all: Day, Week, then Month.
        QCOMPARE(modes.count(), 3);
    }

    void eachModeShowsItsOwnParts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("timeline");
        QTest::addColumn<bool>("photoBar");
        QTest::addColumn<bool>("dayList");
        QTest::addColumn<bool>("weekHours");
        // weekHours only matters in Week mode: with hours the week shows neither timeline nor day
        // list, and without them it shows the day list.
        QTest::newRow("Day") << int(Mode::Day) << true << false << false << true;
        QTest::newRow("Week hours") << int(Mode::Week) << false << false << false << true;
        QTest::newRow("Week days") << int(Mode::Week) << false << false << true << false;
        QTest::newRow("Month") << int(Mode::Month) << false << true << true << false;
        QTest::newRow("Year") << int(Mode::Year) << false << false << false << false;
    }

    void eachModeShowsItsOwnParts()
    {
        QFETCH(int, mode);
        QFETCH(bool, timeline);
        QFETCH(bool, photoBar);
        QFETCH(bool, dayList);
        QFETCH(bool, weekHours);
        m_screen->setWeekShowsHours(weekHours);
        m_screen->setModeIndex(mode);
        QCOMPARE(m_screen->showsTimeline(), timeline);
        QCOMPARE(m_screen->showsPhotoBar(), photoBar);
        QCOMPARE(m_screen->showsDayList(), dayList);
    }

    void eachNewEventRequestIsDistinct()
    {
        QSignalSpy spy(m_screen.get(), &CalendarScreen::newDayChanged);
        m_screen->requestNewEvent();
        // newDay() is dereferenced only after a request, when it holds a value.
        const NewDay first = *m_screen->newDay();
        m_screen->requestNewEvent();
        const NewDay second = *m_screen->newDay();
        QCOMPARE(spy.count(), 2);
        // Two requests with the same date still differ by id, and each emits newDayChanged.
        QVERIFY(first.id != second.id);
        // Both requests take kNow, the fixed clock's instant, as their date.
        QCOMPARE(first.date, kNow);
        QCOMPARE(second.date, kNow);
        m_screen->clearNewDay();
        QVERIFY(!m_screen->hasNewDay());
    }

    void editOpensTheStoredEventAndClearsOnClose()
    {
        QSignalSpy spy(m_screen.get(), &CalendarScreen::editingEventChanged);
        // An unknown id leaves the screen not editing.
        m_screen->edit(u"unknown"_qs);
        QVERIFY(!m_screen->isEditing());
        const CalendarEvent stored = m_store->store.events().first();
        m_screen->edit(stored.id);
        QCOMPARE(m_screen->editingEvent(), stored);
        QCOMPARE(m_screen->editingEventStart(), stored.startTime.toDateTime());
        // Opening the 9:00 event leaves the selection on kNow at 10:00.
        QCOMPARE(m_screen->selected(), kNow); // editing does not move the selection
        m_screen->clearEditingEvent();
        // A second clear is allowed; across the four calls only two editingEventChanged signals
        // are counted.
        m_screen->clearEditingEvent();
        QVERIFY(!m_screen->isEditing());
        QCOMPARE(spy.count(), 2);
    }

    void titleShowsMonthAndYearOrTheYearAlone()
    {
        // In Month mode the title is the month name, and the year comes separately with a leading
        // space.
        QCOMPARE(m_screen->title(), u"March"_qs);
        QCOMPARE(m_screen->titleYear(), u" 2024"_qs);
        m_screen->setMode(Mode::Week);
        QCOMPARE(m_screen->title(), u"March"_qs);
        // In Year mode the title is the year itself and titleYear is empty.
        m_screen->setMode(Mode::Year);
        m_screen->select(at(QDate(2031, 7, 4)).toDateTime());
        QCOMPARE(m_screen->title(), u"2031"_qs);
        QCOMPARE(m_screen->titleYear(), QString());
        // goToToday returns to the fixed clock's instant and updates the title to match.
        m_screen->goToToday();
        QCOMPARE(m_screen->selected(), kNow);
        QCOMPARE(m_screen->title(), u"2024"_qs);
    }

    void arrowKeysMoveTheSelectionByDays()
    {
        // Seven days back from 13 March lands on 6 March, then one day forward on 7 March.
        m_screen->moveSelection(-7);
        QCOMPARE(m_store->store.calendar().dateOf(m_screen->selected()), QDate(2024, 3, 6));
        m_screen->moveSelection(1);
        QCOMPARE(m_store->store.calendar().dateOf(m_screen->selected()), QDate(2024, 3, 7));
    }

    void layoutRules_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("preference");
        QTest::addColumn<bool>("panels");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("centre");
        // Panels appear from 1150 points wide when the preference is on, and the centre is then
        // the row less 538 (612 at 1150). Without panels the centre is the width capped at 1100.
        // The row itself is capped at 1700, which gives 1700 − 538 = 1162.
        QTest::newRow("1150 shows panels") << 1150.0 << true << true << 1150.0 << 1150.0 - 230 - 260 - 48;
        QTest::newRow("1149 does not") << 1149.0 << true << false << 1149.0 << 1100.0;
        QTest::newRow("preference off") << 1600.0 << false << false << 1600.0 << 1100.0;
        QTest::newRow("narrow window") << 900.0 << true << false << 900.0 << 900.0;
        QTest::newRow("row stops at 1700") << 2400.0 << true << true << 1700.0 << 1700.0 - 538;
    }

    void layoutRules()
    {
        QFETCH(double, width);
        QFETCH(bool, preference);
        QFETCH(bool, panels);
        QFETCH(double, row);
        QFETCH(double, centre);
        // The preference is written before the width, so the layout is worked out from both.
        m_store->preferences.setBool(CalendarPreferences::showSidePanelsKey, preference);
        m_screen->setViewWidth(width);
        QCOMPARE(m_screen->sidePanelsShown(), panels);
        QCOMPARE(m_screen->rowWidth(), row);
        QCOMPARE(m_screen->centreWidth(), centre);
    }

    void showFlagsReadMissingKeysAsOnAndAnnounceChanges()
    {
        // Show flags read as on while their preference keys have never been set.
        QVERIFY(m_screen->showHolidays() && m_screen->showSidePanels() && m_screen->showGoogle() && m_screen->showLocal());
        m_screen->setViewWidth(1300);
        QSignalSpy flags(m_screen.get(), &CalendarScreen::showFlagsChanged);
        QSignalSpy layout(m_screen.get(), &CalendarScreen::layoutChanged);
        // At 1300 wide, switching off the side panels changes both the flags and the layout.
        m_store->preferences.setBool(CalendarPreferences::showSidePanelsKey, false);
        QCOMPARE(flags.count(), 1);
        QCOMPARE(layout.count(), 1);
        QVERIFY(!m_screen->sidePanelsShown());
        // The local-events preference announces only the flags; the layout count stays at one.
        m_store->preferences.setBool(CalendarPreferences::showLocalEventsKey, false);
        QVERIFY(!m_screen->showLocal());
        QCOMPARE(flags.count(), 2);
        QCOMPARE(layout.count(), 1);
        // A key outside the show flags announces nothing.
        m_store->preferences.setBool(u"dayloom.somethingElse"_qs, false);
        QCOMPARE(flags.count(), 2);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestCalendarScreen)
#include "test_calendarscreen.moc"
