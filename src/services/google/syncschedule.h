#pragma once

#include <QObject>

#include <chrono>
#include <memory>

class EventStore;
class PauseTimer;

// When Google passes run while the window is open, besides the pass at start and the one shortly
// after each local change: every few minutes (cheap once passes ask for changes only), again
// after a failed pass with a growing pause, and at once when the network comes back. The store
// never runs two passes at once; a pass asked for while one runs becomes one more pass of it.
class SyncSchedule : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval{5 * 60 * 1000};
    // The pauses after the first, second, third and every later failed pass in a row.
    static constexpr std::chrono::milliseconds backOff[] = {std::chrono::seconds(30), std::chrono::minutes(1),
                                                            std::chrono::minutes(2), std::chrono::minutes(5)};

    // Without `timer` a QTimer measures the pauses.
    explicit SyncSchedule(EventStore &store, std::unique_ptr<PauseTimer> timer = nullptr, QObject *parent = nullptr);
    ~SyncSchedule() override;

    // The pause before the next pass, as last planned.
    std::chrono::milliseconds nextPause() const { return m_nextPause; }
    int failuresInARow() const { return m_failures; }

    // The network came back (also called by the system's reachability report, where one exists).
    void networkReturned();

private:
    void passEnded();
    void plan(std::chrono::milliseconds pause);
    void watchNetwork();

    EventStore &m_store;
    std::unique_ptr<PauseTimer> m_timer;
    std::chrono::milliseconds m_nextPause{0};
    int m_failures = 0;
};
