/*
 * Tests the month grid, year grid, day list and day timeline models on a CalendarFixture Store.
 * The shared clock is fixed at 10:00 on 13 March 2024 in New York, so "today" and the now line are
 * predictable. Helpers find a month cell by the date of its DateRole, read titles out of a cell's
 * events model, and record which cells announce a change while an edit runs. Besides contents, the
 * tests check that edits emit only the narrowest signals. A rename should touch one chip or row,
 * and a new event should touch one month card.
 */
#include "calendardata.h"
#include "calendarfixture.h"
#include "clock.h"
#include "dayeventlistmodel.h"
#include "daytimelinemodel.h"
#include "monthgridmodel.h"
#include "yeargridmodel.h"

#include <QRectF>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace CalendarFixture;

namespace {

const QDate kToday(2024, 3, 13);
// kNow is derived from kToday, so it must be declared after it; both are initialised in order
// within this file.
const Instant kNow = at(kToday, QTime(10, 0));

QVariant cellValue(const MonthGridModel &model, QDate date, const QByteArray &role)
{
    // roleNames() maps ids to names, so key() finds the id for a role name. An unknown name yields
    // a default id of 0.
    const int roleId = model.roleNames().key(role);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // The search is a linear scan over every cell. A date outside the visible weeks gives an
        // invalid QVariant.
        if (newYork().dateOf(Instant::fromDateTime(model.data(index, MonthGridModel::DateRole).toDateTime())) == date)
            return model.data(index, roleId);
    }
    return {};
}

// The days whose cells announce a change while `change` runs, through the grid or their chips.
QList<QDate> redrawnDays(const MonthGridModel &model, const std::function<void()> &change)
{
    QList<QDate> days;
    // Each day is recorded once, in the order its first change arrives.
    const auto note = [&](int row) {
        const QDate day = newYork().dateOf(Instant::fromDateTime(model.data(model.index(row), MonthGridModel::DateRole).toDateTime()));
        if (!days.contains(day))
            days.append(day);
    };
    QList<QMetaObject::Connection> connections;
    connections << QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        // A grid dataChanged covers a range of rows, and every row in it counts as redrawn.
        for (int row = from.row(); row <= to.row(); ++row)
            note(row);
    });
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto *chips = qobject_cast<const QAbstractItemModel *>(model.data(model.index(row), MonthGridModel::EventsRole).value<QObject *>());
        // Each cell's chip model is connected before the change. The lambda captures row by value
        // because the loop variable moves on.
        connections << QObject::connect(chips, &QAbstractItemModel::dataChanged, [&, row] { note(row); });
        connections << QObject::connect(chips, &QAbstractItemModel::modelReset, [&, row] { note(row); });
    }
    change();
    // All connections are dropped so the lambdas, which capture locals by reference, never fire
    // after this function returns.
    for (const QMetaObject::Connection &connection : std::as_const(connections))
        QObject::disconnect(connection);
    return days;
}

QStringList eventTitles(const QVariant &events)
{
    QStringList titles;
    for (const QVariant &event : eventSummaries(events))
        titles << event.toMap().value(u"title"_qs).toString();
    return titles;
}

QStringList listTitles(const DayEventListModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.data(model.index(row), DayEventListModel::TitleRole).toString();
    return titles;
}

}

class TestCalendarModels : public QObject
{
    Q_OBJECT

    FixedClock m_clock{kNow};

private slots:
    // The fixed clock is installed before any test, and the pointer is cleared again before
    // m_clock is destroyed with the test object.
    void initTestCase() { Clock::setShared(&m_clock); }
    void cleanupTestCase() { Clock::setShared(nullptr); }

