#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Runs a callback once after a pause; starting it again drops the callback still waiting.
class PauseTimer
{
public:
    virtual ~PauseTimer() = default;
    virtual void start(std::chrono::milliseconds pause, std::function<void()> elapsed) = 0;

    // A timer measuring real time with QTimer, on the thread that makes it.
    static std::unique_ptr<PauseTimer> make();
};
