// The serving loop of lanvero-gwsim on sockets of the test's own: a backlog of
// requests, a clock the test moves, and a record of what was read and sent.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "SimTestUtil.h"
#include "sim/GwsimServer.h"

namespace lanvero::sim {
namespace {

using test::Ip;

constexpr uint32_t kHost = Ip(127, 0, 0, 1);
const std::vector<uint8_t> kSearch0 = {0x00, 0x00, 0x00, 0xF6};

class FakeIo : public GwsimIo {
public:
    std::deque<GwsimDatagram> waiting[2];
    std::vector<GwsimReply> sent;
    std::string events;  // 'r' per datagram read, 's' per reply sent
    int64_t now = 0;

    bool Receive(int family, GwsimDatagram& out) override {
        if (waiting[family].empty()) return false;
        out = std::move(waiting[family].front());
        waiting[family].pop_front();
        events += 'r';
        return true;
    }
    void Send(const GwsimReply& reply) override {
        sent.push_back(reply);
        events += 's';
    }
    int64_t NowMs() override { return now; }

    // A search request of family 0 to this host from `port`.
    void Request(uint16_t port) {
        GwsimDatagram d;
        d.family = 0;
        d.from = kHost;
        d.fromPort = port;
        d.dst = kHost;
        d.localDst = kHost;
        d.bytes = kSearch0;
        waiting[0].push_back(std::move(d));
    }
};

GatewaySettings Gateway(uint8_t macLast, int latencyMs) {
    GatewaySettings s;
    s.family = 0;
    s.typeCode = 0x00000001;
    s.mac = {0x02, 0, 0, 0, 0, macLast};
    s.ip = kHost;
    s.mask = 0xFF000000u;
    s.latencyMs = latencyMs;
    return s;
}

// A backlog far longer than one round reads: the first replies leave while most
// of it is still waiting, and every request is answered once, in order.
TEST(GwsimServer, AnswersAsItReads) {
    constexpr int kBacklog = 5000;
    std::vector<SimGateway> gateways{SimGateway(Gateway(1, 0))};
    FakeIo io;
    for (int i = 0; i < kBacklog; ++i) io.Request(static_cast<uint16_t>(1000 + i));
    GwsimServer server(gateways, io);

    const bool readable[2] = {true, false};
    for (int round = 0; round < kBacklog && !io.waiting[0].empty(); ++round) server.Serve(readable);
    server.Serve(readable);

    ASSERT_EQ(io.sent.size(), static_cast<std::size_t>(kBacklog));
    const std::size_t readBeforeFirstReply = io.events.find('s');
    EXPECT_LE(readBeforeFirstReply, static_cast<std::size_t>(GwsimServer::kReadBatch));
    EXPECT_GT(readBeforeFirstReply, 0u);
    for (int i = 0; i < kBacklog; ++i) {
        ASSERT_EQ(io.sent[static_cast<std::size_t>(i)].toPort, 1000 + i) << i;
        EXPECT_EQ(io.sent[static_cast<std::size_t>(i)].to, kHost);
    }
    EXPECT_EQ(server.Pending(), 0u);
    EXPECT_EQ(server.PollTimeoutMs(), -1);
}

// Replies wait for their gateway's latency and leave in the order they fall due;
// those due at the same time keep the order they were made in.
TEST(GwsimServer, RepliesLeaveWhenDueInOrder) {
    std::vector<SimGateway> gateways{SimGateway(Gateway(1, 30)), SimGateway(Gateway(2, 10))};
    FakeIo io;
    GwsimServer server(gateways, io);
    const bool readable[2] = {true, false};

    io.Request(1);
    server.Serve(readable);  // at 0: due at 30 (gateway 1) and 10 (gateway 2)
    io.now = 5;
    io.Request(2);
    server.Serve(readable);  // at 5: due at 35 and 15
    EXPECT_TRUE(io.sent.empty());
    EXPECT_EQ(server.Pending(), 4u);
    EXPECT_EQ(server.PollTimeoutMs(), 5);  // the next is due at 10

    io.now = 15;
    server.Serve(readable);
    io.now = 40;
    server.Serve(readable);
    std::vector<std::pair<uint16_t, uint8_t>> order;  // request's port, gateway's MAC
    for (const GwsimReply& r : io.sent) order.emplace_back(r.toPort, r.bytes.back());
    EXPECT_EQ(order, (std::vector<std::pair<uint16_t, uint8_t>>{{1, 2}, {2, 2}, {1, 1}, {2, 1}}));
    EXPECT_EQ(server.PollTimeoutMs(), -1);

    // Many due at once: all of them leave in one round, first made first.
    constexpr int kMany = 20000;
    for (int i = 0; i < kMany; ++i) io.Request(static_cast<uint16_t>(i));
    for (int round = 0; round < kMany && !io.waiting[0].empty(); ++round) server.Serve(readable);
    io.sent.clear();
    io.now += 30;
    server.Serve(readable);
    ASSERT_EQ(io.sent.size(), 2u * kMany);
    for (int i = 0; i < kMany; ++i) {
        ASSERT_EQ(io.sent[static_cast<std::size_t>(i)].toPort, i);
        ASSERT_EQ(io.sent[static_cast<std::size_t>(kMany + i)].toPort, i);
    }
}

}  // namespace
}  // namespace lanvero::sim
