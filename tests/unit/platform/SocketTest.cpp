/*
 * Checks CAsyncSocket from two sides. The first tests send real datagrams over loopback and run
 * the Qt event loop until OnReceive has been called; they cover delivery, replies from inside a
 * handler, closing, and what happens when a handler does not read. The later ones put a recording
 * network underneath through UseNetwork and look at what the socket passes down, such as converted
 * addresses and closed handles. Recorder serves both: it reads one datagram per notification,
 * stores it, and then runs an optional callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestPorts.h"
#include "platform/CAsyncSocket.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"

namespace lanvero {
namespace {

using test::CreateOnFreePort;
using test::PumpAWhile;
using test::PumpUntil;

constexpr uint32_t kLoopback = 0x7F000001;

struct Datagram {
    std::vector<uint8_t> bytes;
    uint32_t address = 0;
    uint16_t port = 0;
};

// Set while a test expects notifications, so that a Recorder can tell a call from the event loop
// from one made directly inside a send.
bool g_pumping = false;

// Tests that check notifiedOutsidePump must pump through here: PumpAWhile called directly leaves
// the flag false, and a datagram arriving then would count as outside.
bool PumpFor(const std::function<bool()>& done) {
    g_pumping = true;
    const bool ok = PumpUntil(done);
    g_pumping = false;
    return ok;
}

// Receives like the protocol socket does: one datagram per notification into a
// 32000-byte buffer.
class Recorder : public CAsyncSocket {
public:
    std::vector<Datagram> got;
    int notifications = 0;
    bool reads = true;
    bool notifiedOutsidePump = false;
    std::function<void(Recorder&, const Datagram&)> onDatagram;

    // The notification is counted before anything else, so it counts even when nothing is read.
    // The datagram is stored before the callback runs, so a callback that closes the socket still
    // leaves it in got. The callback gets a reference into got and must not cause another datagram
    // to be added to the same Recorder while using it.
    void OnReceive(int error) override {
        EXPECT_EQ(error, 0);
        ++notifications;
        if (!g_pumping) notifiedOutsidePump = true;
        if (!reads) return;
        std::vector<uint8_t> buffer(32000);
        Datagram d;
        const int n = ReceiveFrom(buffer.data(), buffer.size(), d.address, d.port);
        if (n == kSocketError) return;
        d.bytes.assign(buffer.begin(), buffer.begin() + n);
        got.push_back(d);
        if (onDatagram) onDatagram(*this, got.back());
    }
};

int Send(CAsyncSocket& from, uint16_t port, const std::vector<uint8_t>& bytes,
         std::string_view to = "127.0.0.1") {
    return from.SendTo(bytes.data(), bytes.size(), port, to);
}

TEST(LoopbackSocket, DatagramArrivesThroughOnReceiveWhilePumping) {
    Recorder a;
    Recorder b;
    const uint16_t portA = CreateOnFreePort(a);
    const uint16_t portB = CreateOnFreePort(b);
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);

    const std::vector<uint8_t> request{0x00, 0x00, 0x00, 0xF6};
    EXPECT_EQ(Send(a, portB, request), 4);
    EXPECT_EQ(b.notifications, 0);  // never at once, only from the event loop

    ASSERT_TRUE(PumpFor([&] { return !b.got.empty(); }));
    EXPECT_FALSE(b.notifiedOutsidePump);
    ASSERT_EQ(b.got.size(), 1u);
    EXPECT_EQ(b.got[0].bytes, request);
    EXPECT_EQ(b.got[0].address, kLoopback);
    // The sender is bound to portA, so the reported source port shows which socket a reply would
    // reach.
    EXPECT_EQ(b.got[0].port, portA);
    EXPECT_TRUE(a.got.empty());
}

TEST(LoopbackSocket, AddressTextEndsAtTheFirstBlank) {
    Recorder a;
    Recorder b;
    ASSERT_NE(CreateOnFreePort(a), 0);
    const uint16_t portB = CreateOnFreePort(b);
    ASSERT_NE(portB, 0);

    EXPECT_EQ(Send(a, portB, {1, 2, 3}, "127.0.0.1 (DHCP)"), 3);
    ASSERT_TRUE(PumpFor([&] { return !b.got.empty(); }));
    EXPECT_EQ(b.got[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(LoopbackSocket, RepliesSentFromInsideNotificationsAreHandledInTheSamePump) {
    Recorder a;
    Recorder b;
    const uint16_t portA = CreateOnFreePort(a);
    const uint16_t portB = CreateOnFreePort(b);
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);

    // Each side answers with the next number until 10, the way the read sequence
    // sends its next request from the reply parser.
    auto answer = [](uint16_t port) {
        // The port is captured by value, because the returned handler outlives the call that made
        // it.
        return [port](Recorder& self, const Datagram& d) {
            if (d.bytes[0] < 10) Send(self, port, {static_cast<uint8_t>(d.bytes[0] + 1)});
        };
    };
    a.onDatagram = answer(portB);
    b.onDatagram = answer(portA);

    ASSERT_EQ(Send(a, portB, {1}), 1);
    ASSERT_TRUE(PumpFor([&] { return a.got.size() + b.got.size() == 10; }));
    // Starting from 1, b receives 1, 3, 5, 7 and 9 while a receives 2, 4, 6, 8 and 10. The 10 is
    // not answered, which ends the exchange at five each.
    EXPECT_EQ(b.got.size(), 5u);
    EXPECT_EQ(a.got.size(), 5u);
    EXPECT_EQ(a.got.back().bytes[0], 10);
    EXPECT_FALSE(a.notifiedOutsidePump || b.notifiedOutsidePump);
}

TEST(LoopbackSocket, TakenPortMakesCreateFail) {
    Recorder first;
    const uint16_t port = CreateOnFreePort(first);
    ASSERT_NE(port, 0);

    Recorder second;
    EXPECT_FALSE(second.Create(port));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(Send(second, port, {1}), CAsyncSocket::kSocketError);

    // The failed Create left the second object closed but usable, so the same object succeeds once
    // the port is free.
    first.Close();
    EXPECT_TRUE(second.Create(port));
}

TEST(LoopbackSocket, CreateTwiceOnOneObjectIsRefused) {
    Recorder s;
    ASSERT_NE(CreateOnFreePort(s), 0);
    // Port 0 lets the system pick a free port, so this refusal can only come from the object
    // already being open, not from a port conflict. The first socket must survive it.
    EXPECT_FALSE(s.Create(0));
    EXPECT_TRUE(s.IsOpen());
}

TEST(LoopbackSocket, BroadcastPermissionNeedsAnOpenSocket) {
    Recorder s;
    EXPECT_FALSE(s.SetBroadcast(true));
    ASSERT_NE(CreateOnFreePort(s), 0);
    EXPECT_TRUE(s.SetBroadcast(true));
    EXPECT_TRUE(s.SetBroadcast(false));
    s.Close();
    EXPECT_FALSE(s.SetBroadcast(true));
}

TEST(LoopbackSocket, ClosedSocketHearsNothingMore) {
    Recorder a;
    Recorder closed;
    Recorder witness;
    ASSERT_NE(CreateOnFreePort(a), 0);
    const uint16_t portClosed = CreateOnFreePort(closed);
    const uint16_t portWitness = CreateOnFreePort(witness);
    ASSERT_NE(portClosed, 0);
    ASSERT_NE(portWitness, 0);

    ASSERT_EQ(Send(a, portClosed, {7}), 1);
    ASSERT_EQ(Send(a, portWitness, {7}), 1);
    // The datagram was sent before the close, so this also covers one that may already be waiting
    // in the socket with its notification still to come.
    closed.Close();
    closed.Close();  // a second close does nothing
    EXPECT_FALSE(closed.IsOpen());

    // The witness was sent its datagram last. Once it has arrived, the loop has really been
    // delivering, and silence on the closed socket means something; the extra pumping catches a
    // late notification.
    ASSERT_TRUE(PumpFor([&] { return !witness.got.empty(); }));
    PumpAWhile();
    EXPECT_EQ(closed.notifications, 0);
    uint32_t address = 0;
    uint16_t port = 0;
    uint8_t buffer[8];
    EXPECT_EQ(closed.ReceiveFrom(buffer, sizeof buffer, address, port), CAsyncSocket::kSocketError);
}

TEST(LoopbackSocket, CloseFromInsideOnReceiveStopsFurtherNotifications) {
    Recorder a;
    Recorder b;
    Recorder witness;
    ASSERT_NE(CreateOnFreePort(a), 0);
    const uint16_t portB = CreateOnFreePort(b);
    const uint16_t portWitness = CreateOnFreePort(witness);
    ASSERT_NE(portB, 0);
    ASSERT_NE(portWitness, 0);
    b.onDatagram = [](Recorder& self, const Datagram&) { self.Close(); };

    // All three are sent before the loop runs, so two are still unread when the first notification
    // closes the socket.
    for (uint8_t i = 0; i < 3; ++i) ASSERT_EQ(Send(a, portB, {i}), 1);
    ASSERT_EQ(Send(a, portWitness, {9}), 1);
    // Waits for both sockets, since the order in which the loop serves them is not fixed.
    ASSERT_TRUE(PumpFor([&] { return !witness.got.empty() && !b.got.empty(); }));
    PumpAWhile();
    EXPECT_EQ(b.notifications, 1);
    EXPECT_FALSE(b.IsOpen());

    // The port is free again at once.
    Recorder again;
    // The closed Recorder still exists here, so it is Close and not destruction that gives up the
    // port.
    EXPECT_TRUE(again.Create(portB));
}

TEST(LoopbackSocket, HandlerThatDoesNotReadIsNotCalledAgainUntilItReads) {
    Recorder a;
    Recorder b;
    ASSERT_NE(CreateOnFreePort(a), 0);
    const uint16_t portB = CreateOnFreePort(b);
    ASSERT_NE(portB, 0);
    b.reads = false;

    ASSERT_EQ(Send(a, portB, {1}), 1);
    ASSERT_EQ(Send(a, portB, {2}), 1);
    ASSERT_TRUE(PumpFor([&] { return b.notifications > 0; }));
    PumpAWhile();
    // Two datagrams are waiting but only one notification came. Without this rule an unread socket
    // would keep the event loop busy calling the handler.
    EXPECT_EQ(b.notifications, 1);

    // Both datagrams are still there, in order; reading re-arms the notification.
    uint8_t buffer[16];
    uint32_t address = 0;
    uint16_t port = 0;
    ASSERT_EQ(b.ReceiveFrom(buffer, sizeof buffer, address, port), 1);
    EXPECT_EQ(buffer[0], 1);
    ASSERT_EQ(b.ReceiveFrom(buffer, sizeof buffer, address, port), 1);
    EXPECT_EQ(buffer[0], 2);
    // An empty queue gives an error at once instead of blocking.
    EXPECT_EQ(b.ReceiveFrom(buffer, sizeof buffer, address, port), CAsyncSocket::kSocketError);

    b.reads = true;
    ASSERT_EQ(Send(a, portB, {3}), 1);
    ASSERT_TRUE(PumpFor([&] { return !b.got.empty(); }));
    // The two datagrams read by hand brought no further calls: one notification for them and one
    // for the third make 2.
    EXPECT_EQ(b.notifications, 2);
    EXPECT_EQ(b.got[0].bytes, (std::vector<uint8_t>{3}));
}

TEST(LoopbackSocket, DatagramLongerThanTheBufferIsDroppedAsAnError) {
    Recorder a;
    Recorder b;
    ASSERT_NE(CreateOnFreePort(a), 0);
    const uint16_t portB = CreateOnFreePort(b);
    ASSERT_NE(portB, 0);
    // Keeps OnReceive from taking the datagrams with its large buffer, so that the test can read
    // them with a small one.
    b.reads = false;

    ASSERT_EQ(Send(a, portB, std::vector<uint8_t>(10, 0xAA)), 10);
    ASSERT_EQ(Send(a, portB, {1, 2, 3, 4}), 4);
    ASSERT_TRUE(PumpFor([&] { return b.notifications > 0; }));

    uint8_t buffer[4];
    uint32_t address = 0;
    uint16_t port = 0;
    // Ten bytes do not fit into four. The read fails and still uses up the whole datagram, so the
    // next read gives the second one and not the remaining six bytes.
    EXPECT_EQ(b.ReceiveFrom(buffer, sizeof buffer, address, port), CAsyncSocket::kSocketError);
    ASSERT_EQ(b.ReceiveFrom(buffer, sizeof buffer, address, port), 4);
    EXPECT_EQ(buffer[3], 4);
}

// A network that only records, for what reaches the network from CAsyncSocket.
class RecordingNetwork : public DatagramNetwork {
public:
    struct Sent {
        uint32_t address;
        uint16_t port;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    std::vector<int> closed;
    DatagramSink* sink = nullptr;
    bool refuseOpen = false;

    // Keeps the sink so that a test can raise a notification itself. The handle is 5 for every
    // open, so this network can tell only one socket at a time.
    int Open(uint16_t, DatagramSink* s) override {
        if (refuseOpen) return -1;
        sink = s;
        return 5;
    }
    bool SetBroadcast(int, bool) override { return true; }
    bool SendTo(int, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override {
        // Copies the bytes, as the caller's buffer need not live longer than the call.
        sent.push_back({address, port, std::vector<uint8_t>(data, data + length)});
        return true;
    }
    int ReceiveFrom(int, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                    uint16_t* port) override {
        if (capacity < 2) return -1;
        buffer[0] = 0xAB;
        buffer[1] = 0xCD;
        *address = 0x0A000001;
        *port = 30718;
        return 2;
    }
    void Close(int handle) override { closed.push_back(handle); }
    std::vector<AdapterAddress> Adapters() override { return {}; }
};

// Sockets are locals of the test body, so they are destroyed, and closed, before TearDown and
// while the network member still exists.
class ChosenNetwork : public ::testing::Test {
protected:
    void SetUp() override { UseNetwork(&network); }
    void TearDown() override { UseNetwork(nullptr); }
    RecordingNetwork network;
};

TEST_F(ChosenNetwork, DestinationTextsConvertLikeInetAddr) {
    struct Case {
        const char* text;
        bool accepted;
        uint32_t value;
    };
    // Values have the first field in the top byte. Octal 012 is 10, and 3232235777 is 0xC0A80101,
    // that is 192.168.1.1. The all-ones broadcast address must be accepted although inet_addr
    // returns the same value for a bad text.
    const Case cases[] = {
        {"192.168.1.255", true, 0xC0A801FF},
        {"10.0.0.5 (DHCP)", true, 0x0A000005},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"10.1", true, 0x0A000001},        // a.b form: b fills the low 24 bits
        {"0x7f.1", true, 0x7F000001},      // hexadecimal field
        {"012.0.0.1", true, 0x0A000001},   // octal field
        {"3232235777", true, 0xC0A80101},  // one 32-bit number
        {"", false, 0},
        {"letters", false, 0},
        {"256.1.1.1", false, 0},
        {"1.2.3.4x", false, 0},
    };
    Recorder s;
    ASSERT_TRUE(s.Create(30718));
    const uint8_t byte = 0x5A;
    for (const Case& c : cases) {
        // Emptied for each row, so that the checks below see only what this text caused.
        network.sent.clear();
        const int result = s.SendTo(&byte, 1, 15556, c.text);
        if (c.accepted) {
            EXPECT_EQ(result, 1) << c.text;
            ASSERT_EQ(network.sent.size(), 1u) << c.text;
            EXPECT_EQ(network.sent[0].address, c.value) << c.text;
            EXPECT_EQ(network.sent[0].port, 15556) << c.text;
        } else {
            EXPECT_EQ(result, CAsyncSocket::kSocketError) << c.text;
            EXPECT_TRUE(network.sent.empty()) << c.text;
        }
    }
}

TEST_F(ChosenNetwork, NotificationReachesOnReceiveAndCloseGoesToTheCreatingNetwork) {
    {
        Recorder s;
        ASSERT_TRUE(s.Create(15556));
        ASSERT_NE(network.sink, nullptr);
        UseNetwork(nullptr);  // later choices do not move an open socket

        g_pumping = true;
        // Plays the part of the event loop by calling the sink directly. The bytes checked below
        // come from the recording network, although it is no longer the chosen one.
        network.sink->Readable();
        g_pumping = false;
        ASSERT_EQ(s.got.size(), 1u);
        EXPECT_EQ(s.got[0].bytes, (std::vector<uint8_t>{0xAB, 0xCD}));
        EXPECT_EQ(s.got[0].address, 0x0A000001u);
        EXPECT_EQ(s.got[0].port, 30718);
    }  // destruction closes
    // Exactly one close, with the handle that Open returned, and on the network that opened it.
    EXPECT_EQ(network.closed, (std::vector<int>{5}));
}

TEST_F(ChosenNetwork, RefusedOpenLeavesTheSocketClosed) {
    network.refuseOpen = true;
    Recorder s;
    EXPECT_FALSE(s.Create(30718));
    EXPECT_FALSE(s.IsOpen());
    // Closing a socket that never opened must not hand the network a handle it did not give out.
    s.Close();
    EXPECT_TRUE(network.closed.empty());
}

}  // namespace
}  // namespace lanvero
