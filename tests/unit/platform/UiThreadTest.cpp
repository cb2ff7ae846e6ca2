#include <gtest/gtest.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <vector>

#include "platform/UiThread.h"

namespace lanvero {
namespace {

TEST(PostToUiThread, RunsLaterInPostingOrder) {
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i) PostToUiThread([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(PendingPosts(), 3);

    PumpMessages();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PendingPosts(), 0);
}

TEST(PumpMessages, DrainsPostsThatPostMore) {
    std::vector<int> ran;
    std::function<void(int)> chain = [&](int depth) {
        ran.push_back(depth);
        if (depth < 50) PostToUiThread([&chain, depth] { chain(depth + 1); });
    };
    PostToUiThread([&] { chain(1); });
    PostToUiThread([&] { ran.push_back(-1); });

    PumpMessages();
    ASSERT_EQ(ran.size(), 51u);
    EXPECT_EQ(ran[0], 1);
    EXPECT_EQ(ran[1], -1);  // queued before the chain's second link
    EXPECT_EQ(ran.back(), 50);
    EXPECT_EQ(PendingPosts(), 0);
}

TEST(PumpMessages, ReturnsDespiteAPostThatNeverStops) {
    bool stop = false;
    long runs = 0;
    std::function<void()> flood = [&] {
        ++runs;
        if (!stop) PostToUiThread(flood);
    };
    PostToUiThread(flood);

    PumpMessages();
    EXPECT_GT(runs, 1);
    EXPECT_EQ(PendingPosts(), 1);

    stop = true;
    PumpMessages();
    EXPECT_EQ(PendingPosts(), 0);
}

// Two pipes whose notifiers pass a token back and forth, like a reply parser that
// sends the next request from inside a socket notification. Pipe data is readable
// the moment it is written, so one pump must carry the whole chain.
TEST(PumpMessages, PassesAgainAfterASocketNotification) {
    int first[2];
    int second[2];
    ASSERT_EQ(::pipe(first), 0);
    ASSERT_EQ(::pipe(second), 0);
    constexpr int kHops = 20;
    int hops = 0;
    auto pass = [&](int from, int to) {
        char token = 0;
        ASSERT_EQ(::read(from, &token, 1), 1);
        NoteSocketNotification();
        if (++hops < kHops) {
            ASSERT_EQ(::write(to, &token, 1), 1);
        }
    };
    {
        QSocketNotifier a(first[0], QSocketNotifier::Read);
        QSocketNotifier b(second[0], QSocketNotifier::Read);
        QObject::connect(&a, &QSocketNotifier::activated, [&] { pass(first[0], second[1]); });
        QObject::connect(&b, &QSocketNotifier::activated, [&] { pass(second[0], first[1]); });

        ASSERT_EQ(::write(first[1], "x", 1), 1);
        PumpMessages();
        EXPECT_EQ(hops, kHops);
    }
    for (int fd : {first[0], first[1], second[0], second[1]}) ::close(fd);
}

}  // namespace
}  // namespace lanvero
