/*
 * Tests the two-way synchronisation between an EventStore and a fake Google Calendar server. Each
 * slot gets a fresh store, SQLite-backed preferences in a temporary directory, a fake signed-in
 * user and a GoogleSync driving a GoogleCalendarAPI pointed at the fake's root URL. The slots seed
 * events at one or both ends, run a pass and check both sides. To mimic edits, deletions or extra
 * sync calls in the middle of a pass, several slots hold the next request of a method at the fake
 * and act from the requestHeld handler before releasing it. mergeRules instead calls
 * mergeGoogleEvents directly with a hand-built listing to check each merge decision on its own.
 */
#include "awaittask.h"
#include "synctestsupport.h"
#include "clock.h"
#include "eventstore.h"
#include "fakegooglecalendar.h"
#include "fakegooglesignin.h"
#include "googlesync.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "uuid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

namespace {

using namespace SyncTestSupport;

// Returns the first event whose title matches exactly, or null when none does; several tests use a
// null result to prove an event is gone.
const CalendarEvent *findByTitle(const EventStore &store, const QString &title)
{
    for (const CalendarEvent &event : store.events()) {
        if (event.title == title)
            return &event;
    }
    return nullptr;
}

}

class TestGoogleSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // File-backed, so a second EventStore built on the same preferences reads what the first one
    // saved (see theSyncTokenSurvivesARestart).
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<FakeGoogleCalendar> m_google;
    std::unique_ptr<FakeGoogleSignInClient> m_signIn;
    std::unique_ptr<GoogleCalendarAPI> m_api;
    std::unique_ptr<GoogleSync> m_sync;
    std::unique_ptr<EventStore> m_store;
    // Every date in these tests counts from 10:00 on 13 March 2024, including mergeRules' startDay
    // and its one-year window end.
    FixedClock m_clock{at(QDate(2024, 3, 13), QTime(10, 0))};

    // Waits only for the sync call made here; a pass that the store starts on its own after
    // update() is awaited separately with QTRY_VERIFY before the next runSync.
    void runSync() { QCoro::waitFor(m_store->sync()); }

