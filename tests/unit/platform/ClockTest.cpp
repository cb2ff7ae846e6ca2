/*
 * Checks the clocks that waiting code sleeps on: a virtual one whose sleeps only move its own time
 * forward, the real one, and the choice of which of them ActiveClock hands out. That choice
 * outlives a single test, so a test that picks a local clock puts the real one back before the
 * local one goes out of scope. Sleep listeners are how other code gets its turn during a wait.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"

namespace lanvero {
namespace {

TEST(VirtualClock, SleepAdvancesTimeAndTellsListenersInOrder) {
    VirtualClock clock;
    std::vector<std::pair<char, int64_t>> calls;
    clock.AddSleepListener([&] { calls.push_back({'a', clock.NowMs()}); });
    clock.AddSleepListener([&] { calls.push_back({'b', clock.NowMs()}); });

    EXPECT_EQ(clock.NowMs(), 0);
    clock.SleepMs(10);
    clock.SleepMs(8000);
    EXPECT_EQ(clock.NowMs(), 8010);
    // Listeners run after the time has moved, so they see 0 + 10 = 10 and then 10 + 8000 = 8010,
    // not the time the sleep began.
    const std::vector<std::pair<char, int64_t>> expected{
        {'a', 10}, {'b', 10}, {'a', 8010}, {'b', 8010}};
    EXPECT_EQ(calls, expected);
}

TEST(VirtualClock, ZeroOrNegativeSleepKeepsTimeButStillNotifies) {
    VirtualClock clock;
    int notified = 0;
    clock.AddSleepListener([&] { ++notified; });
    clock.SleepMs(0);
    clock.SleepMs(-5);
    EXPECT_EQ(clock.NowMs(), 0);
    EXPECT_EQ(notified, 2);

    clock.ClearSleepListeners();
    clock.SleepMs(3);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(clock.NowMs(), 3);
}

TEST(RealClock, SleepWaitsAtLeastItsTimeAndNotifies) {
    RealClock clock;
    int notified = 0;
    clock.AddSleepListener([&] { ++notified; });
    const int64_t before = clock.NowMs();
    clock.SleepMs(2);
    // Only a lower bound holds: a loaded system may wake the thread much later than asked.
    EXPECT_GE(clock.NowMs() - before, 2);
    EXPECT_EQ(notified, 1);
}

TEST(ActiveClock, IsTheRealClockUnlessAnotherIsChosen) {
    Clock& real = ActiveClock();
    EXPECT_NE(dynamic_cast<RealClock*>(&real), nullptr);

    VirtualClock virtualClock;
    UseClock(&virtualClock);
    EXPECT_EQ(&ActiveClock(), &virtualClock);
    ActiveClock().SleepMs(8000);
    EXPECT_EQ(virtualClock.NowMs(), 8000);

    UseClock(nullptr);
    EXPECT_EQ(&ActiveClock(), &real);
}

TEST(ScopedClock, PutsTheEarlierChoiceBackHoweverTheScopeEnds) {
    VirtualClock outer;
    VirtualClock inner;
    UseClock(&outer);
    {
        ScopedClock scope(inner);
        EXPECT_EQ(&ActiveClock(), &inner);
    }
    EXPECT_EQ(&ActiveClock(), &outer);
    try {
        ScopedClock scope(inner);
        // No statement after the throw runs, so only the destructor of the scope can bring the
        // outer clock back.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(&ActiveClock(), &outer);
    UseClock(nullptr);
    { ScopedClock scope(inner); }
    EXPECT_NE(dynamic_cast<RealClock*>(&ActiveClock()), nullptr);
}

}  // namespace
}  // namespace lanvero
