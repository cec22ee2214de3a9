/*
 * Checks the day timeline's layout functions. placeTimedEvents turns a day's events into
 * elapsed-minute spans with overlap columns, and blockGeometry turns each placed event into a
 * rectangle. Smaller helpers cover hour labels, tapped hour slots, swipe direction, the first
 * scroll hour and the current-time line. Every case runs in the New York zone through the
 * fixture's at() and newYork(). describe flattens placements into strings, so each row compares a
 * whole layout at once.
 */
#include "calendarfixture.h"
#include "calendarformat.h"
#include "daytimeline.h"

#include <QTest>

using namespace CalendarFixture;

namespace {

// 13 March 2024 comes three days after the spring clock change, so its elapsed minutes match the
// wall clock: 9:00 is 540.
const QDate kDay(2024, 3, 13);

// "title startMinutes endMinutes column/columns" for each placed event, in layout order.
QStringList describe(const QList<Placed> &placed)
{
    // Lines keep the order placeTimedEvents returns, so the rows also check the sorting.
    QStringList lines;
    for (const Placed &p : placed)
        lines << QStringLiteral("%1 %2 %3 %4/%5").arg(p.event.title).arg(p.startMinutes).arg(p.endMinutes).arg(p.column).arg(p.columns);
    return lines;
}

CalendarEvent onDay(const QString &title, QTime start, QTime end)
{
    return timedEvent(title, kDay, start, end);
}

}

class TestDayTimeline : public QObject
{
    Q_OBJECT

private slots:
    void placeTimedEvents_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QList<CalendarEvent>>("events");
        QTest::addColumn<QStringList>("expected");
        const QTime t9(9, 0), t930(9, 30), t10(10, 0), t1030(10, 30), t11(11, 0);