    void monthCellsShowHolidaysEventsAndTheOverflow()
    {
        // 14 October 2024 has two holidays; with four events only one event chip fits.
        const QDate busy(2024, 10, 14);
        QList<CalendarEvent> events;
        for (int i = 0; i < 4; ++i)
            events << timedEvent(QStringLiteral("E%1").arg(i), busy, QTime(9 + i, 0), QTime(10 + i, 0));
        // Trip covers 20 and 21 October, so it also appears in the cell checked below.
        events << allDayEvent(u"Trip"_qs, QDate(2024, 10, 20), 2);
        Store store(events);
        MonthGridModel model;
        model.setStore(&store.store);
        model.setSelectedDate(at(QDate(2024, 10, 2)).toDateTime());

        // October 2024 starts on a Tuesday. With Sunday first, the grid runs from 29 September to
        // 2 November, which is 35 days or 5 rows.
        QCOMPARE(model.rows(), 5);
        QCOMPARE(model.weekdaySymbols().first(), u"SUN"_qs);
        QCOMPARE(cellValue(model, busy, "holidays").toStringList(),
                 (QStringList{u"Columbus Day"_qs, u"Indigenous Peoples' Day"_qs}));
        QCOMPARE(eventTitles(cellValue(model, busy, "events")), QStringList{u"E0"_qs});
        // There are four events and one chip, so three are counted as "+3 more".
        QCOMPARE(cellValue(model, busy, "moreText").toString(), u"+3 more"_qs);
        const QVariantMap chip = eventSummaries(cellValue(model, busy, "events")).first().toMap();
        QCOMPARE(chip.value(u"startText"_qs).toString(), u"9:00 AM"_qs);
        QCOMPARE(eventTitles(cellValue(model, QDate(2024, 10, 21), "events")), QStringList{u"Trip"_qs});

        // The first day of each month in the grid is labelled with the month's abbreviation.
        QCOMPARE(cellValue(model, QDate(2024, 10, 1), "label").toString(), u"Oct 1"_qs);
        QCOMPARE(cellValue(model, QDate(2024, 9, 29), "labelStyle").toInt(), int(DayLabelStyle::OutsideMonth));
        QCOMPARE(cellValue(model, QDate(2024, 11, 1), "label").toString(), u"Nov 1"_qs);
        QCOMPARE(cellValue(model, QDate(2024, 10, 2), "labelStyle").toInt(), int(DayLabelStyle::Selected));
        QCOMPARE(cellValue(model, QDate(2024, 10, 3), "labelStyle").toInt(), int(DayLabelStyle::InMonth));
    }

    void monthCellsFollowTheStoreAndTheShowSettings()
    {
        Store store;
        MonthGridModel model;
        model.setStore(&store.store);
        // Without a selected date, the model shows the month of today. March 2024 spans 25
        // February to 6 April, which is 42 days or 6 rows.
        QCOMPARE(model.rows(), 6);
        QVERIFY(cellValue(model, kToday, "isToday").toBool());
        QCOMPARE(cellValue(model, kToday, "labelStyle").toInt(), int(DayLabelStyle::Selected));
        // Only the cell of that day is redrawn.
        const CalendarEvent lunch = timedEvent(u"Lunch"_qs, QDate(2024, 3, 17), QTime(12, 0), QTime(13, 0));
        QCOMPARE(redrawnDays(model, [&] { store.store.add(lunch); }), QList<QDate>{QDate(2024, 3, 17)});
        QCOMPARE(eventTitles(cellValue(model, QDate(2024, 3, 17), "events")), QStringList{u"Lunch"_qs});
        QCOMPARE(cellValue(model, QDate(2024, 3, 17), "holidays").toStringList(), QStringList{u"St. Patrick's Day"_qs});

        // Only the preference changes here, and the model follows it without being handed the
        // store again.
        store.preferences.setBool(CalendarPreferences::showHolidaysKey, false);
        QVERIFY(cellValue(model, QDate(2024, 3, 17), "holidays").toStringList().isEmpty());
        store.preferences.setBool(CalendarPreferences::showGoogleEventsKey, false);
        QVERIFY(eventSummaries(cellValue(model, QDate(2024, 3, 17), "events")).isEmpty());
        // Today keeps the Selected style while it is the selected date, and falls back to the
        // Today style once another day is selected.
        QCOMPARE(cellValue(model, kToday, "labelStyle").toInt(), int(DayLabelStyle::Selected));
        model.setSelectedDate(at(QDate(2024, 3, 14)).toDateTime());
        QCOMPARE(cellValue(model, kToday, "labelStyle").toInt(), int(DayLabelStyle::Today));
    }

