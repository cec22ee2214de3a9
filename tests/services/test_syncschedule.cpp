// When passes run by themselves: every few minutes, and after a failure again with a growing
// pause, with a timer the test moves by hand.
#include "countingsynchroniser.h"
#include "eventstore.h"
#include "fakegooglesignin.h"
#include "memorypreferencebackend.h"
#include "pausetimer.h"
#include "preferences.h"
#include "syncschedule.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class HandTimer final : public PauseTimer
{
public:
    void start(std::chrono::milliseconds pause, std::function<void()> elapsed) override
    {
        m_pause = pause;
        m_elapsed = std::move(elapsed);
    }
    std::chrono::milliseconds pause() const { return m_pause; }
    void elapse()
    {
        if (auto elapsed = std::exchange(m_elapsed, {}))
            elapsed();
    }

private:
    std::chrono::milliseconds m_pause{0};
    std::function<void()> m_elapsed;
};

}

class TestSyncSchedule : public QObject
{
    Q_OBJECT

private slots:
    void passesRepeatAndBackOffAfterFailures()
    {
        QTemporaryDir dir;
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>());
        FakeGoogleSignInClient signIn{FakeGoogleSignInClient::user(u"me@example.com"_qs)};
        CountingSynchroniser synchroniser;
        EventStore store(preferences, nullptr, dir.filePath(u"r"_qs));
        store.setSignInClient(&signIn);
        store.setSynchroniser(&synchroniser);
        auto timer = std::make_unique<HandTimer>();
        HandTimer &hand = *timer;
        SyncSchedule schedule(store, std::move(timer));
        QCOMPARE(hand.pause(), SyncSchedule::interval);

        hand.elapse(); // the periodic pass
        QCOMPARE(synchroniser.runs, 1);

        // Failed passes: 30 s, 1, 2, 5 and again 5 minutes before the next one.
        for (const auto expected : {30s, 60s, 120s, 300s, 300s}) {
            store.setSyncing(true);
            store.setLastSyncError(u"The network is down"_qs);
            store.setSyncing(false);
            QCOMPARE(hand.pause(), std::chrono::milliseconds(expected));
            const int before = synchroniser.runs;
            hand.elapse();
            QCOMPARE(synchroniser.runs, before + 1); // started by itself
        }

        // The network comes back after a failure: a pass at once.
        const int before = synchroniser.runs;
        schedule.networkReturned();
        QCOMPARE(synchroniser.runs, before + 1);

        // A pass that succeeds goes back to the usual interval.
        store.setSyncing(true);
        store.setLastSyncError(std::nullopt);
        store.setSyncing(false);
        QCOMPARE(hand.pause(), SyncSchedule::interval);
        QCOMPARE(schedule.failuresInARow(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSyncSchedule)
#include "test_syncschedule.moc"
