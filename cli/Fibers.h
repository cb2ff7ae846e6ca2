#pragma once
// Cooperative fibers on the UI thread, so that the set-configuration command runs
// for several gateways at once without a second copy of its steps: each fiber runs
// its work on a stack of its own and gives way only where that work waits, in the
// clock's sleep. Everything stays on the one thread, so the event loop, the sockets
// and the posted work see no difference; a fiber's reply wait simply lets the other
// fibers run until its time has come.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"

namespace lanvero::cli {

class FiberScheduler {
public:
    // `base`: the clock time really passes on (the process's clock).
    explicit FiberScheduler(Clock& base);
    ~FiberScheduler();
    FiberScheduler(const FiberScheduler&) = delete;
    FiberScheduler& operator=(const FiberScheduler&) = delete;

    // A fiber that runs `work` once RunAll starts; in the order they were added.
    void Spawn(std::function<void()> work);

    // Runs every fiber to its end. Meanwhile ActiveClock() is a clock whose sleep,
    // inside a fiber, runs the other fibers until the sleeper's time has come; when
    // every fiber sleeps, the base clock sleeps until the first one wakes. Fibers
    // that wake at the same time run in the order they were added.
    void RunAll();

    // The most fibers that ran at the same time during RunAll.
    int MostAtOnce() const { return mostAtOnce_; }

private:
    struct Fiber;
    class YieldingClock;
    void SleepInFiber(int ms);
    static void Enter(unsigned high, unsigned low);

    Clock& base_;
    std::vector<std::unique_ptr<Fiber>> fibers_;
    Fiber* current_ = nullptr;
    struct Scheduler;
    std::unique_ptr<Scheduler> scheduler_;
    int mostAtOnce_ = 0;
};

}  // namespace lanvero::cli
