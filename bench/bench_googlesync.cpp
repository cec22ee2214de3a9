/*
 * Times an EventStore synchronising through GoogleSync with an in-process fake Google Calendar,
 * using Google Benchmark. The pull benchmarks share a Fixture whose temporary directory holds the
 * SQLite preference file. The push benchmark builds its own objects in every iteration so that the
 * fake starts empty. Untimed setup, such as clearing the sync token, changing events at the fake
 * or rebuilding stores, runs between PauseTiming and ResumeTiming. main installs a fixed shared
 * clock before any benchmark runs and removes it afterwards, so every run sees the same current
 * time.
 */
#include "benchmain.h"
#include "clock.h"
#include "eventstore.h"
#include "fakegooglecalendar.h"
#include "fakegooglesignin.h"
#include "googlesync.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

// The SQLite store, counting the bytes of the values written through it.
class CountingBackend final : public PreferenceBackend
{
public:
    // bytes is held by reference, so the caller's counter must outlive the backend; BM_SyncPushNew
    // declares it before the Preferences that owns this backend.
    explicit CountingBackend(const QString &path, qint64 &bytes)
        : m_inner(std::make_unique<SqlitePreferenceBackend>(path)), m_bytes(bytes)
    {
    }
    QHash<QString, QVariant> loadAll() override { return m_inner->loadAll(); }
    bool write(const QString &key, const QVariant &value) override
    {
        // Values are counted before the inner write, whether or not it succeeds. A QStringList is
        // joined with NUL separators, so {"ab", "c"} counts 4 bytes.
        if (value.metaType() == QMetaType::fromType<QByteArray>())
            m_bytes += value.toByteArray().size();
        else if (value.metaType() == QMetaType::fromType<QStringList>())
            m_bytes += value.toStringList().join(QChar(0)).toUtf8().size();
        else
            m_bytes += value.toString().toUtf8().size();
        return m_inner->write(key, value);
    }
    // Removals and event rows pass through uncounted; BM_SyncPushNew measures event rows
    // separately through eventRows().bytesWritten().
    bool remove(const QString &key) override { return m_inner->remove(key); }
    EventRowStore &eventRows() override { return m_inner->eventRows(); }

private:
    std::unique_ptr<SqlitePreferenceBackend> m_inner;
    qint64 &m_bytes;
};

// The fixtures, the pushed events and main's fixed clock all use this calendar, so the instants
// they compute agree.
const Calendar kCalendar(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));

// The in-process fake Google Calendar holding `count` events spread over the window, listed in
// pages of 250, and a store synchronising with it.
struct Fixture
{
    QTemporaryDir dir;
    FakeGoogleCalendar google;
    FakeGoogleSignInClient signIn{FakeGoogleSignInClient::user(QStringLiteral("me@example.com"))};
    // Members initialise in declaration order, so api and sync must stay below google and signIn,
    // which they use.
    GoogleCalendarAPI api{google.rootUrl(), &signIn};
    GoogleSync sync{api, signIn};
    std::unique_ptr<Preferences> preferences;
    // Declared after preferences, so it is destroyed first; the store holds a reference to
    // *preferences.
    std::unique_ptr<EventStore> store;

    explicit Fixture(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Events cycle over 300 days from 2024-03-20. With 5000 events, days 0 to 199 get 17
            // events and the rest get 16.
            const QString day = QDate(2024, 3, 20).addDays(i % 300).toString(Qt::ISODate);
            google.addEvent(FakeGoogleCalendar::timedEvent(QStringLiteral("Event %1").arg(i),
                                                           day + QStringLiteral("T15:00:00Z"),
                                                           day + QStringLiteral("T16:00:00Z")));
        }
        reset();
    }
    void reset()
    {
        // The old store goes first because it refers to the old Preferences, which the next line
        // replaces.
        store.reset();
        preferences = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(dir.filePath(QStringLiteral("prefs.sqlite"))));
        store = std::make_unique<EventStore>(*preferences, nullptr, dir.filePath(QStringLiteral("r")));
        store->setCalendar(kCalendar);
        store->setSignInClient(&signIn);
        store->setSynchroniser(&sync);
        store->setEvents({});
    }
};

// One complete pass (no sync token) whose listing is already in the store: nothing changes.
void BM_SyncPullMerge(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    // This untimed first sync fills the store, so the timed passes merge a listing the store
    // already holds.
    QCoro::waitFor(fixture.store->sync());
    for (auto _ : state) {
        state.PauseTiming();
        // Without a token the pass lists every event again instead of asking only for changes.
        fixture.store->setGoogleSyncToken(std::nullopt);
        state.ResumeTiming();
        QCoro::waitFor(fixture.store->sync());
    }
    state.counters["events"] = double(fixture.store->events().size());
}

