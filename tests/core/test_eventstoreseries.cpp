/*
 * Tests how EventStore expands a template event into a repeating series and then edits or deletes
 * that series as a unit. Each test slot gets a new temporary directory, SQLite-backed Preferences
 * and an EventStore wired to a New York calendar, a fake sign-in client and a counting
 * synchroniser, so saves and sync runs can be counted. The helpers build a template event and
 * render events as New York wall-clock ranges, so expectations read as local times in store order.
 * The cases cover creation in one save, daylight-saving days, switching to all-day, queued Google
 * deletions, the local-calendar hooks, and plain events passed to the series calls.
 */
#include "eventcodec.h"
#include "countingsynchroniser.h"
#include "eventstore.h"
#include "fakegooglesignin.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "uuid.h"

#include <QSignalSpy>
#include "fakegooglesignin.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Every instant in this file is computed and printed through this one zone, so the expected
// strings are New York wall clocks.
const Calendar kNewYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));

// With the default time this yields local midnight, which is what event.date and the all-day
// bounds below expect.
Instant at(QDate date, QTime time = QTime(0, 0))
{
    return kNewYork.instantAt(date, time);
}

// Each call draws a fresh Uuid, so two templates made for the same day are still distinct events.
CalendarEvent templateEvent(QDate day, QTime start, QTime end)
{
    CalendarEvent event;
    event.id = Uuid::create();
    event.title = u"Seminar"_qs;
    event.startTime = at(day, start);
    event.endTime = at(day, end);
    // The store's members are later checked to have date equal to startOfDay of their own start,
    // matching this midnight value.
    event.date = at(day);
    event.googleEventId = u"stale"_qs; // members never inherit a Google link
    // Checked on every member, so the series copies reminder lists from the template.
    event.reminderMinutes = {10};
    return event;
}

// Keeps the store's order, so comparing the whole list checks both the times and the ordering of
// members.
QStringList wallClocks(const EventList &events)
{
    QStringList list;
    for (const CalendarEvent &event : events)
        list << kNewYork.localDateTime(event.startTime).toString(u"MM-dd HH:mm"_qs) + u"–"_qs
                        + kNewYork.localDateTime(event.endTime).toString(u"MM-dd HH:mm"_qs);
    return list;
}

}

class TestEventStoreSeries : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    // Signed-in fake built from a user with an empty QString; the tests only need a client to be
    // present.
    FakeGoogleSignInClient m_signIn{FakeGoogleSignInClient::user(QString())};
    // Counts synchronisation runs; tests compare runs to check that one change triggers exactly
    // one sync.
    CountingSynchroniser m_synchroniser;
    std::unique_ptr<EventStore> m_store;

