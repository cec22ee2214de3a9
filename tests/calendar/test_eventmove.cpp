/*
 * Checks how events are moved and resized. dragMove turns a pointer drag into an EventMove, and
 * movedEvent and movedEvents apply it to one event or to chosen series members. draggedSpan and
 * newEventSlot snap a drag over empty hours, and EventMover makes the same moves on a Store,
 * reporting Done, Unchanged, AskSeries or Refused. Times are read back in the New York zone as
 * weekday and clock text, so the rows show wall-clock results across midnight and both
 * daylight-saving changes. The last test also checks that a series move undoes as one UndoHistory
 * step and that a store's edit refusal blocks a nudge.
 */
#include "calendardata.h"
#include "calendarfixture.h"
#include "eventmove.h"
#include "eventmover.h"
#include "undohistory.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalendarFixture;

namespace {

// Monday 8 April 2024.
const QDate kMonday(2024, 4, 8);
// At 60 points an hour, a vertical offset in points equals minutes, so a dy of 22 moves 22
// minutes.
constexpr double kHour = 60; // points per hour: a point is a minute

QString clock(Instant t)
{
    // Weekday plus 24-hour time shows day changes and snapping in one string.
    return newYork().format(t, u"ddd HH:mm"_qs);
}

}

class TestEventMove : public QObject
{
    Q_OBJECT

private slots:
    void dragSnapsAndCrossesMidnightAndDaylightSaving_data()
    {
        QTest::addColumn<CalendarEvent>("event");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("resize");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // In these rows every 100 points of dx moves one day, and 160 rounds to two.
        const CalendarEvent dentist = timedEvent(u"Dentist"_qs, kMonday, QTime(9, 10), QTime(10, 10));
        // The start snaps to the day's quarter hours, or to five minutes with Shift.
        QTest::newRow("down 22 snaps to 9:30") << dentist << 0.0 << 22.0 << false << false << u"Mon 09:30"_qs << u"Mon 10:30"_qs;
        // With Shift the step is five minutes, and 9:32 still rounds to 9:30.
        QTest::newRow("Shift: to 9:30 by fives") << dentist << 0.0 << 22.0 << false << true << u"Mon 09:30"_qs << u"Mon 10:30"_qs;
        // 9:10 − 12 = 8:58, which rounds to 9:00.
        QTest::newRow("Shift: up 12 to 9:00") << dentist << 0.0 << -12.0 << false << true << u"Mon 09:00"_qs << u"Mon 10:00"_qs;
        // Two days on is Wednesday, and 9:13 snaps to 9:15.
        QTest::newRow("two columns right, a bit down") << dentist << 160.0 << 3.0 << false << false << u"Wed 09:15"_qs << u"Wed 10:15"_qs;
        // 9:10 + 900 minutes is 00:10 the next day, which rounds to 00:15.
        QTest::newRow("past midnight") << dentist << 0.0 << 900.0 << false << false << u"Tue 00:15"_qs << u"Tue 01:15"_qs;
        // Resizing moves only the end and ignores dx: 10:10 + 37 = 10:47, snapped to 10:45.
        QTest::newRow("resize the end") << dentist << 200.0 << 37.0 << true << false << u"Mon 09:10"_qs << u"Mon 10:45"_qs;
        // An end dragged above the start stops one step after it: 9:10 + 15 = 9:25.
        QTest::newRow("resize never below a step") << dentist << 0.0 << -300.0 << true << false << u"Mon 09:10"_qs << u"Mon 09:25"_qs;
        // Sunday 10 March 2024 has no 2 AM: an hour dragged from 1:00 to 2 elapsed hours later
        // starts at 4:00 on the clock and keeps its length.
        const CalendarEvent night = timedEvent(u"Night"_qs, QDate(2024, 3, 10), QTime(1, 0), QTime(3, 0));
        // 1:00 plus 120 elapsed minutes is 4:00 on the clock, and the single elapsed hour the
        // event lasts ends it at 5:00.
        QTest::newRow("across the spring change") << night << 0.0 << 120.0 << false << false << u"Sun 04:00"_qs << u"Sun 05:00"_qs;
        // A day to the left on the wall clock, from the day after the autumn change.
        const CalendarEvent autumn = timedEvent(u"Walk"_qs, QDate(2024, 11, 4), QTime(9, 0), QTime(10, 0));
        // −100 is one day back, to Sunday 3 November, still at 9:00 on the clock even though that
        // day is 25 hours long.
        QTest::newRow("a day back to the autumn change") << autumn << -100.0 << 0.0 << false << false << u"Sun 09:00"_qs << u"Sun 10:00"_qs;
        const CalendarEvent trip = allDayEvent(u"Trip"_qs, kMonday, 2);
        // An all-day event ignores dy; dx 100 moves it one day and it keeps its two days.
        QTest::newRow("all-day moves by days only") << trip << 100.0 << 500.0 << false << false << u"Tue 00:00"_qs << u"Thu 00:00"_qs;
    }

