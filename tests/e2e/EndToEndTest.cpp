// The program's exchanges on a real network: a LAN of network namespaces with one
// lanvero-gwsim gateway per host (netlab.sh). Segment A holds the program's first
// adapter, g0 (family 0), g1 (family 1) and gx, a gateway outside the subnet; segment
// B the second adapter and g2 (family 0, DHCP, password protected). Every test builds
// its own LAN, so writes and moved addresses never leak into the next test.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LabGateways.h"
#include "LabTest.h"
#include "NetLab.h"
#include "core/BroadcastIpSetup.h"
#include "core/CTavrix_NetSocket.h"
#include "core/GatewayReader.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"
#include "tests/support/MapOwner.h"

namespace lanvero::e2e {
namespace {

using Owner = test::MapOwner;

using Steady = std::chrono::steady_clock;

// Uses the steady clock, so a change of the wall clock during a test cannot distort a wait. The
// result is cut to whole milliseconds.
int64_t MsSince(Steady::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
}

// Polls cond every 10 ms, pumping messages, for at most timeoutMs.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
    // The condition is tested before the limit, so it runs at least once and a condition that
    // already holds returns at once, even with a limit of 0. The call can overrun the limit by
    // about one sleep plus the time spent in the condition and the message pump.
    const auto start = Steady::now();
    while (!cond()) {
        if (MsSince(start) > timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PumpMessages();
    }
    return true;
}

// Turns hex text into bytes two digits at a time: "00 F6" gives 0x00 and 0xF6, and "10" gives the
// single byte 16. Spaces may stand only between whole pairs, and text that is not hex makes
// std::stoul throw, which fails the test.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Cuts the range off at the end of the datagram, and a start past the end gives an empty slice. A
// datagram that is too short therefore fails the comparison instead of being read out of bounds.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t count) {
    if (from >= bytes.size()) return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + count))};
}

std::vector<std::string> Cells(const GatewayTable& t, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < kColumnCount; ++c) cells.push_back(t.Text(row, c));
    return cells;
}

// One owner serves a whole test, so its table, form texts and password settings carry over from
// one refresh or write to the next. GoogleTest builds a new fixture for each test, so nothing
// carries over between tests.
class EndToEnd : public LabTest<> {
protected:
    void SetUp() override {
        LabTest::SetUp();
        // A return or skip inside the base SetUp leaves only that function, so the lab has to be
        // checked here again before the owner is set up.
        if (!LabIsUp()) return;
        // With the protection on and the lab's password set, g2 is expected to read as Unlocked.
        // The adapter list is built here because the tests pass it to the searches and the IP
        // setup.
        owner.SetPasswordProtection(1);
        owner.SetConfigPassword(kLabPassword);
        owner.BuildAdapterBroadcastList();
    }

    GatewayTable& Table() { return owner.Table(); }
    // The table is searched by MAC address without separators. Tests look the row up again after a
    // refresh rather than keep the old number, and check that it is not negative before they use
    // it.
    int Row(const char* mac) { return Table().FindFirstByMac(StripMacSeparators(mac)); }

    // The datagrams the host's simulator took from the program on the given port,
    // after the first `skip` entries of its log.
    std::vector<std::vector<uint8_t>> FromProgram(const char* host, uint16_t port,
                                                  std::size_t skip = 0) {
        // Keeps the order of the log, so front() is the first request and back() the latest.
        // Datagrams from senders other than the program's two adapters are left out, and a `skip`
        // at or past the end of the log gives an empty list.
        std::vector<std::vector<uint8_t>> out;
        const auto all = lab.Received(host);
        for (std::size_t i = skip; i < all.size(); ++i) {
            if (all[i].port == port && (all[i].sender == kPcA || all[i].sender == kPcB))
                out.push_back(all[i].bytes);
        }
        return out;
    }