private slots:
    // Qt Test runs this before every slot, so each test starts with an empty store in a new
    // directory.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(m_dir->filePath(u"prefs.sqlite"_qs)));
        m_store = std::make_unique<EventStore>(*m_preferences, nullptr, m_dir->filePath(u"r"_qs));
        m_store->setCalendar(kNewYork);
        m_store->setSignInClient(&m_signIn);
        m_store->setSynchroniser(&m_synchroniser);
        // Zeroed after wiring so that counts in the tests reflect only their own calls.
        m_synchroniser.runs = 0;
    }

    // The end is midnight on 15 May, yet the 09:00 member on 15 May is included, so the end bound
    // is taken by day rather than by instant.
    void addingASeriesStoresOneEventPerDayInOneSave()
    {
        QSignalSpy saved(m_store.get(), &EventStore::eventsChanged);
        // Weekly on Mondays and Wednesdays from Wednesday 1 May 2024 until 15 May.
        m_store->addSeries(templateEvent(QDate(2024, 5, 1), QTime(9, 0), QTime(10, 30)), RepeatRule::weekly, {2, 4},
                           at(QDate(2024, 5, 15)));
        // One eventsChanged emission for all five members shows they were stored in a single save.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(m_synchroniser.runs, 1);
        const EventList &members = m_store->events();
        QCOMPARE(wallClocks(members), QStringList({u"05-01 09:00–05-01 10:30"_qs, u"05-06 09:00–05-06 10:30"_qs,
                                                   u"05-08 09:00–05-08 10:30"_qs, u"05-13 09:00–05-13 10:30"_qs,
                                                   u"05-15 09:00–05-15 10:30"_qs}));
        QSet<QString> ids;
        for (const CalendarEvent &member : members) {
            // All members share the first member's series id, are marked dirty and drop the
            // template's "stale" Google id.
            QCOMPARE(member.seriesId, members[0].seriesId);
            QVERIFY(member.isDirty);
            QVERIFY(!member.googleEventId);
            QCOMPARE(member.date, kNewYork.startOfDay(member.startTime));
            QCOMPARE(member.reminderMinutes, QList<int>{10});
            ids.insert(member.id);
        }
        // Five distinct ids: each member gets its own id rather than reusing the template's.
        QCOMPARE(ids.size(), 5);
        // Asking from any member, here the third, counts the whole series.
        QCOMPARE(m_store->seriesCount(members[2]), 5);
        // Decoding what was persisted in Preferences shows all five members reached storage, not
        // only memory.
        QCOMPARE(EventCodec::decode(*EventStore::exportStoredList(*m_preferences))->size(), 5);
    }

    void seriesKeepWallClockAcrossDaylightSaving()
    {
        // Daily from Friday 8 March 2024 across the spring-forward night of 10 March.
        m_store->addSeries(templateEvent(QDate(2024, 3, 8), QTime(2, 30), QTime(3, 30)), RepeatRule::daily, {},
                           at(QDate(2024, 3, 11)));
        // 02:30 on 10 March does not exist in New York; the member starts at 03:00 while keeping
        // its 03:30 end, and the next day is back at 02:30.
        QCOMPARE(wallClocks(m_store->events()),
                 QStringList({u"03-08 02:30–03-08 03:30"_qs, u"03-09 02:30–03-09 03:30"_qs,
                              u"03-10 03:00–03-10 03:30"_qs, u"03-11 02:30–03-11 03:30"_qs}));

        // Moving the series to 09:15 for two hours puts every member on its own day at 09:15.
        CalendarEvent edited = m_store->events()[1];
        edited.title = u"Moved"_qs;
        edited.startTime = at(QDate(2024, 3, 20), QTime(9, 15)); // the edited day is not applied
        edited.endTime = at(QDate(2024, 3, 20), QTime(11, 15));
        // Only the time of day and the duration are taken from the edit; each member keeps its own
        // date, so 10 March now gets a normal 09:15–11:15.
        m_store->updateSeries(edited);
        QCOMPARE(wallClocks(m_store->events()),
                 QStringList({u"03-08 09:15–03-08 11:15"_qs, u"03-09 09:15–03-09 11:15"_qs,
                              u"03-10 09:15–03-10 11:15"_qs, u"03-11 09:15–03-11 11:15"_qs}));
        for (const CalendarEvent &member : m_store->events()) {
            QCOMPARE(member.title, u"Moved"_qs);
            QVERIFY(member.isDirty);
            QCOMPARE(member.date, kNewYork.startOfDay(member.startTime));
        }
    }

    // The edit spans two local days; every member becomes all-day from its own midnight for two
    // days.
    void switchingASeriesToAllDaySpansTheEditedDays()
    {
        m_store->addSeries(templateEvent(QDate(2024, 3, 8), QTime(9, 0), QTime(10, 0)), RepeatRule::daily, {},
                           at(QDate(2024, 3, 10)));
        CalendarEvent edited = m_store->events()[0];
        edited.isAllDay = true;
        edited.startTime = at(QDate(2024, 3, 8));
        edited.endTime = at(QDate(2024, 3, 10)); // two days
        m_store->updateSeries(edited);
        // 03-10 to 03-12 covers only 47 real hours because 10 March is 23 hours long, so the span
        // is counted in local days, not seconds.
        QCOMPARE(wallClocks(m_store->events()), QStringList({u"03-08 00:00–03-10 00:00"_qs, u"03-09 00:00–03-11 00:00"_qs,
                                                             u"03-10 00:00–03-12 00:00"_qs}));
    }

    void deletingASeriesQueuesEachGoogleIdOnce()
    {
        m_store->addSeries(templateEvent(QDate(2024, 5, 1), QTime(9, 0), QTime(10, 0)), RepeatRule::daily, {},
                           at(QDate(2024, 5, 3)));
        // Gives the three members Google ids g0, g1 and g2 so their deletion must be queued.
        QList<CalendarEvent> events = m_store->events().toList();
        for (int i = 0; i < events.size(); ++i)
            events[i].googleEventId = u"g%1"_qs.arg(i);
        // A lone event that also carries a Google id ("stale"); it must survive and stay out of
        // the queue.
        CalendarEvent single = templateEvent(QDate(2024, 5, 1), QTime(9, 0), QTime(10, 0));
        events.append(single);
        m_store->setEvents(events);
        // Zeroed after setEvents so only the removal's sync is counted.
        m_synchroniser.runs = 0;

        // Removing through the middle member deletes all three members and nothing else.
        m_store->removeSeries(m_store->events()[1]);
        QCOMPARE(m_store->events().size(), 1);
        QCOMPARE(m_store->events()[0].id, single.id);
        // Each Google id appears once, in member order, and the persisted queue matches the
        // in-memory one.
        QCOMPARE(m_store->pendingDeletes(), QStringList({u"g0"_qs, u"g1"_qs, u"g2"_qs}));
        QCOMPARE(m_preferences->eventRows().load()->pendingDeletions, m_store->pendingDeletes());
        QCOMPARE(m_synchroniser.runs, 1);
    }

    void localCalendarHooksSeeEveryMember()
    {
        int created = 0;
        bool allComplete = true;
        // The creator runs once per member; returning nullopt on the second call stands for the
        // local calendar refusing that one.
        m_store->setLocalCreator([&](const CalendarEvent &member, const EventStore::NewEventTarget &) -> std::optional<QString> {
            allComplete = allComplete && member.seriesId.has_value(); // members reach the hook complete
            return ++created == 2 ? std::nullopt : std::optional<QString>(u"cal/%1"_qs.arg(created));
        });
        m_store->addSeries(templateEvent(QDate(2024, 5, 1), QTime(9, 0), QTime(10, 0)), RepeatRule::daily, {},
                           at(QDate(2024, 5, 3)));
        QCOMPARE(created, 3);
        QVERIFY(allComplete);
        QCOMPARE(m_store->events()[0].localEventId, u"cal/1"_qs);
        // A member accepted locally keeps the returned id and is not dirty, unlike the refused
        // one.
        QVERIFY(!m_store->events()[0].isDirty);
        QVERIFY(!m_store->events()[1].localEventId); // refused: stays local and goes to Google
        QVERIFY(m_store->events()[1].isDirty);

        // The local calendar refuses to delete the first member: it stays, the others go.
        m_store->setLocalDeleter([](const QString &id) { return id != u"cal/1"_qs; });
        // The deleter gets local ids; members without one, and those it accepts, go, leaving only
        // the member whose deletion returned false.
        m_store->removeSeries(m_store->events()[0]);
        QCOMPARE(m_store->events().size(), 1);
        QCOMPARE(m_store->events()[0].localEventId, u"cal/1"_qs);
    }

    // An event without a series behaves as a series of one for seriesCount, updateSeries and
    // removeSeries.
    void singleEventsPassThrough()
    {
        CalendarEvent single = templateEvent(QDate(2024, 5, 1), QTime(9, 0), QTime(10, 0));
        // Cleared so the plain event carries no Google link into the store.
        single.googleEventId.reset();
        m_store->add(single);
        QCOMPARE(m_store->seriesCount(single), 1);
        single.title = u"Edited"_qs;
        m_store->updateSeries(single);
        QCOMPARE(m_store->events()[0].title, u"Edited"_qs);
        m_store->removeSeries(single);
        QVERIFY(m_store->events().isEmpty());
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestEventStoreSeries)
#include "test_eventstoreseries.moc"