private slots:
    void init()
    {
        // Set before anything else is built, so the store and sync objects made below already see
        // the fixed clock.
        Clock::setShared(&m_clock);
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(m_dir->filePath(u"prefs.sqlite"_qs)));
        m_google = std::make_unique<FakeGoogleCalendar>();
        // The address has capitals on purpose: firstRunPushesLocalEventsAndPullsGoogleOnes expects
        // the saved account in lower case.
        m_signIn = std::make_unique<FakeGoogleSignInClient>(FakeGoogleSignInClient::user(u"Me@Example.com"_qs));
        m_api = std::make_unique<GoogleCalendarAPI>(m_google->rootUrl(), m_signIn.get());
        m_sync = std::make_unique<GoogleSync>(*m_api, *m_signIn);
        m_store = std::make_unique<EventStore>(*m_preferences, nullptr, m_dir->filePath(u"r"_qs));
        // The calendar must be set before any events, since all-day dates and day lookups go
        // through its time zone.
        m_store->setCalendar(kNewYork);
        m_store->setSignInClient(m_signIn.get());
        m_store->setSynchroniser(m_sync.get());
    }

    void cleanup()
    {
        // The store is destroyed while the shared clock still points at m_clock; the other members
        // are simply replaced by the next init.
        m_store.reset();
        Clock::setShared(nullptr);
    }

    void firstRunPushesLocalEventsAndPullsGoogleOnes()
    {
        m_store->setEvents({localEvent(u"Local"_qs, QDate(2024, 3, 14))});
        QJsonObject untitled = FakeGoogleCalendar::timedEvent(u"x"_qs, u"2024-03-20T15:00:00Z"_qs, u"2024-03-20T16:00:00Z"_qs);
        // With the summary removed, the pulled event must show "(No title)" and get the default
        // colour Peacock and category Event.
        untitled.remove(u"summary"_qs);
        m_google->addEvent(untitled);
        m_google->addEvent(FakeGoogleCalendar::allDayEvent(u"Trip"_qs, u"2024-04-01"_qs, u"2024-04-03"_qs));

        runSync();

        QCOMPARE(m_store->lastSyncError(), std::nullopt);
        QVERIFY(!m_store->isSyncing());
        QCOMPARE(m_preferences->eventRows().load()->syncedAccount, u"me@example.com"_qs);
        const CalendarEvent *pushed = findByTitle(*m_store, u"Local"_qs);
        QVERIFY(pushed && pushed->googleEventId && pushed->googleUpdated && !pushed->isDirty);
        // Three live events: the two seeded at the fake plus the local one just inserted.
        QCOMPARE(m_google->liveEvents().size(), 3);

        const CalendarEvent *noTitle = findByTitle(*m_store, u"(No title)"_qs);
        QVERIFY(noTitle);
        QCOMPARE(noTitle->colorName, u"Peacock"_qs);
        QCOMPARE(noTitle->category, u"Event"_qs);
        QVERIFY(!noTitle->isDirty);
        const CalendarEvent *trip = findByTitle(*m_store, u"Trip"_qs);
        QVERIFY(trip && trip->isAllDay);
        // Google's all-day end date is exclusive, so the 1 to 3 April trip ends at the start of 3
        // April.
        QCOMPARE(trip->startTime, at(QDate(2024, 4, 1)));
        QCOMPARE(trip->endTime, at(QDate(2024, 4, 3)));
        QCOMPARE(m_store->events().size(), 3);

        // A second run with nothing changed sends nothing and saves nothing.
        m_google->clearRequests();
        // The spy is created only after the first run, so it counts only what the second,
        // unchanged run emits.
        QSignalSpy changed(m_store.get(), &EventStore::eventsChanged);
        runSync();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_google->requestCount("POST") + m_google->requestCount("PATCH"), 0);
    }

    void anotherAccountReplacesTheGoogleEvents()
    {
        // The store believes it last synced with a different account from the one signed in, which
        // is what triggers the account-switch handling.
        m_store->setSyncedAccount(u"someone.else@example.com"_qs);
        CalendarEvent old = localEvent(u"Old account"_qs, QDate(2024, 3, 14));
        old.googleEventId = u"old-1"_qs;
        old.isDirty = false;
        CalendarEvent edited = localEvent(u"Old account, edited"_qs, QDate(2024, 3, 16));
        edited.googleEventId = u"old-3"_qs; // an edit the old account never received
        const CalendarEvent unsent = localEvent(u"Never sent"_qs, QDate(2024, 3, 15)); // new, unsent
        m_store->setEvents({old, edited, unsent});
        m_store->setPendingDeletes({u"old-2"_qs});
        m_google->addEvent(FakeGoogleCalendar::timedEvent(u"New account"_qs, u"2024-03-20T15:00:00Z"_qs, u"2024-03-20T16:00:00Z"_qs));

        // Unsent changes of the old account: nothing is sent to the new one, nothing is dropped,
        // and the user is asked.
        runSync();
        QCOMPARE(m_google->requests().size(), 0);
        // Three changes: "Old account" is not dirty, so it is not counted; the dirty edited and
        // unsent events and the pending delete of old-2 make three.
        QCOMPARE(m_store->accountSwitchQuestion(),
                 u"3 changes made with someone.else@example.com were not sent to Google."_qs);
        QCOMPARE(m_store->events().size(), 3);

        // Kept on this computer: the unsent ones stay as its own events, never uploaded.
        m_store->keepUnsentChangesHere();
        QTRY_VERIFY(!m_store->isSyncing());
        runSync();
        // The clean event linked to the old account is dropped, while the dirty edited one stays,
        // kept as a purely local event.
        QVERIFY(!findByTitle(*m_store, u"Old account"_qs));
        QVERIFY(findByTitle(*m_store, u"Old account, edited"_qs));
        QVERIFY(findByTitle(*m_store, u"Never sent"_qs));
        QVERIFY(findByTitle(*m_store, u"New account"_qs));
        // The pending delete of old-2 is discarded without being sent to the new account.
        QCOMPARE(m_google->requestCount("DELETE"), 0);
        QCOMPARE(m_google->requestCount("POST") + m_google->requestCount("PATCH"), 0);
        QVERIFY(m_store->pendingDeletes().isEmpty());
        QCOMPARE(m_preferences->eventRows().load()->syncedAccount, u"me@example.com"_qs);
    }

    void anEventEditedDuringItsPushIsSentAgain()
    {
        m_store->setEvents({localEvent(u"Draft"_qs, QDate(2024, 3, 14))});
        // The first insert is held so that the handler below can edit the event while its POST is
        // still unanswered.
        m_google->holdNext("POST");
        connect(m_google.get(), &FakeGoogleCalendar::requestHeld, this, [this] {
            CalendarEvent edited = m_store->events()[0];
            edited.title = u"Final"_qs;
            m_store->update(edited);
            m_google->releaseHeld();
        });
        runSync();
        QCOMPARE(m_google->requestCount("POST"), 1);
        // The edit made during the held POST goes out as one follow-up PATCH that carries the new
        // title.
        QCOMPARE(m_google->requestCount("PATCH"), 1);
        const CalendarEvent &stored = m_store->events()[0];
        QCOMPARE(stored.title, u"Final"_qs);
        QVERIFY(!stored.isDirty);
        QCOMPARE(m_google->event(*stored.googleEventId)->value(u"summary"_qs).toString(), u"Final"_qs);
    }

    void anEventDeletedDuringItsInsertIsDeletedAtGoogle()
    {
        m_store->setEvents({localEvent(u"Mistake"_qs, QDate(2024, 3, 14))});
        m_google->holdNext("POST");
        connect(m_google.get(), &FakeGoogleCalendar::requestHeld, this, [this] {
            // Removed locally while its insert is held: once the insert's answer gives it a Google
            // id, the store has to send a DELETE.
            m_store->remove(m_store->events()[0]);
            m_google->releaseHeld();
        });
        runSync();
        QVERIFY(m_store->events().isEmpty());
        QCOMPARE(m_google->requestCount("DELETE"), 1);
        QVERIFY(m_google->liveEvents().isEmpty());
        QVERIFY(m_store->pendingDeletes().isEmpty());
    }

    // With many changes queued, each request sends the event as stored when it is made: an
    // event edited meanwhile sends its latest content first time, and one deleted meanwhile is
    // never inserted.
    void eachPushSendsTheEventAsStoredWhenItIsSent()
    {
        // One request at a time, so the edits made while "First" is held land before "Second" and
        // "Third" are ever sent.
        m_sync->setRequestsInFlight(1);
        m_store->setEvents({localEvent(u"First"_qs, QDate(2024, 3, 14)), localEvent(u"Second"_qs, QDate(2024, 3, 15)),
                            localEvent(u"Third"_qs, QDate(2024, 3, 16))});
        m_google->holdNext("POST");
        connect(m_google.get(), &FakeGoogleCalendar::requestHeld, this, [this] {
            CalendarEvent second = *findByTitle(*m_store, u"Second"_qs);
            second.title = u"Second, edited"_qs;
            m_store->update(second);
            m_store->remove(*findByTitle(*m_store, u"Third"_qs));
            m_google->releaseHeld();
        });
        runSync();
        QStringList sentTitles;
        for (const auto &request : m_google->requests()) {
            if (request.method == "POST")
                sentTitles << QJsonDocument::fromJson(request.body).object().value(u"summary").toString();
        }
        // "Third" was deleted before its turn, so it never produced a POST.
        QCOMPARE(sentTitles, (QStringList{u"First"_qs, u"Second, edited"_qs}));
        QCOMPARE(m_google->liveEvents().size(), 2);
    }

    // An all-day event is a date: made in Berlin, it stays on its date after the system moves to
    // New York, and an edit there sends Google that date, not the day before.
    void anAllDayEventKeepsItsDateAcrossATimeZoneChange()
    {
        const Calendar berlin(QTimeZone("Europe/Berlin"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
        m_store->setCalendar(berlin);
        CalendarEvent trip = localEvent(u"Trip"_qs, QDate(2024, 3, 10));
        trip.isAllDay = true;
        // Start and date are Berlin midnight on 10 March, which is 23:00 UTC on the 9th, or 18:00
        // on the 9th in New York.
        trip.startTime = trip.date = berlin.startOfDay(QDate(2024, 3, 10));
        trip.endTime = berlin.startOfDay(QDate(2024, 3, 11));
        m_store->setEvents({trip});
        runSync();

        // After this switch, a naive conversion of the stored instant would read as 9 March, which
        // the date checks below rule out.
        m_store->setCalendar(kNewYork);
        CalendarEvent renamed = m_store->events()[0];
        renamed.title = u"Trip, renamed"_qs;
        m_store->update(renamed); // starts a pass of its own
        QTRY_VERIFY(!m_store->isSyncing());
        runSync();

        QCOMPARE(m_store->events().size(), 1);
        QVERIFY(m_store->events()[0].googleEventId);
        const auto remote = m_google->event(*m_store->events()[0].googleEventId);
        QVERIFY(remote);
        QCOMPARE(remote->value(u"summary").toString(), u"Trip, renamed"_qs);
        QCOMPARE(remote->value(u"start").toObject().value(u"date").toString(), u"2024-03-10"_qs);
        QCOMPARE(remote->value(u"end").toObject().value(u"date").toString(), u"2024-03-11"_qs);
        // The event shows on 10 March only, not on the evening of the 9th where its stored instant
        // falls in New York.
        QVERIFY(m_store->visibleEventsForDay(QDate(2024, 3, 9)).isEmpty());
        QCOMPARE(m_store->visibleEventsForDay(QDate(2024, 3, 10)).size(), 1);
        QVERIFY(m_store->visibleEventsForDay(QDate(2024, 3, 11)).isEmpty());
    }

    // Moved at Google past the end of any listing: an update like any other, and never a reason
    // to drop what only this computer keeps of the event.
    void anEventMovedFarAheadAtGoogleKeepsItsLocalFields()
    {
        // addEvent returns the Google id, used later to move the event.
        const QString id = m_google->addEvent(FakeGoogleCalendar::timedEvent(u"Course"_qs, u"2024-03-20T15:00:00Z"_qs,
                                                                             u"2024-03-20T16:00:00Z"_qs));
        runSync();
        const qsizetype index = 0;
        CalendarEvent local = m_store->events()[index];
        local.colorName = u"Grape"_qs;
        local.category = u"Exam"_qs;
        local.reminderMinutes = {30};
        // These fields exist only on this computer; Google knows nothing of them, so any merge
        // must carry them over.
        m_store->setEventAt(index, local);

        // Moved more than a year ahead, beyond the one-year window that a complete listing covers.
        m_google->changeEvent(id, QJsonObject{{u"start"_qs, QJsonObject{{u"dateTime"_qs, u"2025-05-20T15:00:00Z"_qs}}},
                                              {u"end"_qs, QJsonObject{{u"dateTime"_qs, u"2025-05-20T16:00:00Z"_qs}}}});
        runSync(); // changes only: the move arrives
        // Expired tokens force the next pass to do a complete listing instead of asking for
        // changes.
        m_google->expireSyncTokens();
        runSync(); // a complete listing that ends before the event's new date
        QCOMPARE(m_store->events().size(), 1);
        const CalendarEvent &moved = m_store->events()[0];
        QCOMPARE(moved.colorName, u"Grape"_qs);
        QCOMPARE(moved.category, u"Exam"_qs);
        QCOMPARE(moved.reminderMinutes, QList<int>{30});
        // The moved start is read in the New York calendar to confirm the remote date arrived.
        QCOMPARE(kNewYork.dateOf(moved.startTime), QDate(2025, 5, 20));
    }

    void pendingDeletionsStayQueuedUntilGoogleConfirms()
    {
        m_store->setPendingDeletes({u"gone-already"_qs, u"fails"_qs});
        // Only the second DELETE gets the 503; the first passes to the fake, which answers 404
        // because "gone-already" never existed.
        m_google->inject(FakeGoogleCalendar::Injection::answer(503).forMethod("DELETE").skipping(1));
        runSync();
        // 404 for the first counts as done; the 503 keeps the second queued and is reported.
        QCOMPARE(m_store->pendingDeletes(), QStringList{u"fails"_qs});
        QVERIFY(m_store->lastSyncError().has_value());
        // No fault is left, so the queued deletion now goes through and the error clears.
        runSync();
        QVERIFY(m_store->pendingDeletes().isEmpty());
        QCOMPARE(m_store->lastSyncError(), std::nullopt);
    }

    void aPatchOfAVanishedEventBecomesAnInsert()
    {
        CalendarEvent linked = localEvent(u"Linked"_qs, QDate(2024, 3, 14));
        linked.googleEventId = u"vanished"_qs;
        m_store->setEvents({linked});
        runSync();
        // The PATCH of an id the fake doesn't know fails, and the same pass follows it with
        // exactly one POST.
        QCOMPARE(m_google->requestCount("PATCH"), 1);
        QCOMPARE(m_google->requestCount("POST"), 1);
        QCOMPARE(m_store->events().size(), 1);
        // The event is relinked to the new id created by the insert.
        QVERIFY(m_store->events()[0].googleEventId != u"vanished"_qs);
        QVERIFY(!m_store->events()[0].isDirty);
    }

    void withTheNetworkDownNothingLocalChanges()
    {
        CalendarEvent linked = localEvent(u"Linked"_qs, QDate(2024, 3, 14));
        linked.googleEventId = u"g1"_qs;
        linked.isDirty = false;
        m_store->setEvents({localEvent(u"Local"_qs, QDate(2024, 3, 14)), linked});
        m_store->setPendingDeletes({u"g9"_qs});
        const QList<CalendarEvent> before = m_store->events().toList();
        // The fake stops accepting requests, so every call in the pass fails at the network level.
        m_google->stopListening();
        runSync();
        // Nothing is lost or marked: the events compare equal to the snapshot taken before the
        // run.
        QCOMPARE(m_store->events(), before);
        QCOMPARE(m_store->pendingDeletes(), QStringList{u"g9"_qs});
        QVERIFY(m_store->lastSyncError().has_value());
        QVERIFY(!m_store->lastSyncError()->isEmpty());
    }

    void requestsDuringARunMakeOneMorePass()
    {
        m_google->holdNext("GET");
        connect(m_google.get(), &FakeGoogleCalendar::requestHeld, this, [this] {
            QVERIFY(m_store->isSyncing());
            // Both calls return at once as ready tasks instead of starting passes of their own.
            QCoro::Task<> second = m_store->sync(); // return at once: the run is going on
            QCoro::Task<> third = m_store->sync();
            QVERIFY(second.isReady() && third.isReady());
            m_google->releaseHeld();
        });
        runSync();
        // Two GETs show that the two requests made during the run were merged into a single extra
        // pass.
        QCOMPARE(m_google->requestCount("GET"), 2);
        QVERIFY(!m_store->isSyncing());
    }

    // After a complete pass, a pass asks Google only for what changed since; an expired token
    // starts one complete listing again, with nothing duplicated and no local change lost.
    void passesAskForChangesOnly()
    {
        for (int i = 0; i < 300; ++i) {
            // i % 200 spreads the 300 events over 200 days from 20 March, so some days hold two.
            const QString day = QDate(2024, 3, 20).addDays(i % 200).toString(Qt::ISODate);
            m_google->addEvent(FakeGoogleCalendar::timedEvent(u"Remote %1"_qs.arg(i), day + u"T15:00:00Z"_qs,
                                                              day + u"T16:00:00Z"_qs));
        }
        runSync(); // two pages of 250: everything arrives, and the token with the last one
        QCOMPARE(m_store->events().size(), 300);
        QVERIFY(m_store->googleSyncToken());

        m_google->clearRequests();
        QSignalSpy changed(m_store.get(), &EventStore::eventsChanged);
        runSync(); // nothing changed at either end: one request
        // Exactly one request, and it carries the sync token rather than a time window.
        QCOMPARE(m_google->requests().size(), 1);
        QVERIFY(!m_google->requests().first().queryValue(u"syncToken"_qs).isEmpty());
        QCOMPARE(changed.count(), 0);

        const QString renamed = m_google->events().at(10).value(u"id").toString();
        const QString deleted = m_google->events().at(20).value(u"id").toString();
        m_google->changeEvent(renamed, QJsonObject{{u"summary"_qs, u"Renamed at Google"_qs}});
        m_google->cancelEvent(deleted);
        runSync();
        QVERIFY(findByTitle(*m_store, u"Renamed at Google"_qs));
        // The cancelled event is removed and the renamed one is updated in place: 300 - 1 = 299.
        QCOMPARE(m_store->events().size(), 299);

        CalendarEvent edited = *findByTitle(*m_store, u"Remote 30"_qs);
        edited.title = u"Edited here"_qs;
        m_store->update(edited);
        // The complete listing that follows must not duplicate the 299 events or overwrite the
        // unsent local edit.
        m_google->expireSyncTokens();
        runSync();
        QCOMPARE(m_store->events().size(), 299);
        QVERIFY(findByTitle(*m_store, u"Edited here"_qs));
        QVERIFY(m_store->googleSyncToken());
    }

    // The token is kept with the events, so the first pass after a restart asks for changes only.
    void theSyncTokenSurvivesARestart()
    {
        m_google->addEvent(FakeGoogleCalendar::timedEvent(u"Remote"_qs, u"2024-03-20T15:00:00Z"_qs,
                                                          u"2024-03-20T16:00:00Z"_qs));
        runSync();
        const auto token = m_store->googleSyncToken();
        QVERIFY(token);
        // A separate store on the same preferences, with a different path, stands for a restart;
        // it must read the saved token.
        EventStore reopened(*m_preferences, nullptr, m_dir->filePath(u"Recovered"_qs));
        QCOMPARE(reopened.googleSyncToken(), token);
    }

    void signedOutDoesNothing()
    {
        m_signIn->signOut();
        m_store->setEvents({localEvent(u"Local"_qs, QDate(2024, 3, 14))});
        // Signed out: not a single request is made, and the local event stays dirty, waiting for
        // the next signed-in pass.
        runSync();
        QCOMPARE(m_google->requests().size(), 0);
        QVERIFY(m_store->events()[0].isDirty);
    }

    void mergeRules_data()
    {
        QTest::addColumn<bool>("localDirty");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("startDay"); // days after 13 March 2024
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("expectedTitle"); // empty: removed
        // Clean local copy and newer remote version (v2 against v1): Google's title wins.
        QTest::newRow("changed at google") << false << false << true << 5 << true << u"Remote"_qs;
        QTest::newRow("dirty local copy wins") << true << false << true << 5 << true << u"Local"_qs;
        // A cancelled remote event removes a clean local copy.
        QTest::newRow("cancelled") << false << true << true << 5 << true << QString();
        // A dirty local copy survives even a cancellation at Google.
        QTest::newRow("cancelled, but dirty") << true << true << true << 5 << true << u"Local"_qs;
        // Missing from a listing is no deletion: the event may have moved past the listing's end.
        QTest::newRow("vanished inside the window") << false << false << false << 5 << true << u"Local"_qs;
        // Day 365 is 13 March 2025, the listing's window end.
        QTest::newRow("vanished near the window end") << false << false << false << 365 << true << u"Local"_qs;
        QTest::newRow("vanished before the window") << false << false << false << -40 << true << u"Local"_qs;
        // An incomplete listing never proves an absence, so even an event inside the window stays.
        QTest::newRow("vanished from a cut-off listing") << false << false << false << 5 << false << u"Local"_qs;
    }

    void mergeRules()
    {
        QFETCH(bool, localDirty);
        QFETCH(bool, cancelled);
        QFETCH(bool, listed);
        QFETCH(int, startDay);
        QFETCH(bool, complete);
        QFETCH(QString, expectedTitle);
        CalendarEvent local = localEvent(u"Local"_qs, QDate(2024, 3, 13).addDays(startDay));
        local.googleEventId = u"g1"_qs;
        // The remote copy below is marked v2, so it counts as changed at Google since the local
        // copy was last synced.
        local.googleUpdated = u"v1"_qs;
        local.isDirty = localDirty;
        local.colorName = u"Grape"_qs;

        GoogleCalendarAPI::FetchResult listing;
        // 365 × 86400 seconds after 10:00 on 13 March 2024 is 10:00 on 13 March 2025.
        listing.windowEnd = m_clock.now().addingSeconds(365 * 86400.0);
        listing.isComplete = complete;
        if (listed) {
            GoogleCalendarAPI::GoogleEvent remote;
            remote.id = u"g1"_qs;
            remote.summary = u"Remote"_qs;
            remote.updated = u"v2"_qs;
            if (cancelled)
                remote.status = u"cancelled"_qs;
            // A timed event: the first field holds a UTC date-time, and the second is empty.
            remote.start = GoogleCalendarAPI::EventTime{u"2024-03-18T14:00:00Z"_qs, std::nullopt};
            remote.end = GoogleCalendarAPI::EventTime{u"2024-03-18T15:00:00Z"_qs, std::nullopt};
            listing.events.append(remote);
        }
        const QList<CalendarEvent> merged = mergeGoogleEvents({local}, listing, {}, kNewYork);
        // An empty expected title in the row means the merge must drop the event.
        if (expectedTitle.isEmpty()) {
            QVERIFY(merged.isEmpty());
            return;
        }
        QCOMPARE(merged.size(), 1);
        QCOMPARE(merged[0].title, expectedTitle);
        QCOMPARE(merged[0].colorName, u"Grape"_qs); // local colour always survives
    }
};

// Runs as a console application without a GUI; the fake server and the API only need the Qt event
// loop.
QTEST_GUILESS_MAIN(TestGoogleSync)
#include "test_googlesync.moc"
