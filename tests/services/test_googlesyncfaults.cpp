#include "clock.h"
#include "synctestsupport.h"
#include "eventstore.h"
#include "fakegooglecalendar.h"
#include "fakegooglesignin.h"
#include "googleeventid.h"
#include "googlesync.h"
#include "memorypreferencebackend.h"
#include "preferences.h"
#include "uuid.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <QCoro/QCoroTask>

#include <random>

// The synchronisation when the network fails at the worst moment: answers lost after Google
// committed the change, requests refused, the account changing while a request is on its way.
namespace {

using namespace SyncTestSupport;

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList localTitles(const EventStore &store)
{
    QStringList titles;
    for (const CalendarEvent &event : store.events())
        titles.append(event.title);
    return sorted(titles);
}

QStringList googleTitles(const FakeGoogleCalendar &google)
{
    QStringList titles;
    for (const QJsonObject &event : google.liveEvents())
        titles.append(event.value(u"summary").toString());
    return sorted(titles);
}

// Requests that carried `token`.
QList<FakeGoogleCalendar::Request> requestsWithToken(const FakeGoogleCalendar &google, const QByteArray &token)
{
    QList<FakeGoogleCalendar::Request> found;
    for (const auto &request : google.requests()) {
        if (request.header("Authorization") == "Bearer " + token)
            found.append(request);
    }
    return found;
}

} // namespace

class TestGoogleSyncFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<FakeGoogleCalendar> m_google;
    std::unique_ptr<FakeGoogleSignInClient> m_signIn;
    std::unique_ptr<GoogleCalendarAPI> m_api;
    std::unique_ptr<GoogleSync> m_sync;
    std::unique_ptr<EventStore> m_store;
    FixedClock m_clock{at(QDate(2024, 3, 13), QTime(10, 0))};

    // One synchronisation, and the extra passes that changes made meanwhile asked for.
    void runSync()
    {
        QCoro::waitFor(m_store->sync());
        while (m_store->isSyncing()) {
            QSignalSpy ended(m_store.get(), &EventStore::isSyncingChanged);
            QVERIFY(ended.wait(20000));
        }
    }

    // Syncs without faults until nothing is left to send.
    bool syncUntilQuiet()
    {
        for (int i = 0; i < 8; ++i) {
            runSync();
            const bool dirty = std::any_of(m_store->events().cbegin(), m_store->events().cend(),
                                           [](const CalendarEvent &e) { return e.isDirty; });
            if (!dirty && m_store->pendingDeletes().isEmpty() && !m_store->lastSyncError())
                return true;
        }
        return false;
    }

    // Both ends hold exactly the same events, each once, all linked and sent.
    void verifyBothEndsEqual(const QStringList &expectedTitles)
    {
        QCOMPARE(localTitles(*m_store), sorted(expectedTitles));
        QCOMPARE(googleTitles(*m_google), sorted(expectedTitles));
        QSet<QString> linked;
        for (const CalendarEvent &event : m_store->events()) {
            QVERIFY2(event.googleEventId && !event.isDirty, qPrintable(event.title));
            QVERIFY2(!linked.contains(*event.googleEventId), qPrintable(event.title));
            linked.insert(*event.googleEventId);
        }
        for (const QJsonObject &event : m_google->liveEvents())
            QVERIFY(linked.contains(event.value(u"id").toString()));
    }