    // Sorted, so that comparisons do not depend on the order in which gateways answered.
    // Duplicates stay in, so a gateway listed twice fails a comparison with the expected list.
    std::vector<std::string> RowMacs() {
        std::vector<std::string> macs;
        for (int r = 0; r < Table().RowCount(); ++r) macs.push_back(Table().Text(r, col::kMac));
        std::sort(macs.begin(), macs.end());
        return macs;
    }

    Owner owner;
};

TEST_F(EndToEnd, RefreshFindsBothFamiliesAndReadsEveryRowFully) {
    // The program's host lists eth-a, then eth-b.
    EXPECT_EQ(owner.AdapterBroadcasts(),
              (std::vector<std::string>{"192.168.77.255", "10.77.0.255"}));

    owner.ListRefresh();

    // `cells` holds one text for each column, in column order, so an empty cell counts too. `type`
    // is the row's item data, which the configuration write later passes on to SendConfigWrite.
    struct Expected {
        const char* mac;
        std::vector<std::string> cells;
        RowIcon image;
        uint32_t type;
    };
    const std::vector<Expected> expected = {
        {kMacG0,
         {"Arvel Gateway", "192.168.77.20", kMacG0, Str(104), "10001", "192.168.77.10",
          "255.255.255.0", "1.A", "Host-Bits: 8 / GW: 192.168.77.1", "9600", "8", "1", "0", "0",
          "0"},
         RowIcon::NoPassword,
         0x00000001},
        {kMacG1,
         {"Feldo IP Gateway", "192.168.77.21", kMacG1, Str(106), "20001", "192.168.77.99",
          "255.255.0.0", "2.3", "Host-Bits: 8", "19200", "7", "2", "1", "1", "1"},
         RowIcon::NoPassword,
         0x00030002},
        // DHCP: the suffix on the address, host bits 0; TCP-Client leaves column 6 empty.
        {kMacG2,
         {"Halvo Gateway", "10.77.0.20 (DHCP)", kMacG2, Str(105), "4001", "10.77.0.99", "", "3.0",
          "Host-Bits: 0 / GW: 10.77.0.1", "115200", "8", "1", "2", "0", "0"},
         RowIcon::Unlocked,
         0x01100100},
        // Found through the directed broadcast of segment A, read at its own address.
        {kMacGx,
         {"Eskar IP Gateway", "172.31.77.5", kMacGx, Str(106), "30001", "192.168.77.10",
          "255.255.255.255", "1.0", "Host-Bits: 8", "9600", "8", "1", "0", "0", "0"},
         RowIcon::NoPassword,
         0x00030001},
    };
    // A wrong count ends the test here, and the message lists the MAC addresses that were found.
    ASSERT_EQ(Table().RowCount(), 4) << ::testing::PrintToString(RowMacs());
    for (const auto& e : expected) {
        SCOPED_TRACE(e.mac);
        const int row = Row(e.mac);
        ASSERT_GE(row, 0);
        EXPECT_EQ(Cells(Table(), row), e.cells);
        EXPECT_EQ(Table().Image(row), e.image);
        EXPECT_EQ(Table().ItemData(row), e.type);
    }
    // Family 0 is searched first, so the family-1 gateway is the last row.
    EXPECT_EQ(Row(kMacG1), 3);

    // Each gateway got one search (one directed broadcast per segment) and the three
    // reads, in order, from the adapter on its segment and the family's port.
    const std::vector<std::vector<uint8_t>> family0 = {Hex("00 00 00 F6"), Hex("00 00 00 E5"),
                                                       Hex("00 00 00 F8"), Hex("00 00 00 E6")};
    const std::vector<std::vector<uint8_t>> family1 = {Hex("00 01 00 BB"), Hex("00 01 00 BC"),
                                                       Hex("00 01 00 BD"), Hex("00 01 00 BE")};
    // The whole log is compared, so a repeated or additional request on this port fails as well.
    // The port filter matters: g0 also hears the family-1 search, which arrives on the other port.
    EXPECT_EQ(FromProgram("g0", kPortFamily0), family0);
    EXPECT_EQ(FromProgram("gx", kPortFamily0), family0);
    EXPECT_EQ(FromProgram("g2", kPortFamily0), family0);
    EXPECT_EQ(FromProgram("g1", kPortFamily1), family1);
    // These loops look at every logged datagram on both ports, without the sender filter of
    // FromProgram, so anything that came from the wrong adapter shows up.
    for (const auto& d : lab.Received("g2")) EXPECT_EQ(d.sender, kPcB);
    for (const auto& d : lab.Received("gx")) EXPECT_EQ(d.sender, kPcA);
}

