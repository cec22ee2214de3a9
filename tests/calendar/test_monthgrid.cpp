/*
 * Tests the month-grid layout helpers: which days a month grid shows, the order of weekday
 * symbols, how a day cell's chip room is split between holidays, events and a "+N more" count, how
 * the body height is split between grid, day list and photo bar, and how day labels, week dates
 * and year cards are built. Each data-driven test pairs a _data slot, which adds one row per case,
 * with a slot that QFETCHes those columns. The helpers in the anonymous namespace build calendars
 * and numbered holidays and events that several tests share. All dates go through the fixture's
 * New York calendar, so its daylight-saving days show whether cells stay on midnights.
 */
#include "calendarfixture.h"
#include "monthgrid.h"
#include "yeargridmodel.h"

#include <QTest>

using namespace CalendarFixture;

namespace {

// Keeps New York's time zone and locale and changes only the first weekday; in these rows 1 means
// Sunday, 2 Monday and 7 Saturday.
Calendar withFirstWeekday(int firstWeekday)
{
    return Calendar(newYork().timeZone(), firstWeekday, newYork().locale());
}

// Names depend only on the index, so holidays(2) equals the first two entries of holidays(3);
// cellRoomIsSharedByHolidaysAndEvents relies on this when it compares against a freshly built
// list.
QList<Holiday> holidays(int count)
{
    QList<Holiday> list;
    for (int i = 0; i < count; ++i)
        list.append(Holiday{QStringLiteral("Holiday %1").arg(i)});
    return list;
}

// All events fall on 13 March 2024 and start one minute apart (9:00, 9:01, …), so each one has its
// own title and its own start.
QList<CalendarEvent> events(int count)
{
    QList<CalendarEvent> list;
    for (int i = 0; i < count; ++i)
        list.append(timedEvent(QStringLiteral("Event %1").arg(i), QDate(2024, 3, 13), QTime(9, i), QTime(10, 0)));
    return list;
}

}