    void dragSnapsAndCrossesMidnightAndDaylightSaving()
    {
        QFETCH(CalendarEvent, event);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, resize);
        QFETCH(bool, fine);
        // The same step builds the move and applies it, so both snap alike.
        const int step = snapStepMinutes(fine);
        const EventMove move = dragMove(event, dx, dy, 100, kHour, resize, step, newYork());
        const CalendarEvent moved = movedEvent(event, move, newYork(), step);
        QTEST(clock(moved.startTime), "start");
        QTEST(clock(moved.endTime), "end");
        // The event's date is kept equal to the start of the day of its new start.
        QCOMPARE(moved.date, newYork().startOfDay(moved.startTime));
    }

    // Points are minutes here (an hour is 60 points high).
    void dragOverEmptyHoursSnapsTheSpan_data()
    {
        QTest::addColumn<double>("fromY");
        QTest::addColumn<double>("toY");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<int>("dayMinutes");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // The start snaps down and the end snaps up to the step, whichever way the drag went: 550
        // → 540 and 620 → 630.
        QTest::newRow("down: start down, end up") << 550.0 << 620.0 << false << 1440 << 540 << 630;
        QTest::newRow("up: the same span") << 620.0 << 550.0 << false << 1440 << 540 << 630;
        QTest::newRow("Shift: fives") << 547.0 << 578.0 << true << 1440 << 545 << 580;
        // A span shorter than one step becomes a whole step from the snapped start.
        QTest::newRow("a twitch: one step") << 542.0 << 544.0 << false << 1440 << 540 << 555;
        QTest::newRow("on a grid line: one step") << 540.0 << 540.0 << false << 1440 << 540 << 555;
        // The end is clamped to the day's length, 1440, and the start stays one step before it.
        QTest::newRow("past midnight: the day's end") << 1430.0 << 1500.0 << false << 1440 << 1425 << 1440;
        QTest::newRow("at the very end: the last step") << 1440.0 << 1440.0 << false << 1440 << 1425 << 1440;
        // A negative y is clamped to 0.
        QTest::newRow("above the day") << -30.0 << 20.0 << false << 1440 << 0 << 30;
        // The 1380-minute spring day clamps the end to 1380, and 1300 snaps down to 1290.
        QTest::newRow("the short spring day") << 1300.0 << 1420.0 << false << 1380 << 1290 << 1380;
    }

    void dragOverEmptyHoursSnapsTheSpan()
    {
        QFETCH(double, fromY);
        QFETCH(double, toY);
        QFETCH(bool, fine);
        QFETCH(int, dayMinutes);
        const MinuteSpan span = draggedSpan(fromY, toY, kHour, snapStepMinutes(fine), dayMinutes);
        QTEST(span.start, "start");
        QTEST(span.end, "end");
    }

    // Minutes are elapsed time: on the spring day 180 minutes in are 4 AM on the clock, where the
    // timeline draws that point.
    void newEventSlotCountsElapsedTime()
    {
        const Instant sunday = at(QDate(2024, 3, 10));
        // 185 and 220 snap to 180 and 225 elapsed minutes; on this day 180 elapsed minutes is 4:00
        // on the clock.
        const QVariantMap slot = newEventSlot(sunday, 1380, 185, 220, kHour, false, newYork());
        QCOMPARE(fromQml(slot.value(u"start"_qs).toDateTime()), at(QDate(2024, 3, 10), QTime(4, 0)));
        QCOMPARE(fromQml(slot.value(u"end"_qs).toDateTime()), at(QDate(2024, 3, 10), QTime(4, 45)));
        QCOMPARE(slot.value(u"y"_qs).toDouble(), 180.0);
        QCOMPARE(slot.value(u"height"_qs).toDouble(), 45.0);
        QCOMPARE(slot.value(u"timeText"_qs).toString(), u"4:00 AM – 4:45 AM"_qs);
        // A zero hour height gives an empty map.
        QVERIFY(newEventSlot(sunday, 1380, 0, 60, 0, false, newYork()).isEmpty());
    }

    void seriesScopeChoosesTheMembers()
    {
        Store fixture;
        // A daily series from Monday until Thursday gives four members, Monday to Thursday.
        fixture.store.addSeries(timedEvent(u"Class"_qs, kMonday, QTime(9, 0), QTime(10, 0)), RepeatRule::daily, {},
                                at(kMonday.addDays(3)));
        const QList<CalendarEvent> members = fixture.store.events().toList();
        QCOMPARE(members.size(), 4);
        EventMove later;
        // A move that shifts only the start, by 30 minutes.
        later.startMinutes = 30;
        const auto startsOf = [](const QList<CalendarEvent> &events) {
            QStringList starts;
            for (const CalendarEvent &event : events)
                starts << clock(event.startTime);
            return starts;
        };
        // members.at(2) is Wednesday. ThisEvent moves only Wednesday, FutureEvents moves Wednesday
        // and Thursday, and AllEvents moves all four.
        QCOMPARE(startsOf(movedEvents(members, members.at(2), later, SeriesScope::ThisEvent, newYork())),
                 QStringList{u"Wed 09:30"_qs});
        QCOMPARE(startsOf(movedEvents(members, members.at(2), later, SeriesScope::FutureEvents, newYork())),
                 (QStringList{u"Wed 09:30"_qs, u"Thu 09:30"_qs}));
        QCOMPARE(movedEvents(members, members.at(2), later, SeriesScope::AllEvents, newYork()).size(), 4);
    }

    // A chip dropped on another day keeps its times on the wall clock; a chip of a multi-day event
    // moves by the days from the cell it was taken from, whichever day of the event that was.
    void chipDropMovesByWholeDays_data()
    {
        QTest::addColumn<CalendarEvent>("event");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Friday 8 March, so dropping it on Monday 11 March crosses the spring change.
        const CalendarEvent dentist = timedEvent(u"Dentist"_qs, QDate(2024, 3, 8), QTime(9, 30), QTime(10, 15));
        QTest::newRow("over the spring change") << dentist << QDate(2024, 3, 8) << QDate(2024, 3, 11)
                                                << u"Mon 03-11 09:30"_qs << u"Mon 03-11 10:15"_qs;
        QTest::newRow("a week back") << dentist << QDate(2024, 3, 8) << QDate(2024, 3, 1) << u"Fri 03-01 09:30"_qs
                                     << u"Fri 03-01 10:15"_qs;
        const CalendarEvent trip = allDayEvent(u"Trip"_qs, kMonday, 3);
        // Taken from its third day, Wednesday, and dropped on Thursday, the trip shifts one day
        // and starts on Tuesday.
        QTest::newRow("all-day, taken by its last day") << trip << kMonday.addDays(2) << kMonday.addDays(3)
                                                        << u"Tue 04-09 00:00"_qs << u"Fri 04-12 00:00"_qs;
        const CalendarEvent late = timedEvent(u"Late"_qs, kMonday, QTime(23, 0), QTime(1, 0));
        // Taken from Tuesday and dropped on Monday, both ends move one day earlier.
        QTest::newRow("past midnight, taken by its second day") << late << kMonday.addDays(1) << kMonday
                                                                << u"Sun 04-07 23:00"_qs << u"Mon 04-08 01:00"_qs;
    }

    void chipDropMovesByWholeDays()
    {
        QFETCH(CalendarEvent, event);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Store fixture({event});
        EventMover mover;
        mover.setStore(&fixture.store);
        // toQml turns the fixture's instants into the QDateTime values the mover takes.
        QCOMPARE(mover.moveToDay(event.id, toQml(at(from)), toQml(at(to))), int(EventMover::Done));
        const CalendarEvent moved = *findEvent(fixture.store, event.id);
        const auto stamp = [](Instant t) { return newYork().format(t, u"ddd MM-dd HH:mm"_qs); };
        QTEST(stamp(moved.startTime), "start");
        QTEST(stamp(moved.endTime), "end");
        // Dropping on the same day, or with an invalid from date, changes nothing.
        QCOMPARE(mover.moveToDay(event.id, toQml(at(to)), toQml(at(to))), int(EventMover::Unchanged));
        QCOMPARE(mover.moveToDay(event.id, QDateTime(), toQml(at(to))), int(EventMover::Unchanged));
    }

    void moverAsksForASeriesRefusesReadOnlyAndUndoesAsOneStep()
    {
        Store fixture;
        // Created before any change, so it records the moves below.
        auto *history = new UndoHistory(fixture.store);
        fixture.store.addSeries(timedEvent(u"Class"_qs, kMonday, QTime(9, 0), QTime(10, 0)), RepeatRule::daily, {},
                                at(kMonday.addDays(2)));
        fixture.store.add(timedEvent(u"Lunch"_qs, kMonday, QTime(12, 0), QTime(13, 0)));
        // The series has three members, Monday to Wednesday, and Lunch comes after them, so index
        // 1 is Tuesday's class and index 3 is Lunch.
        const QString classId = fixture.store.events().at(1).id;
        const QString lunchId = fixture.store.events().at(3).id;
        EventMover mover;
        mover.setStore(&fixture.store);

        // Later shifts both ends to 12:15–13:15, EndLater extends the end to 13:30, DayAfter moves
        // Lunch to Tuesday, and the two week nudges cancel out.
        QCOMPARE(mover.nudge(lunchId, EventMover::Later), int(EventMover::Done));
        QCOMPARE(mover.nudge(lunchId, EventMover::EndLater), int(EventMover::Done));
        QCOMPARE(mover.nudge(lunchId, EventMover::DayAfter), int(EventMover::Done));
        QCOMPARE(mover.nudge(lunchId, EventMover::WeekAfter), int(EventMover::Done));
        QCOMPARE(mover.nudge(lunchId, EventMover::WeekBefore), int(EventMover::Done));
        const CalendarEvent lunch = *findEvent(fixture.store, lunchId);
        QCOMPARE(clock(lunch.startTime) + u"–"_qs + clock(lunch.endTime), u"Tue 12:15–Tue 13:30"_qs);

        // Moving Tuesday's class an hour later asks which members to change, and three members are
        // pending.
        QCOMPARE(mover.drop(classId, 0, 60, 0, kHour, false, false), int(EventMover::AskSeries));
        QCOMPARE(mover.pendingSeriesCount(), 3);
        // FutureEvents from Tuesday keeps Monday at 9:00, moves Tuesday and Wednesday to 10:00,
        // and clears the pending members.
        mover.applyToSeries(int(SeriesScope::FutureEvents));
        QCOMPARE(mover.pendingSeriesCount(), 0);
        QStringList starts;
        for (const CalendarEvent &event : fixture.store.events())
            starts << clock(event.startTime);
        QCOMPARE(starts, (QStringList{u"Mon 09:00"_qs, u"Tue 10:00"_qs, u"Wed 10:00"_qs, u"Tue 12:15"_qs}));
        // A single undo restores both moved members.
        QVERIFY(history->undo()); // both members in one step
        QCOMPARE(clock(findEvent(fixture.store, classId)->startTime), u"Tue 09:00"_qs);
        QCOMPARE(clock(fixture.store.events().at(2).startTime), u"Wed 09:00"_qs);

        // A refusal callback that returns text refuses every edit, with that text as the reason.
        fixture.store.setEditRefusal([](const CalendarEvent &) { return std::optional<QString>(u"Read-only"_qs); });
        QSignalSpy refusal(&mover, &EventMover::refusalChanged);
        // The refused nudge leaves Lunch where it was and emits refusalChanged exactly once.
        QCOMPARE(mover.nudge(lunchId, EventMover::Earlier), int(EventMover::Refused));
        QCOMPARE(mover.refusal(), u"Read-only"_qs);
        QCOMPARE(refusal.size(), 1);
        QCOMPARE(clock(findEvent(fixture.store, lunchId)->startTime), u"Tue 12:15"_qs);
    }
};

QTEST_GUILESS_MAIN(TestEventMove)
#include "test_eventmove.moc"