    // The week of 28 February 2024 runs into March: one row, nothing greyed, twelve chip lines.
    void weekCellsSpanTheMonthBoundaryWithoutGreying()
    {
        const QDate thursday(2024, 2, 29);
        QList<CalendarEvent> events;
        for (int i = 0; i < 13; ++i)
            events << timedEvent(QStringLiteral("E%1").arg(i), thursday, QTime(8, i), QTime(9, 0));
        Store store(events);
        MonthGridModel model;
        model.setStore(&store.store);
        model.setSelectedDate(at(QDate(2024, 2, 28)).toDateTime());
        // With twelve chips allowed, the thirteenth event becomes "+1 more".
        model.setMaxItems(12);
        // The week shown runs from Sunday 25 February to Saturday 2 March 2024.
        model.setSingleWeek(true);

        QCOMPARE(model.rows(), 1);
        QCOMPARE(model.rowCount(), 7);
        // In single-week mode, days of both months count as in the month.
        QCOMPARE(cellValue(model, QDate(2024, 2, 25), "labelStyle").toInt(), int(DayLabelStyle::InMonth));
        QCOMPARE(cellValue(model, QDate(2024, 3, 2), "labelStyle").toInt(), int(DayLabelStyle::InMonth));
        QCOMPARE(cellValue(model, QDate(2024, 3, 1), "label").toString(), u"Mar 1"_qs);
        QCOMPARE(cellValue(model, QDate(2024, 2, 28), "labelStyle").toInt(), int(DayLabelStyle::Selected));
        QCOMPARE(eventSummaries(cellValue(model, thursday, "events")).size(), 12);
        QCOMPARE(cellValue(model, thursday, "moreText").toString(), u"+1 more"_qs);

        // Renaming an event updates its chip in place; the cell and the other chips stay.
        const auto *chips = qobject_cast<const QAbstractItemModel *>(cellValue(model, thursday, "events").value<QObject *>());
        QSignalSpy cellChanged(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy chipChanged(chips, &QAbstractItemModel::dataChanged);
        QSignalSpy chipsReset(chips, &QAbstractItemModel::modelReset);
        CalendarEvent renamed = events.at(3);
        renamed.title = u"Renamed"_qs;
        store.store.update(renamed);
        QCOMPARE(cellChanged.count(), 0);
        QCOMPARE(chipsReset.count(), 0);
        QCOMPARE(chipChanged.count(), 1);
        // Row 3 is E3's chip, because chips follow start order.
        QCOMPARE(chipChanged.first().first().toModelIndex().row(), 3);
        QCOMPARE(eventTitles(cellValue(model, thursday, "events")).at(3), u"Renamed"_qs);
        // Twelve chips again, but of other events: the chips are made anew rather than repainted
        // with another event each.
        QVERIFY(removeEvent(store.store, events.at(0).id));
        QCOMPARE(chipsReset.count(), 1);
        QCOMPARE(eventTitles(cellValue(model, thursday, "events")).first(), u"E1"_qs);
        QCOMPARE(cellValue(model, thursday, "moreText").toString(), QString());
    }

    // A store change redraws only the place of the changed day; hiding the only event of a day
    // takes its mark away, today keeps its own.
    void yearCardsMarkDaysAndRedrawOnlyWhatChanged()
    {
        Store store({timedEvent(u"Standup"_qs, kToday, QTime(9, 0), QTime(9, 30))});
        YearGridModel model;
        model.setStore(&store.store);
        QCOMPARE(model.rowCount(), 12);
        // The month index is zero-based, so 2 means March, matching month(day.month() - 1) below.
        QCOMPARE(model.selectedMonth(), 2);
        const auto mark = [&](QDate day) {
            for (const YearMonthModel::Place &place : model.month(day.month() - 1).places()) {
                if (place.inMonth && place.text.toInt() == day.day())
                    return place.mark;
            }
            // -1 is not a mark any place carries, so it means the day was not found.
            return YearDayMark(-1);
        };
        // March 2024 begins on a Friday: five blank places before it.
        const QList<YearMonthModel::Place> &march = model.month(2).places();
        // With Sunday first, Friday falls at index 5, so places 0 to 4 are blank.
        QVERIFY(!march.at(4).inMonth);
        QCOMPARE(march.at(4).text, QString());
        QCOMPARE(march.at(5).text, u"1"_qs);
        QCOMPARE(march.at(5).date, at(QDate(2024, 3, 1)));
        QCOMPARE(model.data(model.index(2), YearGridModel::TitleRole).toString(), u"March"_qs);
        QCOMPARE(mark(kToday), YearDayMark::Today);

        QSignalSpy cardChanged(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy juneChanged(&model.month(5), &QAbstractItemModel::dataChanged);
        QSignalSpy marchChanged(&model.month(2), &QAbstractItemModel::dataChanged);
        store.store.add(timedEvent(u"Dentist"_qs, QDate(2024, 6, 4), QTime(9, 0), QTime(10, 0)));
        // Adding a June event emits only in June's month model, not on the year grid or in March.
        QCOMPARE(cardChanged.count(), 0);
        QCOMPARE(marchChanged.count(), 0);
        QCOMPARE(juneChanged.count(), 1);
        QCOMPARE(mark(QDate(2024, 6, 4)), YearDayMark::Events);
        QCOMPARE(mark(QDate(2024, 6, 5)), YearDayMark::None);

        store.preferences.setBool(CalendarPreferences::showGoogleEventsKey, false);
        // Turning that show setting off removes the event mark, but today keeps its Today mark.
        QCOMPARE(mark(QDate(2024, 6, 4)), YearDayMark::None);
        QCOMPARE(mark(kToday), YearDayMark::Today);
    }

    void crampedMonthCellsStillCountWhatTheyHide()
    {
        QList<CalendarEvent> events;
        for (int i = 0; i < 3; ++i)
            events << timedEvent(QStringLiteral("E%1").arg(i), kToday, QTime(9 + i, 0), QTime(10 + i, 0));
        Store store(events);
        MonthGridModel model;
        model.setStore(&store.store);
        model.setChipHeight(15);
        model.setMoreLineHeight(12);
        model.setChipSpacing(2);
        // Before a grid height is set, all three chips are shown with a 36-point label.
        QCOMPARE(eventTitles(cellValue(model, kToday, "events")).size(), 3);
        QCOMPARE(model.labelHeight(), 36.0);
        // March 2024 has six weeks; a grid without header, 6 × 70 + 5 × 2 high, has 70-point
        // cells: the label gives up 4 points so that one chip and the count fit.
        model.setGridHeight(6 * 70 + 5 * 2);
        QCOMPARE(model.cellHeight(), 70.0);
        QCOMPARE(model.labelHeight(), 32.0);
        QCOMPARE(eventTitles(cellValue(model, kToday, "events")), QStringList{u"E0"_qs});
        QCOMPARE(cellValue(model, kToday, "moreText").toString(), u"+2 more"_qs);
        // A cell too low for any chip keeps a readable label and shows no chips.
        model.setGridHeight(6 * 28 + 5 * 2);
        QCOMPARE(model.labelHeight(), 22.0);
        QVERIFY(eventSummaries(cellValue(model, kToday, "events")).isEmpty());
    }

    void dayListShowsTheDayAndDeletesOneEvent()
    {
        CalendarEvent first = timedEvent(u"Lecture"_qs, kToday, QTime(9, 0), QTime(10, 0));
        // The shared seriesId with nextWeek is what makes the row report IsRepeating.
        first.seriesId = u"SERIES"_qs;
        first.category = u"Class"_qs;
        first.instructor = u"J. Doe"_qs;
        CalendarEvent nextWeek = timedEvent(u"Lecture"_qs, kToday.addDays(7), QTime(9, 0), QTime(10, 0));
        nextWeek.seriesId = u"SERIES"_qs;
        const CalendarEvent trip = allDayEvent(u"Trip"_qs, kToday);
        Store store({first, nextWeek, trip});
        DayEventListModel model;
        model.setStore(&store.store);

        QCOMPARE(model.headerText(), u"Today, Mar 13"_qs);
        // The all-day event is listed before the timed one.
        QCOMPARE(listTitles(model), (QStringList{u"Trip"_qs, u"Lecture"_qs}));
        QCOMPARE(model.data(model.index(0), DayEventListModel::TimeTextRole).toString(), u"All day"_qs);
        // Category and instructor are joined with a middle dot.
        QCOMPARE(model.data(model.index(1), DayEventListModel::DetailTextRole).toString(), u"Class · J. Doe"_qs);
        QVERIFY(model.data(model.index(1), DayEventListModel::IsRepeatingRole).toBool());

        // Renaming an event redraws its row in place.
        QSignalSpy rowChanged(&model, &QAbstractItemModel::dataChanged);
        CalendarEvent renamed = first;
        renamed.title = u"Seminar"_qs;
        store.store.update(renamed);
        // A rename emits exactly one dataChanged and no reset.
        QCOMPARE(rowChanged.count(), 1);
        QCOMPARE(listTitles(model), (QStringList{u"Trip"_qs, u"Seminar"_qs}));

        QVERIFY(model.remove(first.id));
        QCOMPARE(listTitles(model), QStringList{u"Trip"_qs});
        // Only one occurrence is deleted; nextWeek and Trip remain.
        QCOMPARE(store.store.events().size(), 2); // the other member of the series stays

        // An event of a calendar on this computer whose calendar refuses the deletion stays, and says so.
        CalendarEvent mirrored = timedEvent(u"Mirrored"_qs, kToday, QTime(15, 0), QTime(16, 0));
        mirrored.localEventId = u"calendar/event"_qs;
        // setEvents is given the current list plus the new event, so nothing already stored is
        // lost.
        store.store.setEvents(store.store.events().toList() + QList<CalendarEvent>{mirrored});
        QVERIFY(!model.remove(mirrored.id));
        QCOMPARE(listTitles(model), (QStringList{u"Trip"_qs, u"Mirrored"_qs}));

        // 17 March is not today, so the header gives the full date. No event falls on that day.
        model.setDate(at(QDate(2024, 3, 17)).toDateTime());
        QCOMPARE(model.headerText(), u"Sunday, March 17, 2024"_qs);
        QCOMPARE(model.holidays(), QStringList{u"St. Patrick's Day"_qs});
        QCOMPARE(model.count(), 0);
    }

    void timelineLaysOutTheDayAndTheCurrentTime()
    {
        const CalendarEvent a = timedEvent(u"A"_qs, kToday, QTime(9, 0), QTime(10, 0));
        const CalendarEvent b = timedEvent(u"B"_qs, kToday, QTime(9, 30), QTime(10, 30));
        Store store({a, b, allDayEvent(u"Trip"_qs, kToday)});
        DayTimelineModel model;
        model.setStore(&store.store);
        // The layer width is the room the blocks and the now line are laid out in.
        model.setLayerWidth(400);

        QCOMPARE(model.weekdayText(), u"Wednesday"_qs);
        QCOMPARE(model.dateText(), u"March 13, 2024"_qs);
        QCOMPARE(model.allDayEvents().size(), 1);
        QCOMPARE(model.blocks().size(), 2);
        const QVariantMap second = model.blocks().at(1).toMap();
        // A and B overlap from 9:30 to 10:00, so they sit side by side and B takes the second
        // column.
        QCOMPARE(second.value(u"x"_qs).toDouble(), 221.0);
        QCOMPARE(second.value(u"width"_qs).toDouble(), 165.0);
        QCOMPARE(second.value(u"timeText"_qs).toString(), u"9:30 AM – 10:30 AM"_qs);
        QVERIFY(model.isToday());
        QCOMPARE(model.nowLine(), QRectF(50, 636, 346, 8));
        // With A starting at 9:00, the target hour is 9. The empty next day below gives 7.
        QCOMPARE(model.scrollTargetHour(), 9);
        QCOMPARE(model.slotStart(15), at(kToday, QTime(15, 0)).toDateTime());

        QSignalSpy changed(&model, &DayTimelineModel::contentChanged);
        // steppedDate(1) is the following day, and setting it moves the timeline there.
        model.setDate(model.steppedDate(1));
        QCOMPARE(store.store.calendar().dateOf(Instant::fromDateTime(model.date())), kToday.addDays(1));
        QVERIFY(!model.isToday());
        QVERIFY(model.nowLine().isNull());
        QCOMPARE(model.scrollTargetHour(), 7);
        QVERIFY(model.blocks().isEmpty());
        store.store.add(timedEvent(u"C"_qs, kToday.addDays(1), QTime(8, 0), QTime(9, 0)));
        QCOMPARE(model.blocks().size(), 1);
        // The count is two: one for the date change and one for the added event.
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(TestCalendarModels)
#include "test_calendarmodels.moc"
