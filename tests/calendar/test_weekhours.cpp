/*
 * Checks the week view with hours: a free layout function that places timed events in columns per
 * day and all-day events as bars, the WeekHoursModel that turns that layout into point positions
 * and spoken texts for QML, and the CalendarScreen choice between this view and the week grid.
 * Each test builds a Store of events in New York time, lays out or models the week beginning
 * kSunday, and compares compact text descriptions or map values with worked numbers. The shared
 * clock is set by one test and cleared after every test.
 */
#include "calendarfixture.h"
#include "calendarscreen.h"
#include "clock.h"
#include "weekhours.h"
#include "weekhoursmodel.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalendarFixture;

namespace {

// A week of New York, Sunday to Saturday.
QList<Instant> weekFrom(QDate sunday)
{
    QList<Instant> days;
    // Each entry is the start of its own calendar day, so a 23- or 25-hour day still begins at its
    // real midnight rather than 24 hours after the previous one.
    for (int i = 0; i < 7; ++i)
        days.append(newYork().startOfDay(sunday.addDays(i)));
    return days;
}

WeekHoursLayout layoutOf(const Store &fixture, QDate sunday)
{
    // The lambda holds the fixture by reference, so it is only valid for this call; the layout
    // asks it once per day instant for that day's events.
    return layoutWeekHours(weekFrom(sunday), [&](Instant day) { return fixture.store.eventsForDay(day); }, newYork());
}

// "day: title start end column/columns" for each placed event of the week.
QStringList describeTimed(const WeekHoursLayout &layout)
{
    QStringList lines;
    // The day number is the index in layout.days, so 0 is the Sunday the week was built from.
    for (int day = 0; day < layout.days.size(); ++day) {
        for (const Placed &p : layout.days.at(day).placed)
            lines << QStringLiteral("%1: %2 %3 %4 %5/%6").arg(day).arg(p.event.title).arg(p.startMinutes).arg(p.endMinutes)
                             .arg(p.column).arg(p.columns);
    }
    return lines;
}

// "title firstDay+dayCount row" for each all-day bar.
QStringList describeBars(const WeekHoursLayout &layout)
{
    QStringList lines;
    for (const AllDayBar &bar : layout.allDayBars)
        lines << QStringLiteral("%1 %2+%3 r%4%5%6").arg(bar.event.title).arg(bar.firstDay).arg(bar.dayCount).arg(bar.row)
                         .arg(bar.continuesBefore ? u" <"_qs : QString(), bar.continuesAfter ? u" >"_qs : QString());
    return lines;
}

// A Sunday in April, with no daylight saving change in New York during its week, so all seven days
// are 24 hours long.
const QDate kSunday(2024, 4, 7);

}

