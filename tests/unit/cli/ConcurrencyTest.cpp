// What the concurrent apply stands on: fibers that give way where they sleep, and
// sockets that share a family's port with each datagram going to the sockets it
// can be for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Fibers.h"
#include "cli/SharedPorts.h"
#include "platform/Clock.h"
#include "sim/SimulatedLan.h"
#include "tests/unit/sim/SimTestUtil.h"

namespace lanvero::test {
namespace {

using sim::test::Hex;
using sim::test::HostSocket;
using sim::test::Ip;
using sim::test::PostQueue;

TEST(Fibers, SleepsOverlapAndFibersWakingTogetherRunInTheOrderAdded) {
    VirtualClock clock;
    UseClock(&clock);
    std::vector<std::string> trace;
    cli::FiberScheduler fibers(clock);
    auto sleeper = [&](std::string name, std::vector<int> sleeps) {
        return [&trace, name, sleeps] {
            for (int ms : sleeps) {
                ActiveClock().SleepMs(ms);
                trace.push_back(name + "@" + std::to_string(ActiveClock().NowMs()));
            }
        };
    };
    fibers.Spawn(sleeper("a", {30, 30, 30}));
    fibers.Spawn(sleeper("b", {50, 10}));
    fibers.Spawn([&] { trace.push_back("c at once"); });
    fibers.RunAll();

    EXPECT_EQ(trace,
              (std::vector<std::string>{"c at once", "a@30", "b@50", "a@60", "b@60", "a@90"}));
    EXPECT_EQ(clock.NowMs(), 90);  // the longest fiber's time, not the sum
    EXPECT_EQ(fibers.MostAtOnce(), 2);
    EXPECT_EQ(&ActiveClock(), &clock);  // the process's clock again
    UseClock(nullptr);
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
    cli::SharedPortNetwork shared;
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
