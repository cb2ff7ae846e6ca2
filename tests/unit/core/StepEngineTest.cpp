// What the concurrent apply stands on: a step engine that runs many works' waits at
// once, each as it would run alone, and sockets that share a family's port with
// each datagram going to the sockets it can be for.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/NetOwner.h"
#include "core/SharedPorts.h"
#include "core/StepEngine.h"
#include "platform/Clock.h"
#include "sim/SimulatedLan.h"
#include "tests/unit/sim/SimTestUtil.h"

namespace lanvero::test {
namespace {

using sim::test::Hex;
using sim::test::HostSocket;
using sim::test::Ip;
using sim::test::PostQueue;

// A work that waits the given times one after the other (0: asks for a refresh) and
// notes when it goes on; `completeAtStep` > 0: its first wait is completed then.
class Sleeper final : public StepWork {
public:
    Sleeper(std::string name, std::vector<int> waits, std::vector<std::string>& trace, Clock& clock,
            int completeAtStep = 0)
        : name_(std::move(name)),
          waits_(std::move(waits)),
          trace_(trace),
          clock_(clock),
          completeAtStep_(completeAtStep) {}
    void SetPoster(std::function<void(uintptr_t)> post) override { post_ = std::move(post); }
    StepNeed Advance() override {
        if (next_ > 0) trace_.push_back(name_ + "@" + std::to_string(clock_.NowMs()));
        if (next_ >= waits_.size()) return StepNeed::Finished();
        const int ms = waits_[next_++];
        return ms == 0 ? StepNeed::Refresh() : StepNeed::Wait(ms, nullptr);
    }
    void WaitProgress(int step, int /*steps*/) override {
        if (next_ == 1 && step == completeAtStep_ && completeAtStep_ > 0) post_(kNetworkComplete);
    }
    GatewayTable table;

private:
    std::string name_;
    std::vector<int> waits_;
    std::vector<std::string>& trace_;
    Clock& clock_;
    int completeAtStep_;
    std::size_t next_ = 0;
    std::function<void(uintptr_t)> post_;
};

// A refresh that takes `steps` steps of 1 ms and finds one row.
class CountingRefresh final : public StepRefresh {
public:
    explicit CountingRefresh(int steps) : steps_(steps) {
        found.AppendRow("found", RowIcon::Found, 0);
    }
    void Begin(const std::set<std::string>& macs) override {
        asked.push_back(macs);
        left_ = steps_;
    }
    bool Step() override { return left_-- <= 0; }
    int StepMs() const override { return 1; }
    const GatewayTable& Table() const override { return found; }
    std::vector<std::set<std::string>> asked;
    GatewayTable found;

private:
    int steps_;
    int left_ = 0;
};

// After a refresh a work's table is what the refresh found and nothing else: a
// row it no longer finds (a gateway that moved on DHCP) would send a write to the
// old address.
TEST(StepEngine, ARefreshLeavesNoStaleRowInTheWorksTable) {
    VirtualClock clock;
    std::vector<std::string> trace;
    CountingRefresh refresh(1);
    StepEngine engine(clock, refresh);
    Sleeper work("w", {0}, trace, clock);
    work.table.AppendRow("stale", RowIcon::Found, 0);
    work.table.AppendRow("stale too", RowIcon::Found, 0);
    engine.Add(work, work.table, "W");
    engine.RunAll();
    ASSERT_EQ(work.table.RowCount(), 1);
    EXPECT_EQ(work.table.Text(0, col::kType), "found");
}

TEST(StepEngine, WaitsOverlapACompletionEndsOne200MsLaterAndWorksDueTogetherGoInTheOrderAdded) {
    VirtualClock clock;
    std::vector<std::string> trace;
    CountingRefresh refresh(0);
    StepEngine engine(clock, refresh);
    Sleeper a("a", {30, 30, 30}, trace, clock);
    Sleeper b("b", {50, 10}, trace, clock);
    Sleeper c("c", {}, trace, clock);
    // Completed after its third step: seen at the fourth (40 ms), then the grace.
    Sleeper d("d", {8000}, trace, clock, 3);
    for (Sleeper* w : {&a, &b, &c, &d}) engine.Add(*w, w->table, "");
    engine.RunAll();

    EXPECT_EQ(trace, (std::vector<std::string>{"a@30", "b@50", "a@60", "b@60", "a@90", "d@240"}));
    EXPECT_EQ(clock.NowMs(), 240);  // the longest work's time, not the sum
    EXPECT_EQ(engine.MostAtOnce(), 3);
    EXPECT_TRUE(refresh.asked.empty());
}

TEST(StepEngine, WorksAskingAtOnceShareARefreshAndALaterOneWaitsForTheNext) {
    VirtualClock clock;
    std::vector<std::string> trace;
    CountingRefresh refresh(30);
    StepEngine engine(clock, refresh);
    Sleeper a("a", {0}, trace, clock);
    Sleeper b("b", {0}, trace, clock);
    Sleeper late("late", {20, 0}, trace, clock);  // asks while the first refresh runs
    engine.Add(a, a.table, "A");
    engine.Add(b, b.table, "B");
    engine.Add(late, late.table, "L");
    engine.RunAll();

    ASSERT_EQ(refresh.asked.size(), 2u);
    EXPECT_EQ(refresh.asked[0], (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(refresh.asked[1], (std::set<std::string>{"L"}));
    // A refresh takes 30 steps of 1 ms; the late work's begins when the first ends.
    EXPECT_EQ(trace, (std::vector<std::string>{"late@20", "a@30", "b@30", "late@60"}));
    for (Sleeper* w : {&a, &b, &late}) {
        ASSERT_EQ(w->table.RowCount(), 1);
        EXPECT_EQ(w->table.Text(0, col::kType), "found");
    }
}

// Host 192.168.1.10; family-0 gateways .20 and .21.
class SharedPorts : public ::testing::Test {
protected:
    SharedPorts() : lan(clock, posts.Poster()), shared(lan) {
        lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        for (uint8_t tail : {20, 21}) {
            sim::GatewaySettings g;
            g.ip = Ip(192, 168, 1, tail);
            g.mac = {0x02, 0, 0, 0, 0, tail};
            lan.AddGateway(g, 0);
        }
    }
    VirtualClock clock;
    PostQueue posts;
    sim::SimulatedLan lan;
    SharedPortNetwork shared;
};

TEST_F(SharedPorts, RepliesGoToTheSocketsThatAskedTheirSenderAndToTheBroadcastOnes) {
    HostSocket first(shared, 30718);
    HostSocket second(shared, 30718);
    HostSocket search(shared, 30718);
    ASSERT_TRUE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());  // alone, the second bind of the port would fail
    ASSERT_TRUE(search.AllowBroadcast());

    first.Send(Hex("00 00 00 E5"), Ip(192, 168, 1, 20), 30718);
    second.Send(Hex("00 00 00 E5"), Ip(192, 168, 1, 21), 30718);
    posts.RunAll();
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].address, Ip(192, 168, 1, 20));
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0].address, Ip(192, 168, 1, 21));
    EXPECT_EQ(search.received.size(), 2u);
    // Every telegram left from the family's port, through one socket.
    for (const auto& d : lan.GatewayLog()) EXPECT_EQ(d.srcPort, 30718);

    // The search: everyone answers the broadcast socket; each asking socket hears only
    // the gateway it asked.
    first.received.clear();
    second.received.clear();
    search.received.clear();
    search.Send(Hex("00 00 00 F6"), Ip(192, 168, 1, 255), 30718);
    posts.RunAll();
    EXPECT_EQ(search.OfLength(30).size(), 2u);
    ASSERT_EQ(first.OfLength(30).size(), 1u);
    EXPECT_EQ(first.OfLength(30)[0].address, Ip(192, 168, 1, 20));
    EXPECT_EQ(second.OfLength(30).size(), 1u);
    // A socket without broadcast permission cannot send one.
    EXPECT_FALSE(first.Send(Hex("00 00 00 F6"), Ip(192, 168, 1, 255), 30718));

    first.Close();
    second.Close();
    EXPECT_TRUE(lan.IsPortOpen(30718));
    search.Close();
    EXPECT_FALSE(lan.IsPortOpen(30718));  // the last one frees the port
}

TEST_F(SharedPorts, APortAnotherProgramHoldsStaysRefused) {
    lan.TakePort(15556);
    HostSocket family1(shared, 15556);
    EXPECT_FALSE(family1.IsOpen());
    HostSocket any(shared, 0);  // any free port, not shared
    EXPECT_TRUE(any.IsOpen());
}

}  // namespace
}  // namespace lanvero::test
