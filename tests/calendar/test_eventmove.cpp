#include "calendardata.h"
#include "calendarfixture.h"
#include "eventmove.h"
#include "eventmover.h"
#include "undohistory.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalendarFixture;

namespace {

const QDate kMonday(2024, 4, 8);
constexpr double kHour = 60; // points per hour: a point is a minute

QString clock(Instant t)
{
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
        const CalendarEvent dentist = timedEvent(u"Dentist"_qs, kMonday, QTime(9, 10), QTime(10, 10));
        // The start snaps to the day's quarter hours, or to five minutes with Shift.
        QTest::newRow("down 22 snaps to 9:30") << dentist << 0.0 << 22.0 << false << false << u"Mon 09:30"_qs << u"Mon 10:30"_qs;
        QTest::newRow("Shift: to 9:30 by fives") << dentist << 0.0 << 22.0 << false << true << u"Mon 09:30"_qs << u"Mon 10:30"_qs;
        QTest::newRow("Shift: up 12 to 9:00") << dentist << 0.0 << -12.0 << false << true << u"Mon 09:00"_qs << u"Mon 10:00"_qs;
        QTest::newRow("two columns right, a bit down") << dentist << 160.0 << 3.0 << false << false << u"Wed 09:15"_qs << u"Wed 10:15"_qs;
        QTest::newRow("past midnight") << dentist << 0.0 << 900.0 << false << false << u"Tue 00:15"_qs << u"Tue 01:15"_qs;
        QTest::newRow("resize the end") << dentist << 200.0 << 37.0 << true << false << u"Mon 09:10"_qs << u"Mon 10:45"_qs;
        QTest::newRow("resize never below a step") << dentist << 0.0 << -300.0 << true << false << u"Mon 09:10"_qs << u"Mon 09:25"_qs;
        // Sunday 10 March 2024 has no 2 AM: an hour dragged from 1:00 to 2 elapsed hours later
        // starts at 4:00 on the clock and keeps its length.
        const CalendarEvent night = timedEvent(u"Night"_qs, QDate(2024, 3, 10), QTime(1, 0), QTime(3, 0));
        QTest::newRow("across the spring change") << night << 0.0 << 120.0 << false << false << u"Sun 04:00"_qs << u"Sun 05:00"_qs;
        // A day to the left on the wall clock, from the day after the autumn change.
        const CalendarEvent autumn = timedEvent(u"Walk"_qs, QDate(2024, 11, 4), QTime(9, 0), QTime(10, 0));
        QTest::newRow("a day back to the autumn change") << autumn << -100.0 << 0.0 << false << false << u"Sun 09:00"_qs << u"Sun 10:00"_qs;
        const CalendarEvent trip = allDayEvent(u"Trip"_qs, kMonday, 2);
        QTest::newRow("all-day moves by days only") << trip << 100.0 << 500.0 << false << false << u"Tue 00:00"_qs << u"Thu 00:00"_qs;
    }

    void dragSnapsAndCrossesMidnightAndDaylightSaving()
    {
        QFETCH(CalendarEvent, event);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, resize);
        QFETCH(bool, fine);
        const int step = snapStepMinutes(fine);
        const EventMove move = dragMove(event, dx, dy, 100, kHour, resize, step, newYork());
        const CalendarEvent moved = movedEvent(event, move, newYork(), step);
        QTEST(clock(moved.startTime), "start");
        QTEST(clock(moved.endTime), "end");
        QCOMPARE(moved.date, newYork().startOfDay(moved.startTime));
    }

    void seriesScopeChoosesTheMembers()
    {
        Store fixture;
        fixture.store.addSeries(timedEvent(u"Class"_qs, kMonday, QTime(9, 0), QTime(10, 0)), RepeatRule::daily, {},
                                at(kMonday.addDays(3)));
        const QList<CalendarEvent> members = fixture.store.events();
        QCOMPARE(members.size(), 4);
        EventMove later;
        later.startMinutes = 30;
        const auto startsOf = [](const QList<CalendarEvent> &events) {
            QStringList starts;
            for (const CalendarEvent &event : events)
                starts << clock(event.startTime);
            return starts;
        };
        QCOMPARE(startsOf(movedEvents(members, members.at(2), later, SeriesScope::ThisEvent, newYork())),
                 QStringList{u"Wed 09:30"_qs});
        QCOMPARE(startsOf(movedEvents(members, members.at(2), later, SeriesScope::FutureEvents, newYork())),
                 (QStringList{u"Wed 09:30"_qs, u"Thu 09:30"_qs}));
        QCOMPARE(movedEvents(members, members.at(2), later, SeriesScope::AllEvents, newYork()).size(), 4);
    }

    void moverAsksForASeriesRefusesReadOnlyAndUndoesAsOneStep()
    {
        Store fixture;
        auto *history = new UndoHistory(fixture.store);
        fixture.store.addSeries(timedEvent(u"Class"_qs, kMonday, QTime(9, 0), QTime(10, 0)), RepeatRule::daily, {},
                                at(kMonday.addDays(2)));
        fixture.store.add(timedEvent(u"Lunch"_qs, kMonday, QTime(12, 0), QTime(13, 0)));
        const QString classId = fixture.store.events().at(1).id;
        const QString lunchId = fixture.store.events().at(3).id;
        EventMover mover;
        mover.setStore(&fixture.store);

        QCOMPARE(mover.nudge(lunchId, EventMover::Later), int(EventMover::Done));
        QCOMPARE(mover.nudge(lunchId, EventMover::EndLater), int(EventMover::Done));
        QCOMPARE(mover.nudge(lunchId, EventMover::DayAfter), int(EventMover::Done));
        const CalendarEvent lunch = *findEvent(fixture.store, lunchId);
        QCOMPARE(clock(lunch.startTime) + u"–"_qs + clock(lunch.endTime), u"Tue 12:15–Tue 13:30"_qs);

        QCOMPARE(mover.drop(classId, 0, 60, 0, kHour, false, false), int(EventMover::AskSeries));
        QCOMPARE(mover.pendingSeriesCount(), 3);
        mover.applyToSeries(int(SeriesScope::FutureEvents));
        QCOMPARE(mover.pendingSeriesCount(), 0);
        QStringList starts;
        for (const CalendarEvent &event : fixture.store.events())
            starts << clock(event.startTime);
        QCOMPARE(starts, (QStringList{u"Mon 09:00"_qs, u"Tue 10:00"_qs, u"Wed 10:00"_qs, u"Tue 12:15"_qs}));
        QVERIFY(history->undo()); // both members in one step
        QCOMPARE(clock(findEvent(fixture.store, classId)->startTime), u"Tue 09:00"_qs);
        QCOMPARE(clock(fixture.store.events().at(2).startTime), u"Wed 09:00"_qs);

        fixture.store.setEditRefusal([](const CalendarEvent &) { return std::optional<QString>(u"Read-only"_qs); });
        QSignalSpy refusal(&mover, &EventMover::refusalChanged);
        QCOMPARE(mover.nudge(lunchId, EventMover::Earlier), int(EventMover::Refused));
        QCOMPARE(mover.refusal(), u"Read-only"_qs);
        QCOMPARE(refusal.size(), 1);
        QCOMPARE(clock(findEvent(fixture.store, lunchId)->startTime), u"Tue 12:15"_qs);
    }
};

QTEST_GUILESS_MAIN(TestEventMove)
#include "test_eventmove.moc"