private slots:
    void init()
    {
        Clock::setShared(&m_clock);
        m_preferences = std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>());
        m_google = std::make_unique<FakeGoogleCalendar>();
        m_signIn = std::make_unique<FakeGoogleSignInClient>(FakeGoogleSignInClient::user(u"a@example.com"_qs, u"token-a"_qs));
        m_api = std::make_unique<GoogleCalendarAPI>(m_google->rootUrl(), m_signIn.get());
        m_sync = std::make_unique<GoogleSync>(*m_api, *m_signIn);
        m_store = std::make_unique<EventStore>(*m_preferences, nullptr, QDir::tempPath() + u"/dayloom-test-r"_qs);
        m_store->setCalendar(kNewYork);
        m_store->setSignInClient(m_signIn.get());
        m_store->setSynchroniser(m_sync.get());
    }

    void cleanup()
    {
        m_store.reset();
        m_sync.reset();
        Clock::setShared(nullptr);
    }

    void derivedIds_data()
    {
        QTest::addColumn<QString>("localId");
        QTest::addColumn<int>("generation");
        QTest::addColumn<QString>("googleId");
        QTest::newRow("uuid") << u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs << 0 << u"6f9619ff8b86d011b42d00c04fc964ff"_qs;
        QTest::newRow("uuid, later generation") << u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs << 2 << QString();
        QTest::newRow("other id") << u"E1"_qs << 0 << u"vvv8kog"_qs;
    }

    // The mapping is fixed (stored events depend on it) and reads back to the same event.
    void derivedIds()
    {
        QFETCH(QString, localId);
        QFETCH(int, generation);
        QFETCH(QString, googleId);
        const auto derived = GoogleEventId::derive(localId, generation);
        QVERIFY(derived);
        if (generation == 0)
            QCOMPARE(*derived, googleId);
        QVERIFY(derived->size() >= 5 && derived->size() <= 1024);
        QVERIFY(std::all_of(derived->begin(), derived->end(),
                            [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'v'); }));
        QCOMPARE(GoogleEventId::parse(*derived), (GoogleEventId::Derived{localId, generation}));
        QCOMPARE(GoogleEventId::next(localId, *derived), GoogleEventId::derive(localId, generation + 1));
        // Google's own ids, and near misses, name no local event.
        QCOMPARE(GoogleEventId::parse(u"7n3s8ltg5c3kl7l2o3klvq8ct0"_qs), std::nullopt);
        QCOMPARE(GoogleEventId::parse(derived->toUpper()), std::nullopt);
        QCOMPARE(GoogleEventId::derive(QString()), std::nullopt);
    }

    // An insert committed at Google whose answer never arrives: one event at both ends, linked,
    // whether the event stays, is deleted meanwhile, or is edited meanwhile.
    void aLostInsertAnswerLeavesOneEvent_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing") << u"nothing"_qs;
        QTest::newRow("deleted") << u"deleted"_qs;
        QTest::newRow("edited") << u"edited"_qs;
    }

    void aLostInsertAnswerLeavesOneEvent()
    {
        QFETCH(QString, meanwhile);
        CalendarEvent event = localEvent(u"Dentist"_qs, QDate(2024, 3, 20));
        event.reminderMinutes = {30};
        event.colorName = u"Grape"_qs;
        m_store->setEvents({event});
        m_google->inject(FakeGoogleCalendar::Injection::droppedAnswer().forMethod("POST"));

        runSync(); // the pull of the same pass finds the committed event
        QCOMPARE(m_google->liveEvents().size(), 1);
        QCOMPARE(m_store->events().size(), 1);

        QStringList expected{u"Dentist"_qs};
        if (meanwhile == u"deleted") {
            m_store->remove(event); // the caller's copy has no Google id
            expected.clear();
        } else if (meanwhile == u"edited") {
            CalendarEvent edited = m_store->events()[0];
            edited.title = u"Dentist at 10"_qs;
            m_store->update(edited);
            expected = {edited.title};
        }
        QVERIFY(syncUntilQuiet());
        verifyBothEndsEqual(expected);
        if (!expected.isEmpty()) {
            QCOMPARE(m_store->events()[0].reminderMinutes, QList<int>{30}); // the original, not a pulled copy
            QCOMPARE(m_store->events()[0].colorName, u"Grape"_qs);
        }
    }

    // Deleting with a copy taken before the synchronisation linked the event still deletes it at
    // Google, so the next pull does not bring it back.
    void deletingAnOlderCopyDeletesAtGoogle()
    {
        const CalendarEvent copy = localEvent(u"Old copy"_qs, QDate(2024, 3, 21));
        m_store->setEvents({copy});
        runSync();
        QVERIFY(m_store->events()[0].googleEventId);
        m_store->remove(copy);
        QVERIFY(syncUntilQuiet());
        verifyBothEndsEqual({});
    }

    // A Google event deleted at Google while changed here comes back under the next derived id,
    // also when the answer of that insert is lost.
    void anEventDeletedAtGoogleWhileChangedHereIsCreatedAgain()
    {
        m_store->setEvents({localEvent(u"Keep me"_qs, QDate(2024, 3, 22))});
        runSync();
        const QString first = *m_store->events()[0].googleEventId;
        m_google->cancelEvent(first);
        CalendarEvent edited = m_store->events()[0];
        edited.title = u"Keep me, changed"_qs;
        m_store->update(edited);
        m_google->inject(FakeGoogleCalendar::Injection::droppedAnswer().forMethod("POST"));
        QVERIFY(syncUntilQuiet());
        verifyBothEndsEqual({u"Keep me, changed"_qs});
        QCOMPARE(GoogleEventId::parse(*m_store->events()[0].googleEventId)->generation, 1);
    }

    // Random local and remote changes, each followed by a synchronisation while Google fails some
    // requests and loses the answers of others after committing them; then the faults stop.
    void chaos_data()
    {
        QTest::addColumn<quint32>("randomStart");
        for (const quint32 randomStart : {1u, 2u, 3u, 4u, 5u, 6u})
            QTest::newRow(qPrintable(u"random start %1"_qs.arg(randomStart))) << randomStart;
    }

    void chaos()
    {
        QFETCH(quint32, randomStart);
        std::mt19937 random(randomStart);
        const auto pick = [&](qsizetype size) { return qsizetype(std::uniform_int_distribution<qsizetype>(0, size - 1)(random)); };
        int counter = 0;
        const auto newTitle = [&] { return u"t%1"_qs.arg(++counter); };
        const auto someDay = [&] { return QDate(2024, 3, 15).addDays(pick(150)); };

        // What each event must finally be called: by local id, and by Google id for events made
        // at Google that no local event stands for yet.
        QHash<QString, QString> byLocal;
        QHash<QString, QString> byGoogle;
        const auto localFor = [&](const QString &googleId) -> const CalendarEvent * {
            for (const CalendarEvent &e : m_store->events()) {
                if (e.googleEventId == googleId)
                    return &e;
            }
            if (const auto derived = GoogleEventId::parse(googleId)) {
                for (const CalendarEvent &e : m_store->events()) {
                    if (e.id == derived->localId)
                        return &e;
                }
            }
            return nullptr;
        };
        // A pulled event made at Google becomes a local one.
        const auto adopt = [&](const CalendarEvent &e) {
            if (!byLocal.contains(e.id) && e.googleEventId && byGoogle.contains(*e.googleEventId))
                byLocal.insert(e.id, byGoogle.take(*e.googleEventId));
        };

        // Small pages, and sync tokens that expire at random, between passes and between two
        // pages of one listing.
        m_google->setMaxPageSize(7);
        const auto expiry = connect(m_google.get(), &FakeGoogleCalendar::requestReceived, this, [&] {
            if (pick(25) == 0)
                m_google->expireSyncTokens();
        });
        const auto disconnectExpiry = qScopeGuard([&] { disconnect(expiry); });
        for (int round = 0; round < 15; ++round) {
            for (int op = 0; op < 4; ++op) {
                const int kind = int(pick(10));
                if (kind <= 2 || m_store->events().isEmpty()) {
                    const CalendarEvent event = localEvent(newTitle(), someDay());
                    m_store->add(event);
                    byLocal.insert(event.id, event.title);
                } else if (kind == 3) {
                    const CalendarEvent first = localEvent(newTitle(), someDay());
                    m_store->addSeries(first, RepeatRule::weekly, {}, kNewYork.addDays(first.startTime, 7 * 3));
                    for (const CalendarEvent &e : m_store->events()) {
                        if (e.seriesId && e.title == first.title)
                            byLocal.insert(e.id, e.title);
                    }
                } else if (kind <= 6) {
                    CalendarEvent event = m_store->events()[pick(m_store->events().size())];
                    adopt(event);
                    event.title = newTitle();
                    if (event.seriesId && kind == 6) {
                        m_store->updateSeries(event);
                        for (const CalendarEvent &e : m_store->events()) {
                            if (e.seriesId == event.seriesId)
                                byLocal.insert(e.id, event.title);
                        }
                    } else {
                        m_store->update(event);
                        byLocal.insert(event.id, event.title);
                    }
                } else {
                    const CalendarEvent event = m_store->events()[pick(m_store->events().size())];
                    adopt(event);
                    if (event.seriesId && kind == 9) {
                        for (const CalendarEvent &e : m_store->events()) {
                            if (e.seriesId == event.seriesId)
                                byLocal.remove(e.id);
                        }
                        m_store->removeSeries(event);
                    } else {
                        m_store->remove(event);
                        byLocal.remove(event.id);
                    }
                }
            }
            // Changes at Google. One that competes with an unsent local change loses to it.
            for (int op = 0; op < 2; ++op) {
                const QList<QJsonObject> live = m_google->liveEvents();
                const int kind = int(pick(3));
                if (kind == 0 || live.isEmpty()) {
                    const QString title = newTitle();
                    const QString day = someDay().toString(Qt::ISODate);
                    const QString id = m_google->addEvent(FakeGoogleCalendar::timedEvent(
                            title, day + u"T15:00:00Z"_qs, day + u"T16:00:00Z"_qs));
                    byGoogle.insert(id, title);
                    continue;
                }
                const QString googleId = live[pick(live.size())].value(u"id").toString();
                const CalendarEvent *local = localFor(googleId);
                if (local)
                    adopt(*local);
                if (!local && !byGoogle.contains(googleId))
                    continue; // deleted here, its deletion still on its way
                const bool localWins = local && local->isDirty;
                if (kind == 1) {
                    const QString title = newTitle();
                    m_google->changeEvent(googleId, QJsonObject{{u"summary"_qs, title}});
                    if (!localWins)
                        (local ? byLocal[local->id] : byGoogle[googleId]) = title;
                } else {
                    m_google->cancelEvent(googleId);
                    if (!localWins) {
                        if (local)
                            byLocal.remove(local->id);
                        else
                            byGoogle.remove(googleId);
                    }
                }
            }
            m_google->setFaults(randomStart * 1000 + round, 0.15, 0.15);
            runSync();
            m_google->setFaults(0, 0, 0);
        }
        QVERIFY(m_google->faultCount() > 0);

        QVERIFY(syncUntilQuiet());
        verifyBothEndsEqual(byLocal.values() + byGoogle.values());
    }

    // "Delete Account & Data" or "Sign Out" while the listing is on its way: nothing the run
    // receives afterwards is written.
    void signingOutStopsTheRunningPass()
    {
        m_google->addEvent(FakeGoogleCalendar::timedEvent(u"Remote"_qs, u"2024-03-20T15:00:00Z"_qs, u"2024-03-20T16:00:00Z"_qs));
        m_google->holdNext("GET");
        connect(m_google.get(), &FakeGoogleCalendar::requestHeld, this, [this] {
            m_signIn->signOut();
            QVERIFY(!m_store->isSyncing()); // at once, not when the answer arrives
            m_google->releaseHeld();
        });
        runSync();
        QTest::qWait(50); // the held answer arrives, and is dropped
        QVERIFY(m_store->events().isEmpty());
        QVERIFY(!m_store->isSyncing());
    }

    // Account A signs out and B signs in while A's deletion is on its way: nothing of A's reaches
    // B, and B's first pass leaves A's Google events behind.
    void anAccountSwitchSendsNothingOfTheOldAccount()
    {
        CalendarEvent linked = localEvent(u"A's event"_qs, QDate(2024, 3, 20));
        linked.googleEventId = m_google->addEvent(FakeGoogleCalendar::timedEvent(
                u"A's event"_qs, u"2024-03-20T13:00:00Z"_qs, u"2024-03-20T14:00:00Z"_qs));
        linked.title = u"A's edit"_qs; // dirty
        m_store->setEvents({linked});
        m_store->setPendingDeletes({u"a1"_qs, u"a2"_qs});
        m_google->holdNext("DELETE");
        connect(m_google.get(), &FakeGoogleCalendar::requestHeld, this, [this] {
            m_signIn->signOut();
            m_signIn->setUser(FakeGoogleSignInClient::user(u"b@example.com"_qs, u"token-b"_qs));
            m_google->releaseHeld();
        });
        runSync();
        QTest::qWait(50);
        QVERIFY(requestsWithToken(*m_google, "token-b").isEmpty());

        runSync(); // B's own pass: A's unsent changes wait for the user's choice
        QVERIFY(requestsWithToken(*m_google, "token-b").isEmpty());
        QCOMPARE(m_store->accountSwitchQuestion(), u"3 changes made with a@example.com were not sent to Google."_qs);

        m_store->keepUnsentChangesHere();
        QTRY_VERIFY(!m_store->isSyncing());
        runSync();
        for (const auto &request : requestsWithToken(*m_google, "token-b"))
            QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(m_google->event(*linked.googleEventId)->value(u"summary").toString(), u"A's event"_qs);
        QVERIFY(m_store->pendingDeletes().isEmpty());
        QVERIFY(m_store->accountSwitchQuestion().isEmpty());
        // A's edit stays on this computer only (the fake lists one calendar for every account,
        // so A's event also arrives as B's).
        const auto kept = std::find_if(m_store->events().cbegin(), m_store->events().cend(),
                                       [](const CalendarEvent &e) { return e.title == u"A's edit"_qs; });
        QVERIFY(kept != m_store->events().cend());
        QVERIFY(!kept->googleEventId && !kept->isDirty);
    }

    // A change Google refuses for good is set aside with its message, the other events go on,
    // and it is sent again only once the user changes it.
    void aRefusedEventIsSetAsideUntilChanged_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad request") << 400 << QByteArray(R"({"error":{"code":400,"message":"Bad Request"}})")
                                     << u"Google Calendar returned an error (400)."_qs;
        // Not the account's access as a whole: no "sign in again", and no retry on every pass.
        QTest::newRow("someone else's invitation")
                << 403
                << QByteArray(R"({"error":{"code":403,"message":"Forbidden","errors":[{"reason":"forbiddenForNonOrganizer"}]}})")
                << u"You can't change this event in Google Calendar."_qs;
    }

    void aRefusedEventIsSetAsideUntilChanged()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const CalendarEvent refused = localEvent(u"Refused"_qs, QDate(2024, 3, 20));
        const CalendarEvent fine = localEvent(u"Fine"_qs, QDate(2024, 3, 21));
        m_store->setEvents({refused, fine});
        m_sync->setRequestsInFlight(1);
        m_google->inject(FakeGoogleCalendar::Injection::answer(status, body).forMethod("POST"));
        runSync();
        QCOMPARE(googleTitles(*m_google), QStringList{u"Fine"_qs});
        QCOMPARE(m_store->syncIssue(refused.id), message);
        QCOMPARE(m_store->syncIssue(fine.id), QString());

        m_google->clearRequests();
        runSync();
        QCOMPARE(m_google->requestCount("POST"), 0);
        QCOMPARE(m_store->lastSyncError(), std::nullopt);

        CalendarEvent changed = m_store->events()[0];
        changed.title = u"Refused, changed"_qs;
        m_store->update(changed);
        QVERIFY(syncUntilQuiet());
        QCOMPARE(m_store->syncIssue(refused.id), QString());
        verifyBothEndsEqual({u"Refused, changed"_qs, u"Fine"_qs});
    }

    // 429 with Retry-After: the request waits that long and is sent again.
    void rateLimitingWaitsForRetryAfter()
    {
        m_google->addEvent(FakeGoogleCalendar::timedEvent(u"Remote"_qs, u"2024-03-20T15:00:00Z"_qs, u"2024-03-20T16:00:00Z"_qs));
        m_google->inject(FakeGoogleCalendar::Injection::rateLimited(1).forMethod("GET"));
        QElapsedTimer elapsed;
        elapsed.start();
        runSync();
        QVERIFY(elapsed.elapsed() >= 1000);
        QCOMPARE(m_google->requestCount("GET"), 2);
        QCOMPARE(m_store->lastSyncError(), std::nullopt);
        QCOMPARE(localTitles(*m_store), QStringList{u"Remote"_qs});

        // Refused every time: the pass stops sending and says why.
        m_api->setBackOffScale(0.01);
        m_store->setEvents(m_store->events().toList() + QList<CalendarEvent>{localEvent(u"Local"_qs, QDate(2024, 3, 21))});
        m_google->inject(FakeGoogleCalendar::Injection::rateLimited().repeated(-1));
        runSync();
        QCOMPARE(m_store->lastSyncError(),
                 u"Google Calendar is receiving too many requests. Dayloom will try again later."_qs);
        QCOMPARE(m_google->requestCount("POST"), 1 + GoogleCalendarAPI::maxRateLimitRetries);
    }

    // At most a few requests at once.
    void aFewRequestsAreInFlightAtOnce()
    {
        QList<CalendarEvent> events;
        for (int i = 0; i < 9; ++i)
            events.append(localEvent(u"E%1"_qs.arg(i), QDate(2024, 3, 20).addDays(i)));
        m_store->setEvents(events);
        for (int i = 0; i < 9; ++i)
            m_google->holdNext("POST");
        // Held answers go out 30 ms after the first of them arrived: time for every request
        // that was sent to arrive too.
        int mostHeld = 0;
        connect(m_google.get(), &FakeGoogleCalendar::requestHeld, this, [&] {
            mostHeld = qMax(mostHeld, m_google->heldCount());
            if (m_google->heldCount() == 1)
                QTimer::singleShot(30, m_google.get(), [this] { m_google->releaseHeld(); });
        });
        runSync();
        QCOMPARE(mostHeld, GoogleSync::defaultRequestsInFlight);
        verifyBothEndsEqual(localTitles(*m_store));
    }
};

QTEST_GUILESS_MAIN(TestGoogleSyncFaults)
#include "test_googlesyncfaults.moc"
