// The host's network asks every endpoint for a receive buffer that holds a full
// table's search replies at once, and notes the destination of a send the system
// refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

#include "TestPorts.h"
#include "platform/RealNetwork.h"

namespace lanvero {
namespace {

constexpr uint32_t kLoopback = 0x7F000001;

class Quiet final : public DatagramSink {
public:
    void Readable() override {}
};

int SystemMaximum() {
    std::ifstream in("/proc/sys/net/core/rmem_max");
    int bytes = 0;
    in >> bytes;
    return bytes;
}

// An endpoint on a free port of the test range: its handle and port.
std::pair<int, uint16_t> OpenOnFreePort(RealNetwork& network, DatagramSink& sink) {
    static unsigned next = static_cast<unsigned>(::getpid()) * 53u;
    for (unsigned attempt = 0; attempt < test::kPortCount; ++attempt) {
        const auto port = static_cast<uint16_t>(test::kFirstPort + (next++ % test::kPortCount));
        const int handle = network.Open(port, &sink);
        if (handle >= 0) return {handle, port};
    }
    return {-1, 0};
}

TEST(RealNetworkBuffers, AnEndpointGetsTheLargeReceiveBufferWithinWhatTheSystemAllows) {
    RealNetwork network;
    Quiet sink;
    const int handle = network.Open(0, &sink);
    ASSERT_GE(handle, 0);
    // Linux reports twice what it grants; root passes the system's maximum.
    const int granted = network.ReceiveBufferBytes(handle) / 2;
    const int allowed = ::geteuid() == 0
                            ? RealNetwork::kReceiveBufferBytes
                            : std::min(RealNetwork::kReceiveBufferBytes, SystemMaximum());
    EXPECT_GE(granted, allowed);
    network.Close(handle);
}

// A burst as 1000 gateways answering a search at once: every reply waits to be read.
TEST(RealNetworkBuffers, ABurstOfAThousandRepliesWaitsUntilRead) {
    if (::geteuid() != 0 && SystemMaximum() < RealNetwork::kReceiveBufferBytes)
        GTEST_SKIP() << "net.core.rmem_max is below the receive buffer asked for";
    RealNetwork network;
    Quiet sink;
    const auto [receiver, port] = OpenOnFreePort(network, sink);
    const int sender = network.Open(0, &sink);
    ASSERT_GE(receiver, 0);
    ASSERT_GE(sender, 0);
    constexpr int kReplies = 1000;
    const std::vector<uint8_t> reply(120, 0xA5);  // about a search reply's size
    for (int i = 0; i < kReplies; ++i)
        ASSERT_TRUE(network.SendTo(sender, reply.data(), reply.size(), kLoopback, port)) << i;
    std::vector<uint8_t> buffer(2048);
    int received = 0;
    while (received <= kReplies &&
           network.ReceiveFrom(receiver, buffer.data(), buffer.size(), nullptr, nullptr) ==
               static_cast<int>(reply.size()))
        ++received;
    EXPECT_EQ(received, kReplies);
    network.Close(sender);
    network.Close(receiver);
}

TEST(RealNetworkRefusals, ASendTheSystemRefusesIsNotedWithItsDestination) {
    RealNetwork network;
    Quiet sink;
    const int handle = network.Open(0, &sink);
    ASSERT_GE(handle, 0);
    TakeSendRefusals();
    const uint8_t byte = 0;
    // A broadcast without SO_BROADCAST: refused with EACCES, noted once.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(network.SendTo(handle, &byte, 1, 0xFFFFFFFF, 30718));
    EXPECT_TRUE(network.SendTo(handle, &byte, 1, kLoopback, 9));
    const std::vector<SendRefusal> refusals = TakeSendRefusals();
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].address, 0xFFFFFFFFu);
    EXPECT_EQ(refusals[0].port, 30718);
    EXPECT_EQ(refusals[0].error, EACCES);
    EXPECT_TRUE(TakeSendRefusals().empty());
    network.Close(handle);
}

}  // namespace
}  // namespace lanvero