TEST_F(EndToEnd, SearchGoesToEveryAdapterBroadcastOrOnlyToTheSetAddress) {
    // `searchesAtG2` is the number of family-1 searches that g2 should see: one if the search
    // reaches segment B, none if it does not.
    struct Case {
        const char* setting;
        std::vector<std::string> macs;  // sorted
        std::size_t searchesAtG2;
    };
    const Case cases[] = {
        {"255.255.255.255", {kMacG2, kMacG0, kMacG1, kMacGx}, 1},
        {"192.168.77.255", {kMacG0, kMacG1, kMacGx}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Both cases run on the same LAN, so the log sizes are taken anew each time to leave out
        // the requests of the case before.
        const std::size_t g0Before = LogSize("g0");
        const std::size_t g2Before = LogSize("g2");
        owner.SetBroadcastSetting(c.setting);
        owner.ListRefresh();
        EXPECT_EQ(RowMacs(), c.macs);
        for (int r = 0; r < Table().RowCount(); ++r)
            EXPECT_NE(Table().Image(r), RowIcon::UnknownType) << r;
        // Exactly one request per family reaches segment A.
        EXPECT_EQ(FromProgram("g0", kPortFamily0, g0Before).front(), Hex("00 00 00 F6"));
        EXPECT_EQ(FromProgram("g0", kPortFamily1, g0Before),
                  (std::vector<std::vector<uint8_t>>{Hex("00 01 00 BB")}));
        // On the family-0 port g2 gets four requests, the search and the three reads, or none if
        // the search does not reach it. On the family-1 port it gets the search alone, because it
        // does not answer that family and so is not read through it.
        EXPECT_EQ(FromProgram("g2", kPortFamily0, g2Before).size(), c.searchesAtG2 == 0 ? 0u : 4u);
        EXPECT_EQ(FromProgram("g2", kPortFamily1, g2Before).size(), c.searchesAtG2);
    }
}

TEST_F(EndToEnd, TakenLocalPortFailsThatFamilysSearchOnly) {
    // Another program holds the family-0 port on the program's host.
    const int blocker = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(blocker, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kPortFamily0);
    // The wildcard address takes the port on all local addresses at once. No reuse option is set
    // on this socket, so a second bind to the port is refused whichever adapter it names.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);

    {
        // Both sockets are closed before the refresh below, which needs the family-1 port for
        // itself. The return values show the split: 0 for the family whose local port is taken, 1
        // for the other.
        CTavrix_NetSocket taken;
        taken.SetOwner(&owner);
        EXPECT_EQ(taken.SendSearch(owner.BroadcastSetting(), owner.AdapterBroadcasts(), 0), 0);
        taken.Close();
        CTavrix_NetSocket free;
        free.SetOwner(&owner);
        EXPECT_EQ(free.SendSearch(owner.BroadcastSetting(), owner.AdapterBroadcasts(), 1), 1);
        free.Close();
    }
    const std::size_t g0Before = LogSize("g0");

    // The refresh has to carry on with family 1 after family 0 has failed, so g1 is the only row
    // left.
    owner.ListRefresh();
    // The checks below read row 0, so the test stops here if the table is not exactly this one
    // row.
    ASSERT_EQ(RowMacs(), (std::vector<std::string>{kMacG1}));
    EXPECT_EQ(Table().Text(0, col::kType), "Feldo IP Gateway");
    EXPECT_EQ(Table().Text(0, col::kPort), "20001");
    // The search must not go out from some other local port either: nothing from the program may
    // reach g0 on the family-0 port.
    EXPECT_TRUE(FromProgram("g0", kPortFamily0, g0Before).empty());

    // Once the port is free again the next refresh finds everything.
    ::close(blocker);
    // The same owner is used again without any reset, so a failed search must leave nothing behind
    // that spoils the next one.
    owner.ListRefresh();
    EXPECT_EQ(RowMacs(), (std::vector<std::string>{kMacG2, kMacG0, kMacG1, kMacGx}));
    EXPECT_EQ(Table().Text(Row(kMacG0), col::kType), "Arvel Gateway");
}

TEST_F(EndToEnd, IpSetupMovesTheOutOfSubnetGatewayIntoTheSubnet) {
    owner.ListRefresh();
    ASSERT_GE(Row(kMacGx), 0);
    EXPECT_EQ(Table().Text(Row(kMacGx), col::kIp), "172.31.77.5");

    {
        CTavrix_NetSocket socket;
        socket.SetOwner(&owner);
        // The new address and the MAC tail go into the datagram, so both have to be set before
        // SendIpSetup.
        socket.SetNewAddress(Ip(192, 168, 77, 50));
        socket.SetMacTail(0x0005);
        EXPECT_EQ(socket.SendIpSetup(owner.BroadcastSetting(), owner.AdapterBroadcasts(), 0), 1);
        owner.WaitForReply(100);
        socket.Close();
    }
    // The gateway changes its address some time after the datagram arrives, so the test polls for
    // it. It ends here if the address never changes, since the refresh below relies on the new
    // one.
    ASSERT_TRUE(WaitUntil(
        [&] { return lab.Addresses("gx") == std::vector<std::string>{"192.168.77.50/24"}; }, 3000))
        << ::testing::PrintToString(lab.Addresses("gx"));
    // Every gateway of both segments saw it; only the one with the MAC tail moved.
    const auto ipSetup = Hex("00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 00 05 C0 A8 4D 32");
    // The datagram ends with the MAC tail 00 05 and the new address, C0 A8 4D 32 for
    // 192.168.77.50. back() picks it out because the requests of the first refresh stand before it
    // in the log.
    EXPECT_EQ(FromProgram("gx", kPortFamily0).back(), ipSetup);
    EXPECT_EQ(FromProgram("g0", kPortFamily0).back(), ipSetup);
    EXPECT_EQ(FromProgram("g2", kPortFamily0).back(), ipSetup);
    EXPECT_EQ(lab.Addresses("g0"), std::vector<std::string>{"192.168.77.20/24"});

    // The second refresh must find the gateway at its new address as one row, not two, with its
    // type and port unchanged by the move.
    owner.ListRefresh();
    EXPECT_EQ(Table().RowCount(), 4);
    const int row = Row(kMacGx);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Table().Text(row, col::kIp), "192.168.77.50");
    EXPECT_EQ(Table().Text(row, col::kType), "Eskar IP Gateway");
    EXPECT_EQ(Table().Text(row, col::kSubnet), "Host-Bits: 8");
    EXPECT_EQ(Table().Text(row, col::kPort), "30001");
    EXPECT_EQ(Table().Text(Row(kMacG0), col::kIp), "192.168.77.20");
}

