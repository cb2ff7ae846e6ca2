#pragma once
// Time for the reply wait and the blocking pauses. Tests run on a virtual clock so
// that an 8000 ms wait costs no real time.
#include <cstdint>
#include <functional>
#include <vector>

namespace lanvero {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() = 0;
    // Blocks (real) or advances (virtual) by ms, then tells the listeners.
    virtual void SleepMs(int ms) = 0;
    // Called after every sleep; the simulated LAN delivers what has come due.
    void AddSleepListener(std::function<void()> listener) {
        listeners_.push_back(std::move(listener));
    }
    void ClearSleepListeners() { listeners_.clear(); }

protected:
    void NotifySlept() {
        for (auto& l : listeners_) l();
    }

private:
    std::vector<std::function<void()>> listeners_;
};

class RealClock final : public Clock {
public:
    int64_t NowMs() override;
    void SleepMs(int ms) override;
};

class VirtualClock final : public Clock {
public:
    int64_t NowMs() override { return now_; }
    void SleepMs(int ms) override {
        if (ms > 0) now_ += ms;
        NotifySlept();
    }

private:
    int64_t now_ = 0;
};

// The clock of this process; the real one unless a test or the simulator chose another.
Clock& ActiveClock();
void UseClock(Clock* clock);  // nullptr returns to the real clock

// Chooses a clock for a scope; the choice before comes back when the scope ends,
// however it ends (an early return, an exception).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace lanvero
