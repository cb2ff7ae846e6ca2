/*
 * Reads time from the monotonic clock and holds the process-wide clock choice in one plain
 * pointer, where null stands for the real clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace lanvero {

int64_t RealClock::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Listeners run even for a zero or negative pause, so work that has come due is still
    // delivered.
    NotifySlept();
}

namespace {
Clock* g_chosen = nullptr;

RealClock& TheRealClock() {
    static RealClock clock;
    return clock;
}
}  // namespace

Clock& ActiveClock() { return g_chosen ? *g_chosen : TheRealClock(); }

void UseClock(Clock* clock) { g_chosen = clock; }

ScopedClock::ScopedClock(Clock& clock) : previous_(g_chosen) { g_chosen = &clock; }

ScopedClock::~ScopedClock() { g_chosen = previous_; }

}  // namespace lanvero
