#include "syncschedule.h"

#include "eventstore.h"
#include "networkreturn.h"
#include "pausetimer.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iterator>

SyncSchedule::SyncSchedule(EventStore &store, std::unique_ptr<PauseTimer> timer, QObject *parent)
    : QObject(parent), m_store(store), m_timer(timer ? std::move(timer) : PauseTimer::make())
{
    connect(&m_store, &EventStore::isSyncingChanged, this, [this] {
        if (!m_store.isSyncing())
            passEnded();
    });
    if (!timer)
        watchNetwork();
    plan(interval);
}

SyncSchedule::~SyncSchedule() = default;

void SyncSchedule::passEnded()
{
    if (!m_store.lastSyncError()) {
        m_failures = 0;
        plan(interval);
        return;
    }
    const auto steps = qsizetype(std::size(backOff));
    plan(backOff[std::min<qsizetype>(m_failures, steps - 1)]);
    ++m_failures;
}

void SyncSchedule::plan(std::chrono::milliseconds pause)
{
    m_nextPause = pause;
    // The timer belongs to this object, so the callback only runs while the schedule exists.
    m_timer->start(pause, [this] {
        m_store.requestSync();
        // A pass that does not start (nobody signed in) still leaves the next one planned.
        if (!m_store.isSyncing())
            plan(m_failures > 0 ? m_nextPause : interval);
    });
}

void SyncSchedule::networkReturned()
{
    if (m_failures > 0 || m_store.lastSyncError())
        m_store.requestSync();
}

// Where the system reports reachability (NetworkManager), a return online starts a pass at once.
void SyncSchedule::watchNetwork()
{
    whenNetworkReturns(this, [this] { networkReturned(); });
}