class TestMonthGrid : public QObject
{
    Q_OBJECT

private slots:
    // firstCell and lastCell are the grid's corner dates, which spill into the neighbouring months
    // so that every row is a whole week. For example, March 2020 starts on a Sunday: with Sunday
    // first it fills 5 rows, from 1 March to 4 April, but with Monday first 1 March ends the first
    // row, so the grid starts on 24 February and needs 6 rows to reach 5 April.
    void monthWeeksCoverWholeWeeks_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QDate>("firstCell");
        QTest::addColumn<QDate>("lastCell");
        // February 2015 starts on a Sunday and has 28 days.
        QTest::newRow("4 rows, Sunday first") << QDate(2015, 2, 14) << 1 << 4 << QDate(2015, 2, 1) << QDate(2015, 2, 28);
        QTest::newRow("4 rows, Monday first") << QDate(2021, 2, 10) << 2 << 4 << QDate(2021, 2, 1) << QDate(2021, 2, 28);
        // 1 April 2024 is a Monday, so with Sunday first the grid starts on 31 March; 30 April is
        // a Tuesday, so the last row runs to 4 May. Passing the month's last day shows that any
        // date picks its month.
        QTest::newRow("5 rows into the next month") << QDate(2024, 4, 30) << 1 << 5 << QDate(2024, 3, 31) << QDate(2024, 5, 4);
        // August 2020 starts on a Saturday, the last weekday when Sunday comes first.
        QTest::newRow("6 rows, Sunday first") << QDate(2020, 8, 1) << 1 << 6 << QDate(2020, 7, 26) << QDate(2020, 9, 5);
        QTest::newRow("March 2020, Sunday first") << QDate(2020, 3, 31) << 1 << 5 << QDate(2020, 3, 1) << QDate(2020, 4, 4);
        QTest::newRow("March 2020, Monday first") << QDate(2020, 3, 31) << 2 << 6 << QDate(2020, 2, 24) << QDate(2020, 4, 5);
    }

    // The 15:30 input time checks that the time of day doesn't shift the grid, and the walk checks
    // that every cell is the start of the next consecutive date, seven to a row.
    void monthWeeksCoverWholeWeeks()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstWeekday);
        QFETCH(int, rows);
        QFETCH(QDate, firstCell);
        QFETCH(QDate, lastCell);
        const Calendar calendar = withFirstWeekday(firstWeekday);
        const auto weeks = monthWeeks(at(date, QTime(15, 30)), calendar);
        QCOMPARE(weeks.size(), rows);
        QCOMPARE(calendar.dateOf(weeks.first().first()), firstCell);
        QCOMPARE(calendar.dateOf(weeks.last().last()), lastCell);
        QDate expected = firstCell;
        for (const auto &week : weeks) {
            QCOMPARE(week.size(), 7);
            for (const Instant day : week) {
                QCOMPARE(day, calendar.startOfDay(expected));
                expected = expected.addDays(1);
            }
        }
    }

    void monthWeeksAreStartsOfDaysAcrossDaylightSaving()
    {
        // 10 March 2024 has 23 hours in New York; every cell must still be a midnight.
        const auto weeks = monthWeeks(at(QDate(2024, 3, 13)), newYork());
        // 1 March 2024 is a Friday, so with Sunday first the grid starts on 25 February and its
        // sixth row begins on 31 March.
        QCOMPARE(weeks.size(), 6);
        for (const auto &week : weeks) {
            for (const Instant day : week)
                QCOMPARE(newYork().timeOf(day), QTime(0, 0));
        }
    }

    // Each expected list is the Sunday-first list rotated so the first weekday leads. firstWeekday
    // n moves the first n−1 symbols to the end; for example, 2 gives Mon … Sat, Sun.
    void weekdaySymbolsStartAtTheFirstWeekday_data()
    {
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QStringList>("expected");
        const QStringList week = {u"Sun"_qs, u"Mon"_qs, u"Tue"_qs, u"Wed"_qs, u"Thu"_qs, u"Fri"_qs, u"Sat"_qs};
        QTest::newRow("Sunday") << 1 << week;
        QTest::newRow("Monday") << 2 << (week.mid(1) + week.mid(0, 1));
        QTest::newRow("Saturday") << 7 << (week.mid(6) + week.mid(0, 6));
    }

    // The first check establishes that the locale's short symbols start with Sunday, which the
    // rotations in the data rows assume.
    void weekdaySymbolsStartAtTheFirstWeekday()
    {
        QFETCH(int, firstWeekday);
        QFETCH(QStringList, expected);
        const QStringList symbols = shortWeekdaySymbols(newYork().locale());
        QCOMPARE(symbols.first(), u"Sun"_qs);
        QCOMPARE(orderedWeekdaySymbols(symbols, firstWeekday), expected);
        QCOMPARE(veryShortWeekdaySymbols(newYork().locale()).first(), u"S"_qs);
    }

    // The columns are the holidays and events offered, the number of lines available, how many of
    // each are shown, and the hidden count. In these rows holidays come first, no more than two
    // are shown, and hidden counts only events. For example, 2 holidays, 4 events and 3 lines give
    // 2 holidays, 1 event and 3 hidden.
    void cellRoomIsSharedByHolidaysAndEvents_data()
    {
        QTest::addColumn<int>("holidayCount");
        QTest::addColumn<int>("eventCount");
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<int>("holidaysShown");
        QTest::addColumn<int>("eventsShown");
        QTest::addColumn<int>("hidden");
        QTest::newRow("two holidays, four events") << 2 << 4 << 3 << 2 << 1 << 3;
        QTest::newRow("three holidays") << 3 << 0 << 3 << 2 << 0 << 0;
        QTest::newRow("three events fit") << 0 << 3 << 3 << 0 << 3 << 0;
        QTest::newRow("nothing") << 0 << 0 << 3 << 0 << 0 << 0;
        QTest::newRow("week cell, thirteen events") << 0 << 13 << 12 << 0 << 12 << 1;
        QTest::newRow("week cell with holidays") << 2 << 13 << 12 << 2 << 10 << 3;
    }

    void cellRoomIsSharedByHolidaysAndEvents()
    {
        QFETCH(int, holidayCount);
        QFETCH(int, eventCount);
        QFETCH(int, maxItems);
        QFETCH(int, holidaysShown);
        QFETCH(int, eventsShown);
        QFETCH(int, hidden);
        const auto dayEvents = events(eventCount);
        const DayCellContent content = dayCellContent(holidays(holidayCount), dayEvents, maxItems);
        QCOMPARE(content.holidays, holidays(holidaysShown));
        // The shown events must be a prefix of the input list, in its order.
        QCOMPARE(content.events, dayEvents.mid(0, eventsShown));
        QCOMPARE(content.hidden, hidden);
    }

    void aCrampedCellShowsFewerLinesButCountsEveryHiddenEvent()
    {
        const ChipMetrics metrics{15, 12, 2};
        const auto dayEvents = events(4);
        // Room for three chips and nothing else: the "+1 more" line would not fit, so one chip
        // gives way to it.
        const DayCellContent three = fittingDayCellContent({}, dayEvents, 3, 3 * 15 + 2 * 2, metrics);
        QCOMPARE(three.events.size(), 2);
        QCOMPARE(three.hidden, 2);
        // Plenty of room: the usual three lines.
        QCOMPARE(fittingDayCellContent(holidays(2), dayEvents, 3, 1000, metrics), dayCellContent(holidays(2), dayEvents, 3));
        // Only the count fits.
        const DayCellContent countOnly = fittingDayCellContent(holidays(1), dayEvents, 3, 12, metrics);
        QVERIFY(countOnly.holidays.isEmpty());
        QVERIFY(countOnly.events.isEmpty());
        QCOMPARE(countOnly.hidden, 4);
        // Not even the count fits: an empty chip column.
        QCOMPARE(fittingDayCellContent({}, dayEvents, 3, 5, metrics), DayCellContent{});
    }

    // The columns are: body height, the month shown, the day-list height the user chose, the
    // number of events on the cell, and the expected photo-bar style, day-list height, chips shown
    // and hidden count. In the first row, 801 − 236 − 110 leaves 455 for a six-row grid. In the
    // 900x640 rows with six weeks, the list falls to its 108 minimum; with five weeks and seven
    // events it stays at 143, and 541 − 143 − 44 leaves 354 for the grid.
    void windowSizesShareTheHeightWithTheEvents_data()
    {
        // Heights measured in the window: chips 14, count 11, weekday header 26, the day list's
        // header and one row 108, with three rows 236; the toolbar, navigation bar and divider
        // take 99 of the height. The list keeps three rows from 800 high on, the cells giving up
        // chip lines first; the photo bar shows at every height, compact below about 950.
        QTest::addColumn<double>("bodyHeight");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<double>("dayListChosen");
        QTest::addColumn<int>("eventCount");
        QTest::addColumn<bool>("compactBar");
        QTest::addColumn<double>("dayList");
        QTest::addColumn<int>("chips");
        QTest::addColumn<int>("hidden");
        const QDate sixWeeks(2024, 3, 1);
        const QDate fiveWeeks(2024, 4, 1);
        QTest::newRow("1400x900, six weeks, three events") << 801.0 << sixWeeks << 236.0 << 3 << false << 236.0 << 1 << 2;
        QTest::newRow("1400x900, six weeks, five events") << 801.0 << sixWeeks << 236.0 << 5 << false << 236.0 << 1 << 4;
        QTest::newRow("1400x900, five weeks, four events") << 801.0 << fiveWeeks << 236.0 << 4 << false << 236.0 << 1 << 3;
        QTest::newRow("1400x900, list dragged smaller") << 801.0 << fiveWeeks << 120.0 << 4 << false << 120.0 << 3 << 1;
        QTest::newRow("1400x1100, five weeks") << 1001.0 << fiveWeeks << 236.0 << 4 << false << 236.0 << 3 << 1;
        QTest::newRow("1200x800, six weeks, three events") << 701.0 << sixWeeks << 236.0 << 3 << true << 236.0 << 1 << 2;
        QTest::newRow("1200x800, five weeks, four events") << 701.0 << fiveWeeks << 236.0 << 4 << true << 236.0 << 1 << 3;
        QTest::newRow("900x640, six weeks, three events") << 541.0 << sixWeeks << 236.0 << 3 << true << 108.0 << 0 << 3;
        QTest::newRow("900x640, five weeks, seven events") << 541.0 << fiveWeeks << 236.0 << 7 << true << 143.0 << 1 << 6;
        QTest::newRow("900x640, one event") << 541.0 << sixWeeks << 236.0 << 1 << true << 108.0 << 1 << 0;
    }

    // The row count comes from monthWeeks, so the split is computed for the same number of rows
    // the grid draws. The checks require that the three heights add up to the body, that the label
    // stays at least 28, and that shown plus hidden events account for every event.
    void windowSizesShareTheHeightWithTheEvents()
    {
        QFETCH(double, bodyHeight);
        QFETCH(QDate, month);
        QFETCH(double, dayListChosen);
        QFETCH(int, eventCount);
        GridMetrics metrics;
        metrics.chips = ChipMetrics{14, 11, 2};
        metrics.headerHeight = 26;
        metrics.dayListMinimum = 108;
        metrics.dayListThreeRows = 236;
        metrics.photoBarHeight = 110;
        metrics.compactPhotoBarHeight = 44;
        const int rows = int(monthWeeks(at(month), newYork()).size());
        const GridSplit split = splitGridAndList(bodyHeight, rows, 3, dayListChosen, true, metrics);
        // No row expects the photo bar to be hidden; only its style and height change.
        QVERIFY(split.photoBarShown);
        QTEST(split.photoBarCompact, "compactBar");
        QCOMPARE(split.photoBarHeight, split.photoBarCompact ? 44.0 : 110.0);
        QTEST(split.dayListHeight, "dayList");
        QCOMPARE(split.gridHeight + split.dayListHeight + split.photoBarHeight, bodyHeight);

        const double cell = cellHeightIn(split.gridHeight, rows, metrics.headerHeight);
        const double label = dayLabelHeight(cell, metrics.chips);
        QVERIFY2(label >= 28, "the day number keeps a readable capsule");
        const auto dayEvents = events(eventCount);
        const DayCellContent content =
                fittingDayCellContent({}, dayEvents, 3, chipColumnHeight(cell, label), metrics.chips);
        QTEST(int(content.events.size()), "chips");
        QTEST(content.hidden, "hidden");
        QCOMPARE(content.events.size() + content.hidden, dayEvents.size());
    }

    // In every row, chipColumn equals cellHeight − label − 9 (paddings 6 and spacing 3, as in
    // largeTextMakesTallerCells), floored at zero. For example, 70 − 32 − 9 = 29, exactly one chip
    // and the count, so the label shrinks from 36 to keep that room. At 20, the label takes the
    // cell minus the paddings, 14, and leaves no chip column.
    void labelGivesWayToOneChipLineAndTheCount_data()
    {
        QTest::addColumn<bool>("largeText");
        QTest::addColumn<double>("cellHeight");
        QTest::addColumn<double>("label");
        QTest::addColumn<double>("chipColumn");
        // Chips 15, count 12, spacing 2: one chip and the count need 29 points.
        QTest::newRow("roomy") << false << 120.0 << 36.0 << 75.0;
        QTest::newRow("just enough for the full label") << false << 74.0 << 36.0 << 29.0;
        QTest::newRow("shrinks") << false << 70.0 << 32.0 << 29.0;
        QTest::newRow("compact label") << false << 50.0 << 28.0 << 13.0;
        QTest::newRow("lower than the label") << false << 20.0 << 14.0 << 0.0;
        // Text at 200 %: chips 30, count 24, a label line 40 high; the label keeps its text
        // whole (44 at full size, 40 compact) and one chip and the count need 56 points.
        QTest::newRow("large text, roomy") << true << 160.0 << 44.0 << 107.0;
        QTest::newRow("large text, shrinks") << true << 108.0 << 43.0 << 56.0;
        QTest::newRow("large text, compact label") << true << 80.0 << 40.0 << 31.0;
    }

    // The fourth ChipMetrics field is the label text height, 20 or 40 here.
    void labelGivesWayToOneChipLineAndTheCount()
    {
        QFETCH(bool, largeText);
        QFETCH(double, cellHeight);
        QFETCH(double, label);
        QFETCH(double, chipColumn);
        // A label text of 20 fits both the full and the compact capsule.
        const ChipMetrics metrics = largeText ? ChipMetrics{30, 24, 2, 40} : ChipMetrics{15, 12, 2, 20};
        QCOMPARE(dayLabelHeight(cellHeight, metrics), label);
        QCOMPARE(chipColumnHeight(cellHeight, label), chipColumn);
    }

    void largeTextMakesTallerCells()
    {
        GridMetrics metrics;
        metrics.chips = ChipMetrics{30, 24, 2, 40};
        metrics.headerHeight = 40;
        // Paddings 6, the full label 44, spacing 3, two chip lines 64 and the count 24.
        QCOMPARE(cellHeightFor(2, metrics.chips), 141.0);
        // One row of the compact label 40, one chip line and the count.
        QCOMPARE(smallestGridHeight(1, metrics), 40 + 6 + 40 + 3 + 30 + 2 + 24.0);
    }

    // moreText(0) is empty, so no count line is drawn when nothing is hidden. The label adds the
    // month abbreviation only on the first day of a month.
    void moreLineAndLabels()
    {
        QCOMPARE(moreText(3), u"+3 more"_qs);
        QCOMPARE(moreText(0), QString());
        QCOMPARE(dayLabelText(at(QDate(2024, 3, 1)), newYork()), u"Mar 1"_qs);
        QCOMPARE(dayLabelText(at(QDate(2024, 4, 1)), newYork()), u"Apr 1"_qs);
        QCOMPARE(dayLabelText(at(QDate(2024, 3, 13)), newYork()), u"13"_qs);
    }

    // The three flags are read in order (selected, today, in month), and the first one that is
    // true decides the style; with none true the day is outside the month.
    void labelStyleTakesTheFirstCaseThatApplies()
    {
        QCOMPARE(dayLabelStyle(true, true, false), DayLabelStyle::Selected);
        QCOMPARE(dayLabelStyle(false, true, false), DayLabelStyle::Today);
        QCOMPARE(dayLabelStyle(false, false, true), DayLabelStyle::InMonth);
        QCOMPARE(dayLabelStyle(false, false, false), DayLabelStyle::OutsideMonth);
    }

    void weekDatesStartOnTheFirstWeekday()
    {
        // New York's calendar puts Sunday first, so the week of Sunday 10 March, a 23-hour day,
        // starts on that Sunday itself.
        const auto sundayFirst = weekDates(at(QDate(2024, 3, 10), QTime(12, 0)), newYork());
        QCOMPARE(sundayFirst.size(), 7);
        QCOMPARE(newYork().dateOf(sundayFirst.first()), QDate(2024, 3, 10));
        // With Monday first, the week of a Sunday ends on that Sunday.
        const Calendar mondayFirst = withFirstWeekday(2);
        const auto week = weekDates(at(QDate(2024, 3, 10)), mondayFirst);
        QCOMPARE(mondayFirst.dateOf(week.first()), QDate(2024, 3, 4));
        QCOMPARE(mondayFirst.dateOf(week.last()), QDate(2024, 3, 10));
    }

    // In each row, first is the week's first weekday on or before date. For example, Tuesday 31
    // December 2024 with Monday first gives 30 December, and Saturday 4 January 2025 with Sunday
    // first gives 29 December 2024. The last two weeks hold the 23-hour 10 March and the 25-hour 3
    // November.
    void weekDatesCrossMonthAndYearBoundaries_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QDate>("first");
        QTest::newRow("into March, Sunday first") << QDate(2024, 2, 28) << 1 << QDate(2024, 2, 25);
        QTest::newRow("into March, Monday first") << QDate(2024, 3, 2) << 2 << QDate(2024, 2, 26);
        QTest::newRow("into the new year") << QDate(2024, 12, 31) << 2 << QDate(2024, 12, 30);
        QTest::newRow("from the old year") << QDate(2025, 1, 4) << 1 << QDate(2024, 12, 29);
        QTest::newRow("23-hour day inside") << QDate(2024, 3, 12) << 1 << QDate(2024, 3, 10);
        QTest::newRow("25-hour day inside") << QDate(2024, 11, 3) << 7 << QDate(2024, 11, 2);
    }

    // Seven consecutive days, each at the start of its day, from the week's first weekday.
    void weekDatesCrossMonthAndYearBoundaries()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstWeekday);
        QFETCH(QDate, first);
        const Calendar calendar = withFirstWeekday(firstWeekday);
        // At 23:30, a day of the wrong length in the arithmetic would push the result to the next
        // date; checking both dateOf and startOfDay catches that.
        const QList<Instant> week = weekDates(at(date, QTime(23, 30)), calendar);
        QCOMPARE(week.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(calendar.dateOf(week.at(i)), first.addDays(i));
            QCOMPARE(week.at(i), calendar.startOfDay(first.addDays(i)));
        }
    }

    // Any date of a year gives the twelve firsts of that year's months, January to December.
    void yearCardsAreJanuaryToDecemberOfTheYear()
    {
        // The fallback lies in another year, so twelve starts in 2025 show that the year came from
        // the given date.
        const Instant fallback = at(QDate(2000, 1, 1));
        for (const Instant date : {at(QDate(2025, 1, 1)), at(QDate(2025, 6, 15), QTime(12, 0)),
                                   at(QDate(2025, 12, 31), QTime(23, 59))}) {
            const QList<Instant> starts = yearMonthStarts(date, newYork(), fallback);
            QCOMPARE(starts.size(), 12);
            for (int month = 1; month <= 12; ++month)
                QCOMPARE(starts.at(month - 1), newYork().startOfDay(QDate(2025, month, 1)));
        }
        // The places of every card are the month grid's weeks, for either first weekday.
        for (const int firstWeekday : {1, 2}) {
            const Calendar calendar = withFirstWeekday(firstWeekday);
            for (int month = 1; month <= 12; ++month) {
                QList<QDate> weeks;
                for (const QList<Instant> &week : monthWeeks(calendar.startOfDay(QDate(2024, month, 1)), calendar)) {
                    for (const Instant day : week)
                        weeks.append(calendar.dateOf(day));
                }
                // monthPlaces builds from a plain date and a first weekday the same cells that
                // monthWeeks gives when flattened, for every month of 2024.
                QCOMPARE(monthPlaces(QDate(2024, month, 1), firstWeekday), weeks);
            }
        }
        // Today wins over an event count, and a count of zero gives no mark.
        QCOMPARE(yearDayMark(true, 3), YearDayMark::Today);
        QCOMPARE(yearDayMark(false, 1), YearDayMark::Events);
        QCOMPARE(yearDayMark(false, 0), YearDayMark::None);
    }
};

// Runs the test slots without a GUI application; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMonthGrid)
#include "test_monthgrid.moc"
