/*
 * Gives PauseTimer a single-shot QTimer. Each start() replaces the stored callback and restarts
 * the countdown, so only the latest callback runs.
 */
#include "pausetimer.h"

#include <QTimer>

#include <utility>

namespace {

class QtPauseTimer final : public PauseTimer
{
public:
    QtPauseTimer()
    {
        m_timer.setSingleShot(true);
        // The timer is the connection's context, so the connection goes away together with this
        // object.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            // Dropped before it runs, so that what it holds is released afterwards.
            if (auto elapsed = std::exchange(m_elapsed, {}))
                elapsed();
        });
    }

    void start(std::chrono::milliseconds pause, std::function<void()> elapsed) override
    {
        m_elapsed = std::move(elapsed);
        m_timer.start(pause);
    }

private:
    QTimer m_timer;
    std::function<void()> m_elapsed;
};

}

std::unique_ptr<PauseTimer> PauseTimer::make()
{
    return std::make_unique<QtPauseTimer>();
}