TEST_F(EndToEnd, ResetBroadcastMovesAFamily1Gateway) {
    // As the reset dialog does: every adapter broadcast, both families each.
    for (const std::string& destination : owner.AdapterBroadcasts()) {
        // The last two arguments are the MAC tail, which ends up as 00 21 in both datagrams. Each
        // call sends one datagram per family to the given broadcast.
        BroadcastIpSetup("192.168.77.31", destination, 0x00, 0x21);
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return lab.Addresses("g1") == std::vector<std::string>{"192.168.77.31/24"}; }, 3000))
        << ::testing::PrintToString(lab.Addresses("g1"));
    // No refresh has run yet, so the whole log is compared: one datagram per port, and nothing
    // from the pair sent to segment B. The family-1 form is 10 bytes: four of header, the MAC tail
    // 00 21 and the address C0 A8 4D 1F, which is 192.168.77.31.
    EXPECT_EQ(FromProgram("g1", kPortFamily1),
              (std::vector<std::vector<uint8_t>>{Hex("00 01 00 CD 00 21 C0 A8 4D 1F")}));
    EXPECT_EQ(FromProgram("g1", kPortFamily0),
              (std::vector<std::vector<uint8_t>>{
                  Hex("00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 00 21 C0 A8 4D 1F")}));
    // Segment B got the second pair, from the second adapter.
    EXPECT_EQ(FromProgram("g2", kPortFamily1).size(), 1u);
    // The datagram reached g2 as well, but its MAC address does not end in 00 21, so it keeps its
    // address.
    EXPECT_EQ(lab.Addresses("g2"), std::vector<std::string>{"10.77.0.20/24"});

    owner.ListRefresh();
    const int row = Row(kMacG1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Table().Text(row, col::kIp), "192.168.77.31");
    EXPECT_EQ(Table().Text(row, col::kType), "Feldo IP Gateway");
    EXPECT_EQ(Table().Text(row, col::kRemoteIp), "192.168.77.99");
}

