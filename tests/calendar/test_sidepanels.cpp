/*
 * Tests the side-panel models: the upcoming list, which groups events and holidays under the seven
 * days from today, the mini month with its today, selection and event-dot marks, and the
 * calendar-source rows, which switch preferences on and off. Each test installs a FixedClock as
 * the shared clock, so "today" is Wednesday 13 March 2024 at 10:00 unless a test moves it. The
 * models read a fixture Store, and changing that store's preferences or events shows up in their
 * data and signals. The anonymous-namespace helpers read roles row by row, so the assertions
 * compare plain string lists.
 */
#include "calendarfixture.h"
#include "clock.h"
#include "fakegooglesignin.h"
#include "sidepanels.h"

#include <QSignalSpy>
#include <QTest>

using namespace CalendarFixture;

namespace {

const QDate kToday(2024, 3, 13); // a Wednesday; St. Patrick's Day falls on the Sunday after
const Instant kNow = at(kToday, QTime(10, 0));

// Group labels in row order, one per day that has something to show.
QStringList groupLabels(const UpcomingModel &model)
{
    QStringList labels;
    for (int row = 0; row < model.rowCount(); ++row)
        labels << model.data(model.index(row), UpcomingModel::LabelRole).toString();
    return labels;
}

// EventsRole is turned into a list of maps by eventSummaries; each map's "title" entry is
// collected.
QStringList groupEventTitles(const UpcomingModel &model, int row)
{
    QStringList titles;
    for (const QVariant &event : eventSummaries(model.data(model.index(row), UpcomingModel::EventsRole)))
        titles << event.toMap().value(u"title"_qs).toString();
    return titles;
}

// Scans the cells for the one whose DateRole falls on date in New York. It returns an invalid
// QVariant when no cell matches, which reads as false or an empty string.
QVariant miniCell(const MiniMonthModel &model, QDate date, int role)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const Instant day = Instant::fromDateTime(model.data(index, MiniMonthModel::DateRole).toDateTime());
        if (newYork().dateOf(day) == date)
            return model.data(index, role);
    }
    return {};
}

}

class TestSidePanels : public QObject
{
    Q_OBJECT

    FixedClock m_clock{kNow};

private slots:
    // Resets the clock before every test slot, because theWindowMovesOnAfterMidnight moves it
    // forward.
    void init()
    {
        m_clock.set(kNow);
        Clock::setShared(&m_clock);
    }
    // Clears the shared pointer after each test so nothing keeps a pointer to this test object's
    // clock.
    void cleanup() { Clock::setShared(nullptr); }