class TestWeekHours : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so the FixedClock that lives on one test's stack is not left
    // installed once it is destroyed.
    void cleanup() { Clock::setShared(nullptr); }

    void timedEventsUseTheDayLayoutPerDay()
    {
        const QDate tuesday = kSunday.addDays(2);
        const Store fixture({timedEvent(u"A"_qs, tuesday, QTime(9, 0), QTime(10, 0)),
                             timedEvent(u"B"_qs, tuesday, QTime(9, 30), QTime(10, 30)),
                             timedEvent(u"C"_qs, kSunday.addDays(3), QTime(9, 30), QTime(10, 30)),
                             timedEvent(u"Late"_qs, kSunday.addDays(6), QTime(23, 0), QTime(1, 0))});
        // A runs 9:00 to 10:00 on Tuesday, which is minutes 540 to 600 of day 2; A and B overlap,
        // so they split that day into two columns, 0 and 1.
        const WeekHoursLayout layout = layoutOf(fixture, kSunday);
        QCOMPARE(layout.days.size(), 7);
        // An overlap on one day leaves the next day's event at full width; an event past the
        // week's last midnight is cut at the end of its day.
        QCOMPARE(describeTimed(layout), (QStringList{u"2: A 540 600 0/2"_qs, u"2: B 570 630 1/2"_qs,
                                                     u"3: C 570 630 0/1"_qs, u"6: Late 1380 1440 0/1"_qs}));
    }

    void allDayEventsAreBarsOverTheirDays()
    {
        // Before runs Friday to Sunday and so shows only on day 0; After runs Friday to Monday and
        // so shows on days 5 and 6; each is marked as continuing past the week's edge.
        const Store fixture({allDayEvent(u"Trip"_qs, kSunday.addDays(1), 3), allDayEvent(u"Mon"_qs, kSunday.addDays(1)),
                             allDayEvent(u"Thu"_qs, kSunday.addDays(4)), allDayEvent(u"Before"_qs, kSunday.addDays(-2), 3),
                             allDayEvent(u"After"_qs, kSunday.addDays(5), 4)});
        const WeekHoursLayout layout = layoutOf(fixture, kSunday);
        // The three-day trip is one bar; the one-day event of its first day goes below it, the
        // Thursday event back to the first row, events crossing the week's edges say so.
        QCOMPARE(describeBars(layout), (QStringList{u"Before 0+1 r0 <"_qs, u"Trip 1+3 r0"_qs, u"Mon 1+1 r1"_qs,
                                                    u"Thu 4+1 r0"_qs, u"After 5+2 r0 >"_qs}));
        // Mon takes a second row only because Trip already holds row 0 on Monday.
        QCOMPARE(layout.allDayRows, 2);
        QVERIFY(describeTimed(layout).isEmpty());
        // A day counts the bars over it among its events.
        QCOMPARE(layout.days.at(1).eventCount, 2);
        QCOMPARE(layout.days.at(3).eventCount, 1);
        QCOMPARE(layout.days.at(4).eventCount, 1);
    }

    void daylightSavingDaysAreShorterOrLonger_data()
    {
        // The spring and autumn Sundays are the New York changeover days of 2024, so day 0 of
        // their week is the short or the long day.
        QTest::addColumn<QDate>("sunday");
        QTest::addColumn<QTime>("clock");
        QTest::addColumn<int>("dayMinutes");
        QTest::addColumn<int>("startMinutes");
        // 9:00 on the clock is 8 elapsed hours after midnight in spring and 10 in autumn.
        QTest::newRow("spring") << QDate(2024, 3, 10) << QTime(9, 0) << 23 * 60 << 8 * 60;
        QTest::newRow("autumn") << QDate(2024, 11, 3) << QTime(9, 0) << 25 * 60 << 10 * 60;
        QTest::newRow("ordinary") << kSunday << QTime(9, 0) << 24 * 60 << 9 * 60;
    }

    void daylightSavingDaysAreShorterOrLonger()
    {
        QFETCH(QDate, sunday);
        QFETCH(QTime, clock);
        QFETCH(int, dayMinutes);
        QFETCH(int, startMinutes);
        Store fixture({timedEvent(u"Brunch"_qs, sunday, clock, clock.addSecs(3600))});
        const WeekHoursLayout layout = layoutOf(fixture, sunday);
        QCOMPARE(layout.days.at(0).minutes, dayMinutes);
        // The Monday after a changeover is an ordinary day, whatever row runs.
        QCOMPARE(layout.days.at(1).minutes, 24 * 60);
        QCOMPARE(describeTimed(layout), QStringList{u"0: Brunch %1 %2 0/1"_qs.arg(startMinutes).arg(startMinutes + 60)});

        WeekHoursModel model;
        model.setStore(&fixture.store);
        model.setHourHeight(40);
        // Any date of the week shows the same week, so day 0 is still the changeover Sunday.
        model.setDate(toQml(at(sunday.addDays(3), QTime(12, 0))));
        // Height is hours times hourHeight: in spring 23 × 40 = 920, in autumn 25 × 40 = 1000.
        QCOMPARE(model.days().at(0).toMap().value(u"height"_qs).toDouble(), dayMinutes / 60.0 * 40);
        // The grid never gets shorter than 24 hours but grows for a long day: the integer hours
        // give spring max(24, 23) × 40 = 960 and autumn 25 × 40 = 1000.
        QCOMPARE(model.contentHeight(), std::max(24, dayMinutes / 60) * 40.0);
    }

    void modelPlacesBlocksInTheirColumnAndMarksNow()
    {
        const QDate wednesday = kSunday.addDays(3);
        // Pins "now" to Wednesday 14:30, which decides nowDay, nowY and the "today" in the spoken
        // text.
        FixedClock clock(at(wednesday, QTime(14, 30)));
        Clock::setShared(&clock);
        Store fixture({timedEvent(u"A"_qs, wednesday, QTime(9, 0), QTime(10, 0)),
                       timedEvent(u"B"_qs, wednesday, QTime(9, 30), QTime(10, 30))});
        WeekHoursModel model;
        model.setStore(&fixture.store);
        model.setHourHeight(48);
        model.setColumnWidth(104);
        // Selecting Monday shows the same week with day 1 selected.
        model.setDate(toQml(at(kSunday.addDays(1))));
        const QVariantList blocks = model.days().at(3).toMap().value(u"blocks"_qs).toList();
        QCOMPARE(blocks.size(), 2);
        const QVariantMap second = blocks.at(1).toMap();
        // Half of the column less its gap, at 9:30 on the 48-point hour scale.
        QCOMPARE(second.value(u"x"_qs).toDouble(), 50.0);
        QCOMPARE(second.value(u"width"_qs).toDouble(), 48.0);
        // 9.5 hours × 48 points = 456.
        QCOMPARE(second.value(u"y"_qs).toDouble(), 9.5 * 48);
        QCOMPARE(model.nowDay(), 3);
        // 14:30 is 14.5 hours × 48 = 696.
        QCOMPARE(model.nowY(), 14.5 * 48);
        QCOMPARE(model.scrollTargetHour(), 13);
        QVERIFY(model.days().at(1).toMap().value(u"isSelected"_qs).toBool());
        QCOMPARE(model.selectedDay(), 1);
        // Each day is named as the cells of the week's grid of days are.
        QCOMPARE(model.days().at(3).toMap().value(u"spokenText"_qs).toString(), u"Wednesday, April 10, 2 events, today"_qs);
        QCOMPARE(model.days().at(1).toMap().value(u"spokenText"_qs).toString(), u"Monday, April 8, selected"_qs);

        // The model follows the store by itself: one add makes one contentChanged, and the new
        // block is there without another setDate.
        QSignalSpy content(&model, &WeekHoursModel::contentChanged);
        fixture.store.add(timedEvent(u"C"_qs, wednesday, QTime(16, 0), QTime(17, 0)));
        QCOMPARE(content.size(), 1);
        QCOMPARE(model.days().at(3).toMap().value(u"blocks"_qs).toList().size(), 3);

        // Another week: no now line, the working hours at the top.
        model.setDate(toQml(at(kSunday.addDays(14))));
        // Two weeks later, now lies outside the shown week, so there is no now day.
        QCOMPARE(model.nowDay(), -1);
        QCOMPARE(model.scrollTargetHour(), 7);
    }

    // A renamed event redraws its own bar: the bars and the hour rows are not made anew.
    void aChangedEventLeavesTheOtherRowsAlone()
    {
        Store fixture({allDayEvent(u"Trip"_qs, kSunday.addDays(1), 2), allDayEvent(u"Fair"_qs, kSunday.addDays(2)),
                       timedEvent(u"A"_qs, kSunday.addDays(3), QTime(9, 0), QTime(10, 0))});
        WeekHoursModel model;
        model.setStore(&fixture.store);
        model.setDate(toQml(at(kSunday)));
        // The bars come back as an object that must be an item model, so the view can take
        // row-level changes instead of a full reset.
        auto *bars = qobject_cast<QAbstractItemModel *>(model.allDayBars());
        QVERIFY(bars);
        QCOMPARE(bars->rowCount(), 2);
        QSignalSpy reset(bars, &QAbstractItemModel::modelReset);
        QSignalSpy changed(bars, &QAbstractItemModel::dataChanged);
        QSignalSpy labels(&model, &WeekHoursModel::hourLabelsChanged);
        CalendarEvent trip = fixture.store.events().constFirst();
        trip.title = u"Trip to Porto"_qs;
        fixture.store.update(trip);
        // No reset and exactly one dataChanged mean only the renamed bar's row was redrawn.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        // The changed row is read back through role Qt::UserRole + 1, which holds the bar as a map
        // with its title.
        QCOMPARE(bars->index(changed.constFirst().at(0).toModelIndex().row(), 0).data(Qt::UserRole + 1).toMap()
                         .value(u"title"_qs), u"Trip to Porto"_qs);
        // Hour labels do not depend on events, so a rename leaves them unsignalled and still 24.
        QCOMPARE(labels.size(), 0);
        QCOMPARE(model.hourLabels().size(), 24);
    }

    void weekLayoutChoiceIsRememberedAndDecidesTheDayList()
    {
        Store fixture;
        CalendarScreen screen;
        screen.setStore(&fixture.store);
        screen.setMode(Mode::Week);
        // With no stored choice, week mode shows the hours view and neither the grid nor the day
        // list.
        QVERIFY(screen.showsWeekHours());
        QVERIFY(!screen.showsWeekGrid());
        QVERIFY(!screen.showsDayList());

        QSignalSpy modeChanges(&screen, &CalendarScreen::modeChanged);
        screen.setWeekShowsHours(false);
        QCOMPARE(modeChanges.size(), 1);
        QVERIFY(screen.showsWeekGrid() && screen.showsDayList());
        // Setting the same value again emits nothing, so modeChanged still counts one.
        screen.setWeekShowsHours(false);
        QCOMPARE(modeChanges.size(), 1);
        QCOMPARE(fixture.preferences.optionalBool(CalendarPreferences::weekShowsHoursKey), std::optional<bool>(false));

        // A second screen on the same store reads the stored choice and opens week mode on the
        // grid.
        CalendarScreen another;
        another.setStore(&fixture.store);
        another.setMode(Mode::Week);
        QVERIFY(another.showsWeekGrid());
        another.setMode(Mode::Month);
        QVERIFY(!another.showsWeekGrid() && !another.showsWeekHours());
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestWeekHours)
#include "test_weekhours.moc"