TEST_F(EndToEnd, NetworkParameterWriteIsAcknowledgedAndReadBack) {
    owner.ListRefresh();
    ASSERT_EQ(Table().RowCount(), 4);

    // `maskAt` and `gatewayAt` are byte offsets in the update datagram, and `length` is its full
    // size. The two families lay these fields out differently.
    struct Case {
        const char* host;
        const char* mac;
        const char* ip;
        int family;
        int timeoutMs;
        const char* mask;
        const char* gateway;
        std::size_t length;
        std::vector<uint8_t> header;
        std::size_t maskAt;
        std::vector<uint8_t> maskBytes;  // host bits (family 0) or the mask
        std::size_t gatewayAt;
        const char* subnetAfter;
    };
    const Case cases[] = {
        {"g0", kMacG0, "192.168.77.20", 0, 8000, "255.255.0.0", "192.168.77.254", 124,
         Hex("00 00 00 FA"), 10, Hex("10"), 16, "Host-Bits: 16 / GW: 192.168.77.254"},
        {"g1", kMacG1, "192.168.77.21", 1, 500, "255.255.255.128", "192.168.77.1", 18,
         Hex("00 01 00 CD"), 10, Hex("FF FF FF 80"), 14, "Host-Bits: 7 / GW: 192.168.77.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const int row = Row(c.mac);
        ASSERT_GE(row, 0);
        owner.texts[ctl::kSubnetMask] = c.mask;
        owner.texts[ctl::kDefaultGateway] = c.gateway;
        const std::string mac = NormaliseMac(c.mac);
        EXPECT_TRUE(owner.NetworkParametersChanged(mac));

        const std::size_t before = LogSize(c.host);
        int64_t elapsed = 0;
        {
            CTavrix_NetSocket socket;
            socket.SetOwner(&owner);
            // This call sends only the read request. The update itself follows during
            // WaitForReply, which is why the gateway logs two datagrams for one send, and why the
            // socket has to stay open until the wait is over.
            EXPECT_EQ(socket.SendNetworkUpdateRequest(c.ip, c.family), 1);
            const auto start = Steady::now();
            owner.WaitForReply(c.timeoutMs);
            elapsed = MsSince(start);
            socket.Close();
        }
        // The acknowledgement ended the wait early (about 200 ms after it came).
        EXPECT_TRUE(owner.CompletionFlag());
        // Only family 0 has room for this check: half of 8000 ms is far above the 200 ms or so
        // that follow the acknowledgement. Half of family 1's 500 ms would be 250 ms, too close to
        // tell an early end from a slow one.
        if (c.family == 0) {
            EXPECT_LT(elapsed, c.timeoutMs / 2) << "ms";
        }

        const auto port = c.family == 1 ? kPortFamily1 : kPortFamily0;
        const auto sent = FromProgram(c.host, port, before);
        ASSERT_EQ(sent.size(), 2u);
        // The first datagram is the same request that a refresh sends as its second read.
        EXPECT_EQ(sent[0], c.family == 1 ? Hex("00 01 00 BD") : Hex("00 00 00 F8"));
        EXPECT_EQ(sent[1].size(), c.length);
        EXPECT_EQ(Slice(sent[1], 0, 4), c.header);
        EXPECT_EQ(Slice(sent[1], c.maskAt, c.maskBytes.size()), c.maskBytes);
        const uint32_t gw = ParseDottedIPv4(c.gateway);
        EXPECT_EQ(
            Slice(sent[1], c.gatewayAt, 4),
            (std::vector<uint8_t>{static_cast<uint8_t>(gw >> 24), static_cast<uint8_t>(gw >> 16),
                                  static_cast<uint8_t>(gw >> 8), static_cast<uint8_t>(gw)}));

        // Reading the row again brings in the values the gateway now holds. The form has not been
        // touched since, so the comparison must now find no difference.
        owner.ReadGatewayRow(row);
        EXPECT_EQ(Table().Text(row, col::kSubnet), c.subnetAfter);
        EXPECT_FALSE(owner.NetworkParametersChanged(mac));  // the form now matches the gateway
    }
}

TEST_F(EndToEnd, ConfigurationWriteIsReadBackByTheNextReadSequence) {
    owner.ListRefresh();
    ASSERT_EQ(Table().RowCount(), 4);

    // `mode`, `parity` and `flow` are selection indexes of the form, while the other form values
    // are texts. `header` and `remoteBytes` are what the datagram must hold.
    struct Case {
        const char* host;
        const char* mac;
        const char* ip;
        int family;
        int protection;
        const char* password;
        int mode;
        const char* port;
        const char* remote;
        const char* allowed;
        const char* baud;
        const char* dataBits;
        const char* stopBits;
        int parity;
        int flow;
        std::vector<uint8_t> header;
        std::vector<uint8_t> remoteBytes;
        // Columns 3 to 6 and 9 to 13 read back, and the row image.
        std::vector<std::string> modeToMask;
        std::vector<std::string> serial;
        RowIcon image;
    };
    const Case cases[] = {
        {"g0",
         kMacG0,
         "192.168.77.20",
         0,
         1,
         "e2e-secret",
         3,
         "4002",
         "192.168.77.11",
         "255.255.255.128",
         "38400",
         "7",
         "2",
         2,
         1,
         Hex("00 00 00 C6"),
         Hex("0B 4D A8 C0"),
         {Str(107), "4002", "192.168.77.11", "255.255.255.128"},
         {"38400", "7", "2", "2", "1"},
         RowIcon::Unlocked},
        // TCP-Client: the mask is not written, so column 6 keeps what the refresh read.
        {"g1",
         kMacG1,
         "192.168.77.21",
         1,
         0,
         "",
         1,
         "5002",
         "192.168.77.12",
         "255.0.0.0",
         "57600",
         "8",
         "1",
         1,
         0,
         Hex("00 01 00 CE"),
         Hex("0C 4D A8 C0"),
         {Str(105), "5002", "192.168.77.12", "255.255.0.0"},
         {"57600", "8", "1", "1", "0"},
         RowIcon::NoPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const int row = Row(c.mac);
        ASSERT_GE(row, 0);
        // The owner keeps its form and password settings from one case to the next, so each case
        // sets every value. A field left out would send what the case before had put there.
        owner.SetPasswordProtection(c.protection);
        owner.SetConfigPassword(c.password);
        owner.selections[ctl::kMode] = c.mode;
        owner.texts[ctl::kPort] = c.port;
        owner.texts[ctl::kRemoteIp] = c.remote;
        owner.texts[ctl::kAllowedMask] = c.allowed;
        owner.texts[ctl::kBaud] = c.baud;
        owner.texts[ctl::kDataBits] = c.dataBits;
        owner.texts[ctl::kStopBits] = c.stopBits;
        owner.selections[ctl::kParity] = c.parity;
        owner.selections[ctl::kFlow] = c.flow;

        const auto port = c.family == 1 ? kPortFamily1 : kPortFamily0;
        const std::size_t before = LogSize(c.host);
        {
            CTavrix_NetSocket socket;
            socket.SetOwner(&owner);
            EXPECT_EQ(
                socket.SendConfigWrite(c.ip, NormaliseMac(c.mac), Table().ItemData(row), c.family),
                1);
            // No reply is evaluated; wait only until the gateway has taken it.
            EXPECT_TRUE(
                WaitUntil([&] { return !FromProgram(c.host, port, before).empty(); }, 2000));
            socket.Close();
        }
        const auto sent = FromProgram(c.host, port, before);
        // Unlike the network update, this write is a single datagram with no read request before
        // it.
        ASSERT_EQ(sent.size(), 1u);
        // The checks below index straight into the datagram, so its size has to be settled first.
        ASSERT_EQ(sent[0].size(), 130u);
        EXPECT_EQ(Slice(sent[0], 0, 4), c.header);
        EXPECT_EQ(sent[0][4], 1);
        EXPECT_EQ(sent[0][5], c.mode);
        EXPECT_EQ(Slice(sent[0], 8, 4), c.remoteBytes);
        std::array<uint8_t, 6> mac{};
        sim::ParseMacText(c.mac, mac);
        // The MAC address stands in bytes 17 to 22 in the order in which it is written, not
        // reversed like the remote address.
        EXPECT_EQ(Slice(sent[0], 17, 6), std::vector<uint8_t>(mac.begin(), mac.end()));
        // Compares two truth values, so it checks both directions: the four bytes from 27 on are
        // zero without password protection and must not be zero with it.
        EXPECT_EQ(Slice(sent[0], 27, 4) == Hex("00 00 00 00"), c.protection == 0);

        owner.ReadGatewayRow(row);
        const auto cells = Cells(Table(), row);
        // The end of the range is exclusive, hence the + 1: columns 3 to 6 give four cells here,
        // and columns 9 to 13 give five below.
        EXPECT_EQ(
            std::vector<std::string>(cells.begin() + col::kMode, cells.begin() + col::kMask + 1),
            c.modeToMask);
        EXPECT_EQ(
            std::vector<std::string>(cells.begin() + col::kBaud, cells.begin() + col::kFlow + 1),
            c.serial);
        // g0 reads as Unlocked because the owner still holds the password it has just written. g1
        // was written without protection and shows NoPassword.
        EXPECT_EQ(Table().Image(row), c.image);
    }

    // The digest went on the wire and stays in the gateway: without the password
    // protection the row now reads as locked.
    owner.SetPasswordProtection(0);
    // Nothing has been written to g0 since its own case, where it read as Unlocked. The icon thus
    // depends on the owner's password setting as well as on what the gateway stores, and changes
    // only when the row is read again.
    owner.ReadGatewayRow(Row(kMacG0));
    EXPECT_EQ(Table().Image(Row(kMacG0)), RowIcon::Locked);
}

}  // namespace
}  // namespace lanvero::e2e