// A pass with a stored token when nothing changed at either end: one request.
void BM_SyncPullNoChange(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    QCoro::waitFor(fixture.store->sync());
    // Requests from the initial sync are dropped, so requestsPerPass counts only the timed passes.
    fixture.google.clearRequests();
    for (auto _ : state)
        QCoro::waitFor(fixture.store->sync());
    state.counters["requestsPerPass"] = double(fixture.google.requests().size()) / double(state.iterations());
}

// A pass with a stored token after 50 events changed at Google.
void BM_SyncPullChanges(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    QCoro::waitFor(fixture.store->sync());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < 50; ++i) {
            // Each round changes the next 50 events in turn: round 1 changes indices 50 to 99, and
            // with 5000 events round 100 wraps to 0 to 49.
            const QString id = fixture.google.events().at((round * 50 + i) % fixture.google.events().size())
                                       .value(u"id").toString();
            fixture.google.changeEvent(id, QJsonObject{{QStringLiteral("summary"), QStringLiteral("Changed %1").arg(round)}});
        }
        state.ResumeTiming();
        QCoro::waitFor(fixture.store->sync());
    }
    state.counters["events"] = double(fixture.store->events().size());
}

// The first pull into an empty store.
void BM_SyncFirstPull(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Both the local events and the token are cleared, so every timed pass is a full pull into
        // an empty store.
        fixture.store->setEvents({});
        fixture.store->setGoogleSyncToken(std::nullopt);
        state.ResumeTiming();
        QCoro::waitFor(fixture.store->sync());
    }
    state.counters["events"] = double(fixture.store->events().size());
}

// A first push of new local events to a Google calendar that holds nothing: one insert per event
// and the listing, with the SQLite preference store. Reports the bytes written to it: preference
// values as their size, event rows as the database pages their commits wrote.
void BM_SyncPushNew(benchmark::State &state)
{
    const int count = int(state.range(0));
    QList<CalendarEvent> events;
    for (int i = 0; i < count; ++i) {
        CalendarEvent event;
        event.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        event.title = QStringLiteral("New %1").arg(i);
        // Each event starts at 09:00 in the calendar's zone on one of 300 days and lasts an hour,
        // with a 15-minute reminder.
        event.startTime = kCalendar.instantAt(QDate(2024, 3, 20).addDays(i % 300), QTime(9, 0));
        event.endTime = event.startTime.addingSeconds(3600);
        event.date = kCalendar.startOfDay(event.startTime);
        event.reminderMinutes = {15};
        events.append(event);
    }
    qint64 bytesWritten = 0;
    qint64 requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Construction stays untimed; only the sync below is measured.
        QTemporaryDir dir;
        FakeGoogleCalendar google;
        FakeGoogleSignInClient signIn{FakeGoogleSignInClient::user(QStringLiteral("me@example.com"))};
        GoogleCalendarAPI api{google.rootUrl(), &signIn};
        GoogleSync sync{api, signIn};
        qint64 bytes = 0;
        Preferences preferences(std::make_unique<CountingBackend>(dir.filePath(QStringLiteral("prefs.sqlite")), bytes));
        EventStore store(preferences, nullptr, dir.filePath(QStringLiteral("r")));
        store.setCalendar(kCalendar);
        store.setSignInClient(&signIn);
        store.setSynchroniser(&sync);
        store.setEvents(events);
        // Zeroing the counter after setEvents, together with rowBytesBefore, leaves only the
        // writes made by the sync itself.
        bytes = 0;
        const qint64 rowBytesBefore = preferences.eventRows().bytesWritten();
        state.ResumeTiming();

        QCoro::waitFor(store.sync());

        state.PauseTiming();
        // The push counts only if the fake holds exactly count live events and the store reports
        // no sync error.
        if (google.liveEvents().size() != count || store.lastSyncError())
            state.SkipWithError("the push did not complete");
        // Each iteration starts from fresh objects, so the last iteration's figures stand for any
        // one push.
        bytesWritten = bytes + preferences.eventRows().bytesWritten() - rowBytesBefore;
        requests = google.requests().size();
        state.ResumeTiming();
    }
    state.counters["bytesWritten"] = double(bytesWritten);
    state.counters["requests"] = double(requests);
}

}

// The pull benchmarks run against 5000 events, and the push benchmark against 500.
BENCHMARK(BM_SyncPullMerge)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncPullNoChange)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncPullChanges)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncFirstPull)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncPushNew)->Arg(500)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The clock is fixed at 10:00 on 2024-03-13, one week before the first event day used by the
    // fixtures.
    FixedClock clock(kCalendar.instantAt(QDate(2024, 3, 13), QTime(10, 0)));
    Clock::setShared(&clock);
    const int result = runBenchmarks(argc, argv);
    // The pointer is cleared before clock leaves scope, so the shared clock never refers to a
    // destroyed object.
    Clock::setShared(nullptr);
    return result;
}