        // A and B overlap, so they form one cluster of two columns.
        QTest::newRow("A/B overlap") << kDay << QList{onDay(u"A"_qs, t9, t10), onDay(u"B"_qs, t930, t1030)}
                                     << QStringList{u"A 540 600 0/2"_qs, u"B 570 630 1/2"_qs};
        // C starts as A ends and reuses A's column 0, while the cluster still has two columns
        // because B runs until 10:30.
        QTest::newRow("A/B/C reuse a column")
                << kDay << QList{onDay(u"A"_qs, t9, t10), onDay(u"B"_qs, t930, t1030), onDay(u"C"_qs, t10, t11)}
                << QStringList{u"A 540 600 0/2"_qs, u"B 570 630 1/2"_qs, u"C 600 660 0/2"_qs};
        // Events that only touch at 10:00 do not overlap, so each forms its own one-column
        // cluster.
        QTest::newRow("touching events are two clusters")
                << kDay << QList{onDay(u"A"_qs, t9, t10), onDay(u"B"_qs, t10, t11)}
                << QStringList{u"A 540 600 0/1"_qs, u"B 600 660 0/1"_qs};
        // A 9:00–9:05 event is placed 30 minutes long, from 540 to 570.
        QTest::newRow("five minutes count as thirty") << kDay << QList{onDay(u"A"_qs, t9, QTime(9, 5))}
                                                      << QStringList{u"A 540 570 0/1"_qs};
        CalendarEvent backwards = timedEvent(u"A"_qs, at(kDay, t9), at(kDay, QTime(8, 0)));
        // An end before the start gets the same 30-minute span.
        QTest::newRow("end before start") << kDay << QList{backwards} << QStringList{u"A 540 570 0/1"_qs};
        // Starting at 23:55 (minute 1435), the block ends at 1455, twenty minutes later, and does
        // not run on into the next day.
        QTest::newRow("into the next day keeps twenty minutes")
                << kDay << QList{onDay(u"A"_qs, QTime(23, 55), QTime(0, 30))} << QStringList{u"A 1435 1455 0/1"_qs};
        CalendarEvent overnight = timedEvent(u"A"_qs, at(kDay.addDays(-1), QTime(22, 0)), at(kDay, QTime(2, 0)));
        // An event that started the day before is clipped to this day's start: 0 to 120.
        QTest::newRow("from the day before") << kDay << QList{overnight} << QStringList{u"A 0 120 0/1"_qs};
        // With equal starts the input order is kept, and the second event takes column 1.
        QTest::newRow("equal starts keep the input order")
                << kDay << QList{onDay(u"First"_qs, t9, t10), onDay(u"Second"_qs, t9, t930)}
                << QStringList{u"First 540 600 0/2"_qs, u"Second 540 570 1/2"_qs};
        // Apart from ties, the input order does not matter: the output is sorted by start.
        QTest::newRow("sorted by start") << kDay << QList{onDay(u"Late"_qs, t11, QTime(12, 0)), onDay(u"Early"_qs, t9, t10)}
                                         << QStringList{u"Early 540 600 0/1"_qs, u"Late 660 720 0/1"_qs};
        // D starts while the cluster still runs (C until 11:00) and finds column 0 free again:
        // the cluster keeps the three columns it opened.
        QTest::newRow("a cluster keeps its columns")
                << kDay
                << QList{onDay(u"A"_qs, t9, t10), onDay(u"B"_qs, t930, t1030), onDay(u"C"_qs, QTime(9, 45), t11),
                         onDay(u"D"_qs, QTime(10, 40), QTime(11, 30))}
                << QStringList{u"A 540 600 0/3"_qs, u"B 570 630 1/3"_qs, u"C 585 660 2/3"_qs, u"D 640 690 0/3"_qs};
        // Minutes are elapsed time: after the clocks go forward, 3 AM is two hours into the day…
        QTest::newRow("clocks go forward")
                << QDate(2024, 3, 10) << QList{timedEvent(u"A"_qs, QDate(2024, 3, 10), QTime(3, 0), QTime(4, 0))}
                << QStringList{u"A 120 180 0/1"_qs};
        // … and after they go back, four.
        QTest::newRow("clocks go back")
                << QDate(2024, 11, 3) << QList{timedEvent(u"A"_qs, QDate(2024, 11, 3), QTime(3, 0), QTime(4, 0))}
                << QStringList{u"A 240 300 0/1"_qs};
        // An empty list gives an empty layout.
        QTest::newRow("no events") << kDay << QList<CalendarEvent>{} << QStringList{};
    }

    void placeTimedEvents()
    {
        QFETCH(QDate, day);
        QFETCH(QList<CalendarEvent>, events);
        QFETCH(QStringList, expected);
        // The :: prefix calls the free function rather than this test slot of the same name.
        QCOMPARE(describe(::placeTimedEvents(events, at(day), newYork())), expected);
    }

    void blocksShareTheEventWidthByColumn()
    {
        const auto placed = ::placeTimedEvents({onDay(u"A"_qs, QTime(9, 0), QTime(10, 0)),
                                                onDay(u"B"_qs, QTime(9, 30), QTime(10, 30)),
                                                onDay(u"Short"_qs, QTime(12, 0), QTime(12, 5)),
                                                onDay(u"Late"_qs, QTime(23, 55), QTime(0, 30))},
                                               at(kDay), newYork());
        // The last value, 64, is the height of one hour.
        const TimelineMetrics metrics{400, 48, 64};
        // Events start 6 points after the labels; E = 400 - 54 - 12 = 334, two columns of 167.
        QCOMPARE(blockGeometry(placed[0], metrics), (BlockGeometry{54, 576, 165, 64}));
        // The second column starts 167 points further along, at 221, and B's 9:30 start gives 570
        // / 60 × 64 = 608.
        QCOMPARE(blockGeometry(placed[1], metrics), (BlockGeometry{221, 608, 165, 64}));
        // A single-column block spans 334 less 2, and its 30-minute minimum gives a height of 32.
        QCOMPARE(blockGeometry(placed[2], metrics), (BlockGeometry{54, 768, 332, 32}));
        QCOMPARE(blockGeometry(placed[3], metrics).height, 26.0);
        QCOMPARE(blockGeometry(placed[2], TimelineMetrics{50, 48, 64}).width, 38.0);
    }

    // The hour labels follow the locale's 12- or 24-hour clock, as the times of the blocks do.
    void hourLabelsFollowTheLocalesClock_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("label");
        QTest::newRow("en_US midnight") << u"en_US"_qs << 0 << u"12 AM"_qs;
        QTest::newRow("en_US 11") << u"en_US"_qs << 11 << u"11 AM"_qs;
        QTest::newRow("en_US noon") << u"en_US"_qs << 12 << u"12 PM"_qs;
        QTest::newRow("en_US 23") << u"en_US"_qs << 23 << u"11 PM"_qs;
        QTest::newRow("C 15") << u"C"_qs << 15 << u"3 PM"_qs;
        QTest::newRow("de_DE midnight") << u"de_DE"_qs << 0 << u"00:00"_qs;
        QTest::newRow("de_DE 21") << u"de_DE"_qs << 21 << u"21:00"_qs;
        QTest::newRow("en_GB 15") << u"en_GB"_qs << 15 << u"15:00"_qs;
    }

    void hourLabelsFollowTheLocalesClock()
    {
        QFETCH(QString, locale);
        QFETCH(int, hour);
        QFETCH(QString, label);
        // Only the locale changes between rows; the zone stays the same.
        const Calendar calendar(QTimeZone("America/New_York"), 1, QLocale(locale));
        QCOMPARE(hourLabel(hour, calendar), label);
        // The blocks' times use the same clock.
        const bool twelveHour = label.endsWith(u'M');
        QCOMPARE(CalendarFormat::shortTime(calendar.instantAt(QDate(2024, 3, 13), QTime(hour, 0)), calendar).endsWith(u'M'),
                 twelveHour);
    }

    void tappedHourStartsAtTheWholeHour()
    {
        // Only the day of the given instant counts: 8:20 with hour 15 gives 15:00 on that day.
        QCOMPARE(hourSlotStart(at(kDay, QTime(8, 20)), 15, newYork()), at(kDay, QTime(15, 0)));
        // 2 AM does not exist on 10 March 2024: the slot starts at 3 AM, the next existing time.
        const QDate forward(2024, 3, 10);
        // The slot is two elapsed hours after midnight on the spring day, which the clock shows as
        // 3:00.
        QCOMPARE(hourSlotStart(at(forward), 2, newYork()), at(forward).addingSeconds(2 * 3600));
        QCOMPARE(newYork().timeOf(*hourSlotStart(at(forward), 2, newYork())), QTime(3, 0));
        // 1 AM happens twice on 3 November 2024: the first one.
        const QDate back(2024, 11, 3);
        // One elapsed hour after midnight, which is the earlier of the two 1 AMs.
        QCOMPARE(hourSlotStart(at(back), 1, newYork()), at(back).addingSeconds(3600));
        // Hour 24 is out of range and gives no slot.
        QVERIFY(!hourSlotStart(at(kDay), 24, newYork()));
    }

    void onlyAMostlyHorizontalDragStepsTheDay_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<int>("step");
        // A drag steps the day only when its horizontal part is more than twice the vertical one
        // and longer than 25 points. A drag to the left moves a day forward and a drag to the
        // right moves a day back. Exactly twice (60 against 30) does not count.
        QTest::newRow("61 left, 30 down") << -61.0 << 30.0 << 1;
        QTest::newRow("61 right, 30 down") << 61.0 << 30.0 << -1;
        QTest::newRow("50 across, 40 down") << 50.0 << 40.0 << 0;
        QTest::newRow("exactly twice") << -60.0 << 30.0 << 0;
        QTest::newRow("too short") << -25.0 << 0.0 << 0;
        QTest::newRow("straight left") << -31.0 << 0.0 << 1;
    }

    void onlyAMostlyHorizontalDragStepsTheDay()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(int, step);
        QCOMPARE(swipeDayStep(dx, dy), step);
    }

    void scrollTargetIsTheHourBeforeNowOnToday()
    {
        // On today the target is the hour before now, never below 0; on any other day it is 7.
        QCOMPARE(scrollTargetHour(at(kDay), at(kDay, QTime(0, 40)), newYork()), 0);
        QCOMPARE(scrollTargetHour(at(kDay), at(kDay, QTime(14, 10)), newYork()), 13);
        QCOMPARE(scrollTargetHour(at(kDay.addDays(1)), at(kDay, QTime(14, 10)), newYork()), 7);
    }

    void currentTimeLineFollowsTheClock()
    {
        // 10:30 is 10.5 hours × 64 = 672 points; midnight is 0.
        QCOMPARE(currentTimeY(at(kDay, QTime(10, 30)), newYork(), 64), 672.0);
        QCOMPARE(currentTimeY(at(kDay, QTime(0, 0)), newYork(), 64), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestDayTimeline)
#include "test_daytimeline.moc"