    // The rows put 10 March (23 hours) or 3 November (25 hours) of 2024, or the new year, inside
    // the seven days.
    void upcomingDaysAreSevenMidnightsFromToday_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("ordinary week") << kToday;
        QTest::newRow("across the spring clock change") << QDate(2024, 3, 8);
        QTest::newRow("across the autumn clock change") << QDate(2024, 11, 1);
        QTest::newRow("across the year end") << QDate(2024, 12, 29);
    }

    void upcomingDaysAreSevenMidnightsFromToday()
    {
        QFETCH(QDate, today);
        // Starting at 23:30 shows that a day of the wrong length would drift to the next date
        // rather than to another hour.
        const QList<Instant> days = upcomingDays(at(today, QTime(23, 30)), newYork());
        QCOMPARE(days.size(), 7);
        for (int i = 0; i < days.size(); ++i) {
            QCOMPARE(newYork().dateOf(days.at(i)), today.addDays(i));
            QCOMPARE(newYork().timeOf(days.at(i)), QTime(0, 0));
        }
    }

    void dayLabels_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << kToday << u"Today"_qs;
        QTest::newRow("tomorrow") << kToday.addDays(1) << u"Tomorrow"_qs;
        QTest::newRow("later day") << kToday.addDays(2) << u"Fri, Mar 15"_qs;
        QTest::newRow("next month") << QDate(2024, 4, 4) << u"Thu, Apr 4"_qs;
    }

    void dayLabels()
    {
        QFETCH(QDate, day);
        QFETCH(QString, label);
        // Late in the evening, so that "Tomorrow" is counted by date and not by 24 hours.
        QCOMPARE(upcomingDayLabel(at(day), at(kToday, QTime(23, 59)), newYork()), label);
        // Swapping which side carries the late time shows that the label compares calendar dates
        // in both directions.
        QCOMPARE(upcomingDayLabel(at(day, QTime(18, 0)), at(kToday), newYork()), label);
    }

    void upcomingGroupsListEventsUnderEveryDayTheyTouch()
    {
        // The three-day all-day event covers 14 to 16 March. The event on the 20th lies outside
        // the window of 13 to 19 March, and days with neither events nor holidays get no group, so
        // only five groups appear, the last holding only the holiday.
        Store store({allDayEvent(u"Conference"_qs, kToday.addDays(1), 3),
                     timedEvent(u"Dentist"_qs, kToday, QTime(9, 0), QTime(10, 0)),
                     timedEvent(u"Next week"_qs, kToday.addDays(7), QTime(9, 0), QTime(10, 0))});
        UpcomingModel model;
        model.setStore(&store.store);
        QCOMPARE(groupLabels(model), (QStringList{u"Today"_qs, u"Tomorrow"_qs, u"Fri, Mar 15"_qs, u"Sat, Mar 16"_qs,
                                                  u"Sun, Mar 17"_qs}));
        QCOMPARE(groupEventTitles(model, 0), QStringList{u"Dentist"_qs});
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(groupEventTitles(model, row), QStringList{u"Conference"_qs});
        QCOMPARE(model.data(model.index(4), UpcomingModel::HolidaysRole).toStringList(),
                 QStringList{u"St. Patrick's Day"_qs});
        QVERIFY(model.data(model.index(0), UpcomingModel::IsTodayRole).toBool());
        QVERIFY(!model.data(model.index(1), UpcomingModel::IsTodayRole).toBool());
        const QVariantMap dentist = eventSummaries(model.data(model.index(0), UpcomingModel::EventsRole)).value(0).toMap();
        QCOMPARE(dentist.value(u"startText"_qs).toString(), u"9:00 AM"_qs);
        QVERIFY(eventSummaries(model.data(model.index(1), UpcomingModel::EventsRole)).value(0).toMap().value(u"isAllDay"_qs).toBool());
    }

    // An overnight event is listed on the day it ends by when it ends, not by a start time that
    // would read as that day's evening.
    void anOvernightEventReadsUntilOnItsSecondDay()
    {
        // The event is created ending at 23:59 and then updated to end at 8:00 the next day.
        // Holidays are switched off so St. Patrick's Day adds no group.
        Store store({timedEvent(u"Night shift"_qs, kToday, QTime(22, 0), QTime(23, 59))});
        CalendarEvent shift = store.store.events().constFirst();
        shift.endTime = at(kToday.addDays(1), QTime(8, 0));
        store.store.update(shift);
        store.preferences.setBool(CalendarPreferences::showHolidaysKey, false);
        UpcomingModel model;
        model.setStore(&store.store);
        QCOMPARE(groupLabels(model), (QStringList{u"Today"_qs, u"Tomorrow"_qs}));
        const auto startText = [&](int row) {
            return eventSummaries(model.data(model.index(row), UpcomingModel::EventsRole)).value(0).toMap().value(u"startText"_qs).toString();
        };
        QCOMPARE(startText(0), u"10:00 PM"_qs);
        QCOMPARE(startText(1), u"Until 8:00 AM"_qs);
    }

    // The default store has no events, so the only group is the holiday on Sunday 17 March.
    // Switching holidays off must empty the model and emit contentChanged exactly once.
    void switchingHolidaysOffCanEmptyTheList()
    {
        Store store;
        UpcomingModel model;
        model.setStore(&store.store);
        QVERIFY(!model.isEmpty()); // St. Patrick's Day
        QSignalSpy changed(&model, &UpcomingModel::contentChanged);
        store.preferences.setBool(CalendarPreferences::showHolidaysKey, false);
        QVERIFY(model.isEmpty());
        QCOMPARE(changed.count(), 1);
    }

    void theWindowMovesOnAfterMidnight()
    {
        Store store({timedEvent(u"Dentist"_qs, kToday, QTime(9, 0), QTime(10, 0)),
                     timedEvent(u"Lunch"_qs, kToday.addDays(1), QTime(12, 0), QTime(13, 0))});
        store.preferences.setBool(CalendarPreferences::showHolidaysKey, false);
        UpcomingModel model;
        model.setStore(&store.store);
        QCOMPARE(groupLabels(model), (QStringList{u"Today"_qs, u"Tomorrow"_qs}));
        // One minute past midnight, the 14th becomes today, so the Dentist group drops out and
        // Lunch moves under "Today". refresh is called explicitly before reading.
        m_clock.set(at(kToday.addDays(1), QTime(0, 1)));
        model.refresh();
        QCOMPARE(groupLabels(model), QStringList{u"Today"_qs});
        QCOMPARE(groupEventTitles(model, 0), QStringList{u"Lunch"_qs});
        // Timers stand still while the computer sleeps: the day is checked again within a minute
        // rather than only at the next midnight.
        const auto *check = model.findChild<QTimer *>(u"dayChangeCheck"_qs);
        QVERIFY(check && check->isActive());
        QVERIFY(check->interval() <= 60 * 1000);
    }

    void miniMonthMarksTodaySelectionAndEventDays()
    {
        Store store({timedEvent(u"Dentist"_qs, kToday, QTime(9, 0), QTime(10, 0)),
                     timedEvent(u"Lunch"_qs, QDate(2024, 3, 20), QTime(12, 0), QTime(13, 0))});
        MiniMonthModel model;
        model.setStore(&store.store);
        // With 20 March selected, the grid shows March 2024.
        model.setSelectedDate(toQml(at(QDate(2024, 3, 20))));
        QCOMPARE(model.rowCount(), 42); // March 2024 runs from a Friday to a Sunday: six rows
        QCOMPARE(model.title(), u"March 2024"_qs);
        QCOMPARE(model.weekdaySymbols().first(), u"S"_qs);
        // Today carries the dot of its event; the selected day has one too but shows none.
        QVERIFY(miniCell(model, kToday, MiniMonthModel::IsTodayRole).toBool());
        QVERIFY(miniCell(model, kToday, MiniMonthModel::HasDotRole).toBool());
        QVERIFY(miniCell(model, QDate(2024, 3, 20), MiniMonthModel::IsSelectedRole).toBool());
        QVERIFY(!miniCell(model, QDate(2024, 3, 20), MiniMonthModel::HasDotRole).toBool());
        QVERIFY(!miniCell(model, QDate(2024, 3, 21), MiniMonthModel::HasDotRole).toBool());
        // Days of the neighbouring months are empty cells.
        QCOMPARE(miniCell(model, QDate(2024, 2, 25), MiniMonthModel::LabelRole).toString(), QString());
        QVERIFY(!miniCell(model, QDate(2024, 2, 25), MiniMonthModel::InMonthRole).toBool());
        QCOMPARE(miniCell(model, QDate(2024, 3, 1), MiniMonthModel::LabelRole).toString(), u"1"_qs);

        // Hiding this source removes today's dot, so a plain timedEvent is counted under the
        // Google-events setting.
        store.preferences.setBool(CalendarPreferences::showGoogleEventsKey, false);
        QVERIFY(!miniCell(model, kToday, MiniMonthModel::HasDotRole).toBool());
    }

    // Stepping from 31 January moves by whole months and clamps to the last day: 29 February in
    // the leap year 2024, and 31 December going back.
    void miniMonthStepsByWholeMonths()
    {
        Store store;
        MiniMonthModel model;
        model.setStore(&store.store);
        model.setSelectedDate(toQml(at(QDate(2024, 1, 31))));
        QCOMPARE(newYork().dateOf(Instant::fromDateTime(model.monthStep(1))), QDate(2024, 2, 29));
        QCOMPARE(newYork().dateOf(Instant::fromDateTime(model.monthStep(-1))), QDate(2023, 12, 31));
    }

    // The three rows cover events without source IDs or with a googleEventId (row 0, governed by
    // showGoogleEventsKey), events with a localEventId (row 1, "This Computer") and row 2.
    // Toggling row 0 off leaves only "Folder"; turning it back on and row 1 off leaves "Local" and
    // "Google". toggle flips the checked state, so row 2 starts unchecked.
    void sourceRowsToggleTheShowSettings()
    {
        CalendarEvent local = timedEvent(u"Local"_qs, kToday, QTime(9, 0), QTime(10, 0));
        CalendarEvent google = timedEvent(u"Google"_qs, kToday, QTime(11, 0), QTime(12, 0));
        google.googleEventId = u"g1"_qs;
        CalendarEvent folderEvent = timedEvent(u"Folder"_qs, kToday, QTime(13, 0), QTime(14, 0));
        folderEvent.localEventId = u"a1"_qs;
        Store store({local, google, folderEvent});
        store.preferences.setBool(CalendarPreferences::showHolidaysKey, false);
        CalendarSourcesModel sources;
        sources.setStore(&store.store);
        UpcomingModel upcoming;
        upcoming.setStore(&store.store);
        QCOMPARE(sources.rowCount(), 3);
        QCOMPARE(sources.data(sources.index(1), CalendarSourcesModel::TextRole).toString(), u"This Computer"_qs);
        // Dayloom's own events are "Google Calendar" only while a Google account keeps them.
        FakeGoogleSignInClient signIn;
        sources.setGoogleClient(&signIn);
        QCOMPARE(sources.data(sources.index(0), CalendarSourcesModel::TextRole).toString(), u"My Events"_qs);
        QSignalSpy renamed(&sources, &QAbstractItemModel::dataChanged);
        // Signing a user in must rename row 0 with exactly one dataChanged.
        signIn.setUser(FakeGoogleSignInClient::user(u"ada@gmail.com"_qs));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(sources.data(sources.index(0), CalendarSourcesModel::TextRole).toString(), u"Google Calendar"_qs);

        QSignalSpy changed(&sources, &QAbstractItemModel::dataChanged);
        sources.toggle(0);
        QCOMPARE(store.preferences.optionalBool(CalendarPreferences::showGoogleEventsKey), std::optional<bool>(false));
        QVERIFY(!sources.data(sources.index(0), CalendarSourcesModel::CheckedRole).toBool());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(groupEventTitles(upcoming, 0), QStringList{u"Folder"_qs});

        sources.toggle(0);
        sources.toggle(1);
        QCOMPARE(groupEventTitles(upcoming, 0), (QStringList{u"Local"_qs, u"Google"_qs}));

        sources.toggle(2);
        QVERIFY(sources.data(sources.index(2), CalendarSourcesModel::CheckedRole).toBool());
        sources.toggle(7); // out of range: nothing happens
    }
};

// Runs the test slots without a GUI application; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSidePanels)
#include "test_sidepanels.moc"
