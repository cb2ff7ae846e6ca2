/*
 * Pins down how the simulated LAN carries datagrams between host sockets and gateways: whom a
 * broadcast or unicast reaches, which source address it carries, and what loss, latency, closed
 * handles and long runs do. A request reaches the gateway and its log inside the send, while the
 * reply is queued on the host port, at once or when the virtual clock gets to its due time, and a
 * posted notification tells the socket to read it. Tests therefore send, move the clock where
 * latency is set, drain the post queue and then look at what was received.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "SimTestUtil.h"
#include "platform/Clock.h"
#include "protocol/AddressText.h"
#include "protocol/Destinations.h"
#include "protocol/Telegrams.h"
#include "sim/SimulatedLan.h"

namespace lanvero::sim {
namespace {

using test::Hex;
using test::HostSocket;
using test::Ip;
using test::PostQueue;

// Answered with 30 bytes, so length alone tells a reply from the host's own looped-back 4-byte
// request.
const std::vector<uint8_t> kSearch0 = Hex("00 00 00 F6");
// Answered with 130 bytes by a gateway of family 0.
const std::vector<uint8_t> kIdentity0 = Hex("00 00 00 E5");

// The gateways differ in the last MAC byte, by which an IP setup picks its target: tail 0x23 is
// addressed as 0x0023.
GatewaySettings Gw(int family, uint32_t ip, uint32_t mask, uint8_t tail) {
    GatewaySettings s;
    s.family = family;
    s.ip = ip;
    s.mask = mask;
    s.mac = {0x02, 0x00, 0x00, 0x00, 0x00, tail};
    return s;
}

// Host: 192.168.1.10/24 on segment 0, 10.0.0.5/8 on segment 1.
// Gateways: 0 office (f0), 1 lab (f0), 2 office family 1, 3 outside the office subnet (f0).
class Lan : public ::testing::Test {
protected:
    Lan() : lan(clock, posts.Poster()) {
        lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        lan.AddAdapter(Ip(10, 0, 0, 5), 0xFF000000u, 1);
        // The order of adding gives the index that Gateway() and the log entries use, so a gateway
        // inserted here would shift the numbers in the tests.
        lan.AddGateway(Gw(0, Ip(192, 168, 1, 20), 0xFFFFFF00u, 0x20), 0);
        lan.AddGateway(Gw(0, Ip(10, 0, 0, 20), 0xFF000000u, 0x21), 1);
        lan.AddGateway(Gw(1, Ip(192, 168, 1, 21), 0xFFFFFF00u, 0x22), 0);
        lan.AddGateway(Gw(0, Ip(172, 16, 0, 9), 0xFFFFFF00u, 0x23), 0);
    }

    // Senders of the search replies of this length.
    static std::vector<uint32_t> Senders(const HostSocket& s, std::size_t length) {
        // Keeps arrival order and repeats, so a test can check both the sequence and a gateway
        // that answers twice.
        std::vector<uint32_t> out;
        for (const auto& r : s.OfLength(length)) out.push_back(r.address);
        return out;
    }

    // The clock and the queue stand before lan because its constructor uses them; they are also
    // destroyed after it.
    VirtualClock clock;
    PostQueue posts;
    SimulatedLan lan;
};

TEST_F(Lan, DirectedBroadcastReachesOnlyTheGatewaysOfThatSubnetAndFamily) {
    HostSocket s(lan, 30718);
    ASSERT_TRUE(s.AllowBroadcast());
    ASSERT_TRUE(s.Send(kSearch0, Ip(192, 168, 1, 255), 30718));
    EXPECT_EQ(s.received.size(), 0u);  // never delivered synchronously
    posts.RunAll();
    EXPECT_EQ(Senders(s, 30), (std::vector<uint32_t>{Ip(192, 168, 1, 20)}));
    auto reply = s.OfLength(30)[0];
    EXPECT_EQ(reply.port, 30718);
    EXPECT_EQ(reply.bytes, lan.Gateway(0).BuildSearchReply());
    // The host hears its own broadcast, from its adapter's address.
    ASSERT_EQ(s.OfLength(4).size(), 1u);
    EXPECT_EQ(s.OfLength(4)[0].address, Ip(192, 168, 1, 10));

    // One entry although three gateways share the segment: the log records what a gateway took,
    // not what passed it.
    ASSERT_EQ(lan.GatewayLog().size(), 1u);
    const auto& got = lan.GatewayLog()[0];
    EXPECT_EQ(got.gateway, 0);
    EXPECT_EQ(got.srcAddress, Ip(192, 168, 1, 10));
    EXPECT_EQ(got.srcPort, 30718);
    EXPECT_TRUE(got.viaBroadcast);
    EXPECT_EQ(got.bytes, kSearch0);
}

TEST_F(Lan, LimitedBroadcastReachesEverySegmentFromThatSegmentsAdapter) {
    HostSocket s(lan, 30718);
    s.AllowBroadcast();
    s.Send(kSearch0, 0xFFFFFFFFu, 30718);
    posts.RunAll();
    EXPECT_EQ(Senders(s, 30),
              (std::vector<uint32_t>{Ip(192, 168, 1, 20), Ip(172, 16, 0, 9), Ip(10, 0, 0, 20)}));
    for (const auto& d : lan.GatewayLog()) {
        EXPECT_EQ(d.srcAddress,
                  lan.GatewaySegment(d.gateway) == 0 ? Ip(192, 168, 1, 10) : Ip(10, 0, 0, 5));
    }
}

TEST_F(Lan, BroadcastNeedsPermissionAndCanBeRefused) {
    HostSocket s(lan, 30718);
    // A new socket has no broadcast permission, and the directed address needs it just as the
    // limited one does.
    EXPECT_FALSE(s.Send(kSearch0, Ip(192, 168, 1, 255), 30718));
    EXPECT_FALSE(s.Send(kSearch0, 0xFFFFFFFFu, 30718));
    EXPECT_TRUE(lan.GatewayLog().empty());
    lan.RefuseBroadcast(true);
    EXPECT_FALSE(s.AllowBroadcast());
    lan.RefuseBroadcast(false);
    EXPECT_TRUE(s.AllowBroadcast());
    // Permission was granted just above, so the refusal that follows can come only from the
    // failing sends.
    lan.FailSends(true);
    EXPECT_FALSE(s.Send(kSearch0, Ip(192, 168, 1, 255), 30718));
}

TEST_F(Lan, TwoAdaptersInOneSubnetMakeAGatewayAnswerTwice) {
    lan.AddAdapter(Ip(192, 168, 1, 11), 0xFFFFFF00u, 0);
    auto destinations =
        ChooseDestinations("255.255.255.255", BuildAdapterBroadcastList(lan.Adapters()));
    ASSERT_EQ(destinations,
              (std::vector<std::string>{"192.168.1.255", "10.255.255.255", "192.168.1.255"}));
    HostSocket s(lan, 30718);
    s.AllowBroadcast();
    for (const auto& d : destinations) s.Send(kSearch0, InetAddr(d), 30718);
    posts.RunAll();
    EXPECT_EQ(Senders(s, 30),
              (std::vector<uint32_t>{Ip(192, 168, 1, 20), Ip(10, 0, 0, 20), Ip(192, 168, 1, 20)}));
}

TEST_F(Lan, IpSetupReachesAGatewayOutsideTheSubnetOnlyOnItsSegment) {
    HostSocket s(lan, 30718);
    s.AllowBroadcast();
    s.Send(kSearch0, Ip(192, 168, 1, 255), 30718);
    posts.RunAll();
    EXPECT_EQ(Senders(s, 30).size(), 1u);  // the outside gateway does not answer a search

    // 0x0023 stands for the last two MAC bytes, 00 23, which are those of gateway 3. The setup
    // finds its target by these bytes and the segment, so the gateway's unfitting address does not
    // matter.
    auto ipSetup = BuildIpSetup(0, Ip(192, 168, 1, 30), 0x0023);
    s.Send(ipSetup, Ip(192, 168, 1, 255), 30718);
    // Checked without draining the queue, since a gateway acts on a request inside Send; only the
    // way back to the host is posted.
    EXPECT_EQ(lan.Gateway(3).Ip(), Ip(192, 168, 1, 30));
    // The same tail on the other segment is not reached by the office broadcast.
    auto other = BuildIpSetup(0, Ip(10, 0, 0, 99), 0x0021);
    s.Send(other, Ip(192, 168, 1, 255), 30718);
    EXPECT_EQ(lan.Gateway(1).Ip(), Ip(10, 0, 0, 20));

    // Without this the reply to the first search would be counted again below.
    s.received.clear();
    s.Send(kSearch0, Ip(192, 168, 1, 255), 30718);
    posts.RunAll();
    // Gateway 3 now has an address in the office subnet and answers the same directed search it
    // ignored before.
    EXPECT_EQ(Senders(s, 30), (std::vector<uint32_t>{Ip(192, 168, 1, 20), Ip(192, 168, 1, 30)}));
}

TEST_F(Lan, UnicastReachesOnlyTheGatewayWithThatAddressAndFamily) {
    HostSocket s(lan, 30718);
    EXPECT_TRUE(s.Send(kIdentity0, Ip(10, 0, 0, 20), 30718));
    EXPECT_TRUE(s.Send(kIdentity0, Ip(192, 168, 1, 99), 30718));  // nobody there: still sent
    EXPECT_TRUE(s.Send(kIdentity0, Ip(192, 168, 1, 21), 30718));  // family-1 gateway, family-0 port
    posts.RunAll();
    // All three sends reported success, because a datagram sender does not learn whether anyone
    // took it. The gateway log shows the single delivery, the host log the three sends.
    ASSERT_EQ(lan.GatewayLog().size(), 1u);
    EXPECT_EQ(lan.GatewayLog()[0].gateway, 1);
    // The source is the adapter in the destination's subnet, not the first adapter added.
    EXPECT_EQ(lan.GatewayLog()[0].srcAddress, Ip(10, 0, 0, 5));
    EXPECT_FALSE(lan.GatewayLog()[0].viaBroadcast);
    ASSERT_EQ(s.received.size(), 1u);
    EXPECT_EQ(s.received[0].address, Ip(10, 0, 0, 20));
    EXPECT_EQ(s.received[0].bytes.size(), 130u);
    EXPECT_EQ(lan.HostLog().size(), 3u);

    // The same gateway that ignored the send to port 30718 answers on 15556, the port of its
    // family.
    HostSocket f1(lan, 15556);
    f1.Send(Hex("00 01 00 BC"), Ip(192, 168, 1, 21), 15556);
    posts.RunAll();
    ASSERT_EQ(f1.received.size(), 1u);
    EXPECT_EQ(f1.received[0].port, 15556);
    EXPECT_EQ(f1.received[0].bytes.size(), 10u);
}

TEST_F(Lan, RepliesGoToTheSendersPort) {
    HostSocket family(lan, 30718);
    // Port 0 asks the network to pick a free port, so both sockets are open at once. The reply has
    // to follow the request's source port, not the 30718 it was sent to.
    HostSocket ephemeral(lan, 0);
    ASSERT_TRUE(ephemeral.IsOpen());
    ephemeral.Send(kIdentity0, Ip(192, 168, 1, 20), 30718);
    posts.RunAll();
    EXPECT_EQ(ephemeral.received.size(), 1u);
    EXPECT_TRUE(family.received.empty());
}

// Loss hits requests (the gateway never sees them) and replies (the host never gets
// them) alike, and a seed repeats the same losses.
TEST_F(Lan, LossDropsBothWaysAndRepeatsWithItsSeed) {
    constexpr int kRequests = 2000;
    // Each run builds its own clock, queue and LAN, so nothing but the probability and the seed
    // can make two runs differ.
    auto run = [&](double probability, uint32_t seed) {
        VirtualClock c;
        PostQueue q;
        SimulatedLan l(c, q.Poster());
        l.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        l.AddGateway(Gw(0, Ip(192, 168, 1, 20), 0xFFFFFF00u, 0x20), 0);
        l.SetLoss(probability, seed);
        HostSocket s(l, 30718);
        std::vector<bool> answered;
        for (int i = 0; i < kRequests; ++i) {
            const std::size_t before = s.received.size();
            s.Send(kIdentity0, Ip(192, 168, 1, 20), 30718);
            // Drained after each request, so any growth of the received list belongs to this
            // request.
            q.RunAll();
            answered.push_back(s.received.size() > before);
        }
        const std::size_t seen = l.GatewayLog().size();
        return std::make_tuple(answered, seen, l.LostCount(), s.received.size());
    };

    const auto [none, seenNone, lostNone, gotNone] = run(0.0, 1);
    EXPECT_EQ(seenNone, static_cast<std::size_t>(kRequests));
    EXPECT_EQ(gotNone, static_cast<std::size_t>(kRequests));
    EXPECT_EQ(lostNone, 0u);

    const auto [some, seen, lost, got] = run(0.1, 7);
    // Requests the gateway saw, replies that came back: each about 90%.
    EXPECT_GT(seen, kRequests * 85u / 100);
    // About 1800 of 2000 requests should get through, and the limits are 1700 and 1900. The
    // standard deviation is the root of 2000 * 0.1 * 0.9, about 13, so a sound generator stays
    // well inside.
    EXPECT_LT(seen, kRequests * 95u / 100);
    EXPECT_GT(got, seen * 85 / 100);
    EXPECT_LT(got, seen * 95 / 100);
    // With 1800 requests seen and 1620 replies back, the count would be 200 + 180 = 380: a lost
    // request has no reply that could be lost as well.
    EXPECT_EQ(lost, (kRequests - seen) + (seen - got));

    // Compares the outcome of each single request, not just the totals, which two different seeds
    // could share.
    EXPECT_EQ(std::get<0>(run(0.1, 7)), some);
    EXPECT_NE(std::get<0>(run(0.1, 8)), some);
}

TEST_F(Lan, TakenAndOpenPortsCannotBeOpened) {
    // Makes the port busy without a handle of this LAN holding it.
    lan.TakePort(30718);
    HostSocket taken(lan, 30718);
    EXPECT_FALSE(taken.IsOpen());
    lan.ReleasePort(30718);
    HostSocket first(lan, 30718);
    EXPECT_TRUE(first.IsOpen());
    HostSocket second(lan, 30718);
    EXPECT_FALSE(second.IsOpen());
    // Closing frees the port at once. The refused second socket holds nothing that could keep it
    // busy.
    first.Close();
    HostSocket third(lan, 30718);
    EXPECT_TRUE(third.IsOpen());
}

TEST_F(Lan, LatencyDeliversWhenTheVirtualClockHasRunPastIt) {
    lan.Gateway(0).SetLatencyMs(50);
    HostSocket s(lan, 30718);
    s.Send(kIdentity0, Ip(192, 168, 1, 20), 30718);
    // The gateway has already answered, but its reply is neither on the host port nor posted until
    // the clock gets there.
    EXPECT_EQ(lan.InFlight(), 1u);
    EXPECT_EQ(posts.Size(), 0u);
    clock.SleepMs(40);
    posts.RunAll();
    EXPECT_TRUE(s.received.empty());
    // 40 + 10 reaches the latency of 50 exactly, and that is enough: a reply is due at its time,
    // not after it.
    clock.SleepMs(10);
    EXPECT_EQ(lan.InFlight(), 0u);
    EXPECT_TRUE(s.received.empty());  // arrived; the notification is posted
    posts.RunAll();
    ASSERT_EQ(s.received.size(), 1u);
    EXPECT_EQ(s.received[0].bytes, lan.Gateway(0).BuildIdentityReply());
}

TEST_F(Lan, RepliesArriveInTheOrderTheyComeDue) {
    lan.Gateway(0).SetLatencyMs(30);
    lan.Gateway(1).SetLatencyMs(10);
    HostSocket s(lan, 30718);
    s.AllowBroadcast();
    // Keeps the host's own request out of its queue, leaving only replies.
    lan.SetBroadcastLoopback(false);
    s.Send(kSearch0, 0xFFFFFFFFu, 30718);  // the outside gateway answers at once
    // Five steps of 10 ms go past the longest latency of 30. Draining after each step reads the
    // replies as they arrive.
    for (int i = 0; i < 5; ++i) {
        clock.SleepMs(10);
        posts.RunAll();
    }
    // The requests went to gateways 0, 3 and 1 in that order; the replies follow their due times
    // of 0, 10 and 30 ms instead.
    EXPECT_EQ(Senders(s, 30),
              (std::vector<uint32_t>{Ip(172, 16, 0, 9), Ip(10, 0, 0, 20), Ip(192, 168, 1, 20)}));
}

// A sink that must never be called after it is gone.
struct Tripwire : DatagramSink {
    void Readable() override { ADD_FAILURE() << "notification after close"; }
};

TEST_F(Lan, AClosedHandleGetsNothingAndItsQueueIsDropped) {
    auto sink = std::make_unique<Tripwire>();
    int h = lan.Open(30718, sink.get());
    ASSERT_GE(h, 0);
    lan.SendTo(h, kIdentity0.data(), 4, Ip(192, 168, 1, 20),
               30718);  // latency 0: queued, notification posted
    lan.Gateway(1).SetLatencyMs(20);
    lan.SendTo(h, kIdentity0.data(), 4, Ip(10, 0, 0, 20), 30718);  // still in flight
    // Only the reply of gateway 0 waits on the port; that of gateway 1 has 20 ms to go and is not
    // counted.
    EXPECT_EQ(lan.Waiting(30718), 1u);
    lan.Close(h);
    // The notification posted before Close is still in the queue. It must find the handle closed
    // and leave the destroyed sink alone.
    sink.reset();
    uint8_t buf[200];
    EXPECT_EQ(lan.ReceiveFrom(h, buf, sizeof buf, nullptr, nullptr), -1);

    HostSocket next(lan, 30718);  // same port, new handle
    posts.RunAll();
    // A notification belongs to the handle it was posted for, so a new socket on the same port
    // does not inherit it, nor the datagram that was waiting.
    EXPECT_EQ(next.notifications, 0);
    EXPECT_EQ(lan.Waiting(30718), 0u);
    // What was still on the wire arrives at whoever holds the port now.
    clock.SleepMs(20);
    posts.RunAll();
    // A reply in flight is bound to the port instead, so it reaches the new handle.
    EXPECT_EQ(next.received.size(), 1u);
}

TEST_F(Lan, InjectedDatagramsAndShortBuffers) {
    HostSocket s(lan, 30718);
    lan.InjectToHost(Ip(1, 2, 3, 4), 999, 30718, Hex("00 00 00 FB"));
    // The last argument is a delay in ms, so this one is missing from the first count and arrives
    // after the clock moves by 5.
    lan.InjectToHost(Ip(1, 2, 3, 4), 999, 30718, Hex("AA"), 5);
    lan.InjectToHost(Ip(1, 2, 3, 4), 999, 15556, Hex("BB"));  // nobody on that port: dropped
    posts.RunAll();
    ASSERT_EQ(s.received.size(), 1u);
    EXPECT_EQ(s.received[0].address, Ip(1, 2, 3, 4));
    EXPECT_EQ(s.received[0].port, 999);
    clock.SleepMs(5);
    posts.RunAll();
    EXPECT_EQ(s.received.size(), 2u);

    // A datagram longer than the buffer is taken and dropped whole, as the real
    // network reports it; never a cut piece that a parser might take.
    int h = lan.Open(40000, nullptr);
    lan.InjectToHost(0, 1, 40000, Hex("01 02 03 04 05"));
    lan.InjectToHost(0, 1, 40000, Hex("06 07 08"));
    uint8_t small[3] = {0, 0, 0};
    // Five bytes do not fit into three. The result is the same -1 as for an empty port, so the
    // untouched buffer and the waiting count below show what happened.
    EXPECT_EQ(lan.ReceiveFrom(h, small, sizeof small, nullptr, nullptr), -1);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(lan.Waiting(40000), 1u);
    EXPECT_EQ(lan.ReceiveFrom(h, small, sizeof small, nullptr, nullptr), 3);  // exactly fits
    EXPECT_EQ(small[0], 6);
    EXPECT_EQ(lan.ReceiveFrom(h, small, sizeof small, nullptr, nullptr), -1);  // none waiting
    posts.RunAll();  // a null sink is never called
}

// A long run keeps the newest datagrams of each log, never more than twice the
// number kept.
TEST_F(Lan, LogsStayBoundedAndKeepTheNewest) {
    HostSocket s(lan, 30718);
    // Far beyond the bound of 2 * kLogKept, so old entries must have been dropped by the end.
    constexpr std::size_t kSends = 5 * SimulatedLan::kLogKept + 7;
    // Each datagram numbered, so that what a log holds can be told apart.
    auto numbered = [](std::size_t i) {
        // The number goes into the last two bytes, high byte first: 258 becomes 01 02. Numbers
        // would repeat from 65536 on.
        return std::vector<uint8_t>{
            0x00, 0x00, 0x00, 0xE5, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
    };
    // The post queue is not drained here, as both logs are filled inside Send.
    for (std::size_t i = 0; i < kSends; ++i) {
        s.Send(numbered(i), Ip(192, 168, 1, 20), 30718);
        ASSERT_LE(lan.HostLog().size(), 2 * SimulatedLan::kLogKept);
        ASSERT_LE(lan.GatewayLog().size(), 2 * SimulatedLan::kLogKept);
    }
    ASSERT_GE(lan.HostLog().size(), SimulatedLan::kLogKept);
    ASSERT_GE(lan.GatewayLog().size(), SimulatedLan::kLogKept);
    // What is kept runs without a gap, in the order sent, to the last one sent.
    auto expectNewest = [&](const auto& log) {
        // With n entries left, entry 0 must be number kSends - n and the last one kSends - 1. A
        // failed ASSERT leaves only the lambda, so the other log is still checked.
        for (std::size_t k = 0; k < log.size(); ++k)
            ASSERT_EQ(log[k].bytes, numbered(kSends - log.size() + k)) << k;
    };
    expectNewest(lan.HostLog());
    expectNewest(lan.GatewayLog());
    // The clock stands still; what tells the entries apart is their order, which
    // runs to the last one sent.
    s.Send(Hex("00 00 00 F8"), Ip(192, 168, 1, 20), 30718);
    EXPECT_EQ(lan.HostLog().back().bytes, Hex("00 00 00 F8"));
    EXPECT_EQ(lan.GatewayLog().back().bytes, Hex("00 00 00 F8"));
    EXPECT_EQ(lan.GatewayLog().back().gateway, 0);
}

TEST_F(Lan, GatewayLogHoldsTheBytesOfWrites) {
    HostSocket s(lan, 30718);
    ConfigValues form;
    form.port = 1234;
    form.allowedMask = 0;
    // The MAC is that of gateway 0, and the byte source returns a constant, so the write is the
    // same on every run.
    auto write = BuildConfigWrite(0, {0x02, 0, 0, 0, 0, 0x20}, 1, form, false, "",
                                  [] { return uint8_t{0x5A}; });
    s.Send(std::vector<uint8_t>(write.begin(), write.end()), Ip(192, 168, 1, 20), 30718);
    ASSERT_EQ(lan.GatewayLog().size(), 1u);
    EXPECT_EQ(lan.GatewayLog()[0].bytes, std::vector<uint8_t>(write.begin(), write.end()));
    // The gateway has applied the write as well as logged it, again without draining the queue.
    EXPECT_EQ(lan.Gateway(0).Config().port, 1234);
    lan.ClearLogs();
    EXPECT_TRUE(lan.GatewayLog().empty());
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST(SimulatedLan, AdaptersInOrderAndLookups) {
    VirtualClock clock;
    PostQueue posts;
    SimulatedLan lan(clock, posts.Poster());
    lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
    // An adapter without an address keeps its place in the list and shows as 0.0.0.0.
    lan.AddAdapter(0, 0, -1);
    lan.AddAdapter(Ip(10, 0, 0, 5), 0xFF000000u, 1);
    auto adapters = lan.Adapters();
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].address, "192.168.1.10");
    EXPECT_EQ(adapters[0].mask, "255.255.255.0");
    EXPECT_EQ(adapters[1].address, "0.0.0.0");
    EXPECT_EQ(adapters[2].mask, "255.0.0.0");

    int i = lan.AddGateway(Gw(0, Ip(192, 168, 1, 20), 0xFFFFFF00u, 0x42), 0);
    EXPECT_EQ(lan.FindGateway("02-00-00-00-00-42"), &lan.Gateway(i));
    EXPECT_EQ(lan.FindGateway("02-00-00-00-00-43"), nullptr);
    // Text that is no MAC gives the same nullptr as an unknown one, so callers need a single
    // check.
    EXPECT_EQ(lan.FindGateway("nonsense"), nullptr);
}

TEST(SimulatedLan, HostWithoutAddressedAdapterCannotSend) {
    VirtualClock clock;
    PostQueue posts;
    SimulatedLan lan(clock, posts.Poster());
    // The adapter is on a segment but offers no source address, so the send fails although
    // broadcasting is permitted.
    lan.AddAdapter(0, 0, 0);
    HostSocket s(lan, 30718);
    s.AllowBroadcast();
    EXPECT_FALSE(s.Send(kSearch0, 0xFFFFFFFFu, 30718));
}

TEST(SimulatedLan, WorkPostedOrScheduledOutlivesTheLanHarmlessly) {
    VirtualClock clock;
    PostQueue posts;
    Tripwire sink;
    {
        SimulatedLan lan(clock, posts.Poster());
        lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        lan.AddGateway(Gw(0, Ip(192, 168, 1, 20), 0xFFFFFF00u, 1), 0);
        lan.AddGateway(Gw(0, Ip(192, 168, 1, 21), 0xFFFFFF00u, 2), 0);
        lan.Gateway(1).SetLatencyMs(10);
        int h = lan.Open(30718, &sink);
        lan.SetBroadcast(h, true);
        // Leaves both kinds of work pending: the reply of gateway 0 has its notification posted,
        // that of gateway 1 waits for the clock. The handle stays open, so only the end of the LAN
        // can disarm them.
        lan.SendTo(h, kSearch0.data(), 4, Ip(192, 168, 1, 255), 30718);
        EXPECT_GT(posts.Size(), 0u);
        EXPECT_EQ(lan.InFlight(), 1u);
    }
    posts.RunAll();     // notifications of a LAN that is gone do nothing
    clock.SleepMs(20);  // nor does its sleep listener
    EXPECT_EQ(posts.Size(), 0u);
}

}  // namespace
}  // namespace lanvero::sim
