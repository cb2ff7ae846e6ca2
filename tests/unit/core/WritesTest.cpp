// Every write as the simulated gateway receives it, and the modes whose replies
// are not evaluated.
#include <functional>
#include <memory>

#include "NetFixture.h"
#include "core/BroadcastIpSetup.h"
#include "core/FormRules.h"

namespace lanvero::test {
namespace {

using sim::Telegram;

// The end of the range is not checked against the vector, so the callers first assert that the
// datagram has its full 130 bytes.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& v, std::size_t from, std::size_t n) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from),
            v.begin() + static_cast<std::ptrdiff_t>(from + n)};
}
// Lowest byte first: 00 C2 01 00 gives 0x0001C200, which is 115200. Each byte is widened to
// uint32_t before its shift, as a plain uint8_t would be promoted to int and a high byte shifted
// by 24 could reach the sign bit.
uint32_t Le32(const std::vector<uint8_t>& v, std::size_t at) {
    return uint32_t{v[at]} | (uint32_t{v[at + 1]} << 8) | (uint32_t{v[at + 2]} << 16) |
           (uint32_t{v[at + 3]} << 24);
}
// The same value is passed to WaitForReply and expected as the elapsed time. Equality therefore
// means that nothing ended the wait early; NetworkUpdate expects less.
int Timeout(int family) { return family == 1 ? 500 : 8000; }
std::string FamilyName(const ::testing::TestParamInfo<int>& info) {
    return "family" + std::to_string(info.param);
}

// One filled-in form and the gateway family it is sent to. The expected bytes are worked out in
// the test from these fields, not stored with the case.
struct ConfigWriteCase {
    const char* name;
    int family;
    // Goes into byte 5 of the record unchanged and selects the listed text as Str(104 + mode), so
    // mode 2 is string 106. Mode 1 is the one in which the mask edit is not sent.
    int mode;
    // Decides whether the record carries a digest. With 0 the digest field stays 0 even though a
    // password is set, which the first case covers with "secret".
    int protection;
    const char* password;
};

class ConfigWrite : public NetTest, public ::testing::WithParamInterface<ConfigWriteCase> {};

// Checks the write from both ends: first the raw record the gateway received, then the table row
// after a normal read. An offset that writer and reader both had wrong would pass the read back,
// but not the byte checks.
TEST_P(ConfigWrite, GatewayReceivesTheFormAsARecordAndReadsItBack) {
    const ConfigWriteCase& c = GetParam();
    const uint32_t type = c.family == 0 ? 0x00000001 : 0x01100100;  // both allow every mode
    const int g = lan.AddGateway(Gateway(c.family, Ip(192, 168, 1, 20), 1, type), 0);
    owner.selections = {{ctl::kMode, c.mode}, {ctl::kParity, 2}, {ctl::kFlow, 1}};
    owner.texts = {{ctl::kPort, "4001"},
                   {ctl::kRemoteIp, "192.168.1.10"},
                   {ctl::kAllowedMask, "255.255.0.0"},
                   {ctl::kBaud, "115200"},
                   {ctl::kDataBits, "8"},
                   {ctl::kStopBits, "1"}};
    owner.SetPasswordProtection(c.protection);
    owner.SetConfigPassword(c.password);

    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(&owner);
    EXPECT_EQ(socket->SendConfigWrite("192.168.1.20", "001122334401", type, c.family), 1);
    // A config write has no reply that is evaluated, so the wait must run its full length, 8000 ms
    // for family 0 and 500 ms for family 1.
    EXPECT_EQ(Elapsed([&] { owner.WaitForReply(Timeout(c.family)); }), Timeout(c.family));
    socket.reset();

    ASSERT_EQ(Received(g), std::vector<Telegram>{Telegram::ConfigWrite});
    const std::vector<uint8_t>& b = LastReceived(g)->bytes;
    ASSERT_EQ(b.size(), 130u);
    // The second and fourth header bytes differ by family; the checks from byte 4 on use the same
    // offsets for both.
    EXPECT_EQ(Bytes(b, 0, 4), c.family == 0 ? Hex("00 00 00 C6") : Hex("00 01 00 CE"));
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b[5], c.mode);
    EXPECT_EQ(Bytes(b, 6, 2), Hex("A1 0F"));
    EXPECT_EQ(Bytes(b, 8, 4), Hex("0A 01 A8 C0"));
    if (c.mode == 1) {
        EXPECT_NE(Bytes(b, 12, 4), Hex("00 00 FF FF"));  // filler, not the mask edit
    } else {
        EXPECT_EQ(Bytes(b, 12, 4), Hex("00 00 FF FF"));
    }
    // The MAC keeps its written order, unlike the port, addresses and type around it.
    EXPECT_EQ(Bytes(b, 17, 6), Hex("00 11 22 33 44 01"));
    EXPECT_EQ(Le32(b, 23), type);
    // Baud 115200 takes four bytes, low byte first, followed by one byte each for the other serial
    // settings. Data bits are 08 and parity is 02; stop bits and flow are both 1 here, so this
    // check would not notice if those two were swapped.
    EXPECT_EQ(Bytes(b, 63, 8), Hex("00 C2 01 00 08 01 02 01"));
    if (c.protection) {
        // The digest is taken with checksum 0 in place; the checksum covers it.
        std::vector<uint8_t> scratch = b;
        // The digest is recomputed on a copy, so that b still holds the received checksum for the
        // last check. Computing it with byte 16 left as received would use a different input from
        // the sender's.
        scratch[16] = 0;
        EXPECT_EQ(Le32(b, 27), PasswordDigest(scratch.data(), c.password));
        EXPECT_NE(Le32(b, 27), 0u);
    } else {
        EXPECT_EQ(Le32(b, 27), 0u);
    }
    EXPECT_EQ(b[16], RecordChecksum(b.data()));

    // The gateway took it (its checksum holds), and a read shows what was written.
    const int row = AddRowFor(gw(g));
    // TCP-Client leaves the mask the list shows alone.
    owner.Table().Update(row, [](lanvero::Gateway& listed) { listed.listedMask = 0xFF000000u; });
    owner.ReadGatewayRow(row);
    const GatewayTable& t = owner.Table();
    // The icon follows the protection flag: both protected cases expect Unlocked after the read.
    EXPECT_EQ(t.Image(row), c.protection ? RowIcon::Unlocked : RowIcon::NoPassword);
    EXPECT_EQ(t.Text(row, col::kMode), Str(104 + c.mode));
    EXPECT_EQ(t.Text(row, col::kPort), "4001");
    EXPECT_EQ(t.Text(row, col::kRemoteIp), "192.168.1.10");
    EXPECT_EQ(t.Text(row, col::kMask), c.mode == 1 ? "255.0.0.0" : "255.255.0.0");
    EXPECT_EQ(t.Text(row, col::kBaud), "115200");
    EXPECT_EQ(t.Text(row, col::kParity), "2");
}

// The cases cover both families, modes 1 to 3, and protection on and off. The case name becomes
// part of the test name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, ConfigWrite,
    ::testing::Values(ConfigWriteCase{"f0_udp_active_open", 0, 2, 0, "secret"},
                      ConfigWriteCase{"f1_tcp_client_locked", 1, 1, 1, "secret"},
                      ConfigWriteCase{"f0_udp_passive_empty_password", 0, 3, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class OemWrite : public NetTest, public ::testing::WithParamInterface<int> {};

// The OEM type comes from the text of a list entry and the identification text from the program
// itself. The test follows both into the datagram, and then checks that a read of the same gateway
// lists the new type.
TEST_P(OemWrite, StoresTypeAndOemTextThatTheNextReadRecognises) {
    const int family = GetParam();
    const int g = lan.AddGateway(
        Gateway(family, Ip(192, 168, 1, 20), 1, family == 0 ? 0x00000001 : 0x01100100), 0);
    if (family == 0) lan.Gateway(g).SetOemText("");
    owner.texts[ctl::kOemType] = OemTypeEntryText(0x01100200, "Garno Gateway");

    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(&owner);
    EXPECT_EQ(socket->SendOemWrite("192.168.1.20 (DHCP)", family), 1);
    EXPECT_EQ(Elapsed([&] { owner.WaitForReply(Timeout(family)); }), Timeout(family));
    socket.reset();

    ASSERT_EQ(Received(g), std::vector<Telegram>{Telegram::OemWrite});
    const std::vector<uint8_t>& b = LastReceived(g)->bytes;
    ASSERT_EQ(b.size(), 130u);
    // Four header bytes, then type 0x01100200 low byte first as 00 02 10 01. The family changes
    // only the header.
    EXPECT_EQ(Bytes(b, 0, 8),
              family == 0 ? Hex("00 00 00 C5 00 02 10 01") : Hex("00 01 00 CC 00 02 10 01"));
    const std::string_view oem = OemIdentificationText();
    // With an empty text the next comparison would hold whatever was sent, so the test stops here
    // instead.
    ASSERT_FALSE(oem.empty());
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 8 + static_cast<std::ptrdiff_t>(oem.size())),
              oem);
    // The text has no length field; zeros fill the rest of the 130 bytes. After the 8 leading
    // bytes 122 remain, so a text of 20 characters is followed by 102 zeros. The iterators need a
    // text of at most 122 characters.
    EXPECT_EQ(
        std::vector<uint8_t>(b.begin() + 8 + static_cast<std::ptrdiff_t>(oem.size()), b.end()),
        std::vector<uint8_t>(122 - oem.size(), 0));

    const int row = AddRowFor(gw(g));
    owner.ReadGatewayRow(row);
    EXPECT_EQ(owner.Table().Text(row, col::kType), Str(159));
    EXPECT_EQ(owner.Table().ItemData(row), 0x01100200u);
}

INSTANTIATE_TEST_SUITE_P(Families, OemWrite, ::testing::Values(0, 1), FamilyName);

// One IP setup: the broadcast setting, the new address, and what must leave the host. The
// destinations are compared in sending order, and the same telegram is expected at each of them.
struct IpSetupCase {
    const char* name;
    const char* setting;
    int family;
    const char* newAddress;
    std::vector<std::string> destinations;
    const char* telegram;
};

class IpSetup : public NetTest, public ::testing::WithParamInterface<IpSetupCase> {};

TEST_P(IpSetup, GoesToTheChosenDestinationsAndReaddressesByMacTail) {
    const IpSetupCase& c = GetParam();
    lan.AddAdapter(Ip(10, 0, 0, 5), 0xFF000000u, 1);
    lan.AddAdapter(Ip(172, 16, 0, 9), 0xFFFF0000u, 2);
    auto settings = Gateway(c.family, Ip(192, 168, 1, 30), 0x55);
    // Together with the last byte 0x55 this makes the tail 44 55, the same as in the MAC text
    // handed to the socket.
    settings.mac[4] = 0x44;
    const int g = lan.AddGateway(settings, 0);
    owner.SetBroadcastSetting(c.setting);
    owner.BuildAdapterBroadcastList();

    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(&owner);
    // SendIpSetup takes neither the new address nor the MAC tail as an argument, so both must be
    // set on the socket before it is called.
    socket->SetNewAddress(ParseDottedIPv4(c.newAddress));
    socket->SetMacTail(MacTailFromText("001122334455"));
    EXPECT_EQ(socket->SendIpSetup(owner.BroadcastSetting(), owner.AdapterBroadcasts(), c.family),
              1);
    // Mode None has no parser, which is why the wait below runs to its full timeout even though
    // the gateway takes the new address.
    EXPECT_EQ(socket->Mode(), ReceiveMode::None);
    EXPECT_EQ(Elapsed([&] { owner.WaitForReply(Timeout(c.family)); }), Timeout(c.family));
    socket.reset();

    std::vector<std::string> sentTo;
    for (const auto& d : lan.HostLog()) {
        EXPECT_EQ(d.bytes, Hex(c.telegram));
        EXPECT_EQ(d.dstPort, FamilyPort(c.family));
        sentTo.push_back(FormatDotted(d.dstAddress));
    }
    EXPECT_EQ(sentTo, c.destinations);
    // Even when three broadcasts leave the host, the gateway gets one telegram: it is on segment
    // 0, while the added adapters are on 1 and 2.
    ASSERT_EQ(Received(g), std::vector<Telegram>{Telegram::IpSetup});
    // "DHCP" parses to 0, and an address of 0 in the telegram switches the gateway to DHCP instead
    // of giving it that address.
    if (ParseDottedIPv4(c.newAddress) != 0) {
        EXPECT_EQ(gw(g).Ip(), ParseDottedIPv4(c.newAddress));
    } else {
        EXPECT_TRUE(gw(g).Dhcp());
    }
}

const std::vector<std::string> kThreeAdapters = {"192.168.1.255", "10.255.255.255",
                                                 "172.16.255.255"};

INSTANTIATE_TEST_SUITE_P(
    Destinations, IpSetup,
    ::testing::Values(IpSetupCase{"f0_specific_setting",
                                  "192.168.1.255",
                                  0,
                                  "192.168.1.20",
                                  {"192.168.1.255"},
                                  "00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 44 55 C0 A8 01 14"},
                      IpSetupCase{"f1_default_setting", "255.255.255.255", 1, "192.168.1.20",
                                  kThreeAdapters, "00 01 00 CD 44 55 C0 A8 01 14"},
                      IpSetupCase{"f0_setting_not_an_address", "letters", 0, "DHCP", kThreeAdapters,
                                  "00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 44 55 00 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fault put on the network before the call, and the sends that must still happen. Times count
// from the start of the call; an empty function means no fault.
struct BroadcastCase {
    const char* name;
    std::function<void(sim::SimulatedLan&)> fault;
    std::vector<std::pair<int64_t, uint16_t>> sent;  // (time, port)
    int64_t elapsed;
};

class BroadcastReset : public NetTest, public ::testing::WithParamInterface<BroadcastCase> {};

// BroadcastIpSetup is called without a socket or owner and does its own waiting. In the plain case
// family 0 goes out at 0 ms, family 1 at 250 ms, and the call returns at 300 ms, so 50 ms follow
// the second send.
TEST_P(BroadcastReset, SendsFamily0ThenFamily1WithItsPauses) {
    const BroadcastCase& c = GetParam();
    if (c.fault) c.fault(lan);
    const int64_t start = clock.NowMs();
    BroadcastIpSetup("192.168.1.20", "192.168.1.255", 0x44, 0x55);
    EXPECT_EQ(clock.NowMs() - start, c.elapsed);

    std::vector<std::pair<int64_t, uint16_t>> sent;
    for (const auto& d : lan.HostLog()) {
        sent.emplace_back(d.atMs - start, d.dstPort);
        // Each family is sent from its own port, so a port that is already taken stops that
        // family's send.
        EXPECT_EQ(d.srcPort, d.dstPort);
        EXPECT_EQ(FormatDotted(d.dstAddress), "192.168.1.255");
        EXPECT_EQ(d.bytes, d.dstPort == kPortFamily0
                               ? Hex("00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 44 55 C0 A8 01 14")
                               : Hex("00 01 00 CD 44 55 C0 A8 01 14"));
    }
    EXPECT_EQ(sent, c.sent);
    // Holds for every case: whichever way the call ends, it leaves neither port open.
    EXPECT_FALSE(lan.IsPortOpen(kPortFamily0));
    EXPECT_FALSE(lan.IsPortOpen(kPortFamily1));
}

// A taken port skips only its own family and shortens nothing: family 1 still goes at 250 ms and
// the call still lasts 300 ms. A refused broadcast is different, as it ends the call at once, with
// no pause and no try for family 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, BroadcastReset,
    ::testing::Values(BroadcastCase{"both", nullptr, {{0, kPortFamily0}, {250, kPortFamily1}}, 300},
                      BroadcastCase{"family0_port_taken",
                                    [](sim::SimulatedLan& l) { l.TakePort(kPortFamily0); },
                                    {{250, kPortFamily1}},
                                    300},
                      BroadcastCase{"family1_port_taken",
                                    [](sim::SimulatedLan& l) { l.TakePort(kPortFamily1); },
                                    {{0, kPortFamily0}},
                                    300},
                      BroadcastCase{"broadcast_refused",
                                    [](sim::SimulatedLan& l) { l.RefuseBroadcast(true); },
                                    {},
                                    0}),
    [](const auto& info) { return std::string(info.param.name); });

class NetworkUpdate : public NetTest, public ::testing::WithParamInterface<int> {};

// A single call starts a chain of two requests. The host asks for the network settings, builds the
// update from the reply while WaitForReply runs, and the acknowledgement of that update ends the
// wait.
TEST_P(NetworkUpdate, PatchesTheReplyAndTheAckCompletesTheWait) {
    const int family = GetParam();
    auto settings = Gateway(family, Ip(192, 168, 1, 20), 1, family == 0 ? 0x00000001 : 0x01100100);
    settings.defaultGateway = 0;
    const int g = lan.AddGateway(settings, 0);
    // Must be taken before the update is sent, as the simulated gateway would afterwards build its
    // reply from the new mask and default gateway.
    const std::vector<uint8_t> reply = gw(g).BuildNetworkReply();
    owner.texts = {{ctl::kSubnetMask, "255.255.0.0"}, {ctl::kDefaultGateway, "192.168.1.1"}};

    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(&owner);
    EXPECT_EQ(socket->SendNetworkUpdateRequest("192.168.1.20", family), 1);
    const int64_t start = clock.NowMs();
    owner.WaitForReply(Timeout(family));
    const int64_t end = clock.NowMs();
    socket.reset();

    ASSERT_EQ(Received(g), (std::vector<Telegram>{Telegram::Network, Telegram::NetworkUpdate}));
    const auto* update = LastReceived(g);
    std::vector<uint8_t> expected;
    if (family == 0) {
        expected = reply;  // everything else goes back as received
        expected[3] = 0xFA;
        expected[10] = 16;
        expected[16] = 0xC0, expected[17] = 0xA8, expected[18] = 0x01, expected[19] = 0x01;
    } else {
        // Family 1 builds a new telegram: 4 header bytes, 6 bytes copied from the reply, then mask
        // and default gateway in written order, 18 bytes in all. The header is the one its IP
        // setup uses, but that telegram has only 10 bytes.
        expected = Hex("00 01 00 CD");
        expected.insert(expected.end(), reply.begin() + 4, reply.begin() + 10);
        for (uint8_t b : Hex("FF FF 00 00 C0 A8 01 01")) expected.push_back(b);
    }
    EXPECT_EQ(update->bytes, expected);
    EXPECT_EQ(update->dstPort, FamilyPort(family));
    EXPECT_EQ(gw(g).Mask(), 0xFFFF0000u);
    EXPECT_EQ(gw(g).DefaultGateway(), Ip(192, 168, 1, 1));
    // The ack arrives one latency after the update; the wait ends 200 ms later.
    EXPECT_EQ(end, update->atMs + gw(g).LatencyMs() + 200);
    EXPECT_LT(end - start, Timeout(family));
}

INSTANTIATE_TEST_SUITE_P(Families, NetworkUpdate, ::testing::Values(0, 1), FamilyName);

// The real gateway's network reply is muted, so the only reply and acknowledgement come from
// 192.168.1.99. Accepting the first would send an update, and accepting the second would end the
// wait early; the log size and the full 8000 ms rule out both.
TEST_F(NetTest, NetworkUpdateTakesNoReplyOrAckFromAStranger) {
    const int g = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    lan.Gateway(g).Faults().muted = sim::MuteBit(Telegram::Network);
    const uint32_t stranger = Ip(192, 168, 1, 99);
    lan.InjectToHost(stranger, kPortFamily0, kPortFamily0, gw(g).BuildNetworkReply(), 5);
    lan.InjectToHost(stranger, kPortFamily0, kPortFamily0, Hex("00 00 00 FB"), 30);
    owner.texts = {{ctl::kSubnetMask, "255.255.0.0"}};

    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(&owner);
    socket->SendNetworkUpdateRequest("192.168.1.20", 0);
    EXPECT_EQ(Elapsed([&] { owner.WaitForReply(8000); }), 8000);
    socket.reset();

    ASSERT_EQ(lan.HostLog().size(), 1u);  // the request only; nothing went to the stranger
    EXPECT_EQ(gw(g).Mask(), 0xFFFFFF00u);
}

// What the first matching row lists, what the form holds, and whether that counts as a change. An
// empty optional is a row whose network settings are not known.
struct ChangeCase {
    const char* name;
    std::optional<NetworkSettings> listed;
    const char* mask;
    const char* gateway;
    const char* mac;
    bool changed;
};

// The second field counts host bits, so 8 stands for 255.255.255.0. The address 0x0A000001 is
// 10.0.0.1.
const NetworkSettings kEightWithGateway{false, 8, 0x0A000001u};
const NetworkSettings kEight{false, 8, std::nullopt};

class ParametersChanged : public NetTest, public ::testing::WithParamInterface<ChangeCase> {};

// The row is found by MAC and its settings are compared with the two edits. A row that is missing,
// or has no settings, gives no change.
TEST_P(ParametersChanged, ComparesTheFormWithTheListedNetworkSettings) {
    const ChangeCase& c = GetParam();
    GatewayTable& t = owner.Table();
    auto row = [&t](uint8_t last, std::optional<NetworkSettings> network) {
        lanvero::Gateway g;
        g.mac = {0x00, 0x11, 0x22, 0x33, 0x44, last};
        g.network = network;
        t.Append(g);
    };
    row(0x55, c.listed);
    // Same MAC as the row above but other settings. If this row were compared, the "unchanged"
    // case would report a change.
    row(0x55, NetworkSettings{false, 1, 0x01010101u});  // only the first match counts
    row(0xAA, NetworkSettings{false, 8, std::nullopt});
    owner.texts = {{ctl::kSubnetMask, c.mask}, {ctl::kDefaultGateway, c.gateway}};
    EXPECT_EQ(owner.NetworkParametersChanged(c.mac), c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParametersChanged,
    ::testing::Values(
        ChangeCase{"unchanged", kEightWithGateway, "255.255.255.0", "10.0.0.1", "001122334455",
                   false},
        ChangeCase{"gateway_emptied", kEightWithGateway, "255.255.255.0", "", "001122334455", true},
        ChangeCase{"mask_changed", kEightWithGateway, "255.255.0.0", "10.0.0.1", "001122334455",
                   true},
        ChangeCase{"mask_spelled_with_zeros", kEightWithGateway, "255.255.255.000", "10.0.0.1",
                   "001122334455", true},
        ChangeCase{"mask_empty", kEightWithGateway, "", "10.0.0.2", "001122334455", false},
        ChangeCase{"mask_not_one_run", kEightWithGateway, "255.255.0.255", "10.0.0.2",
                   "001122334455", false},
        ChangeCase{"same_mask_without_gateway", kEight, "255.255.255.0", "", "001122334455", false},
        ChangeCase{"zero_host_bits_listed", NetworkSettings{}, "255.255.255.0", "", "001122334455",
                   true},
        ChangeCase{"nothing_listed", std::nullopt, "255.255.0.0", "", "001122334455", false},
        ChangeCase{"mac_not_listed", kEight, "255.255.0.0", "", "001122334466", false},
        ChangeCase{"other_row", kEight, "255.255.0.0", "", "0011223344AA", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Replies in the modes without a parser change nothing and complete nothing.
class Unparsed : public NetTest, public ::testing::WithParamInterface<ReceiveMode> {};

// The row is read first, so the table holds real values that a wrongly parsed reply could alter.
// Each mode is then entered through its own send call, and every kind of reply is delivered to it.
TEST_P(Unparsed, ModeDropsEveryDatagram) {
    const int g = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    const int row = AddRowFor(gw(g));
    owner.ReadGatewayRow(row);
    const auto before = Snapshot(owner.Table());
    owner.texts[ctl::kOemType] = "00 00 00 01 (Arvel Gateway)";

    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(&owner);
    // Gives the socket a valid row, so that a missing row cannot be the reason why the replies
    // change nothing.
    socket->SetRowIndex(row);
    socket->SetMacTail(0xFFFF);  // no gateway's tail
    // No gateway has this address, so the config and OEM writes get no answer of their own and the
    // injected datagrams are the only ones to arrive.
    const char* nobody = "192.168.1.250";
    switch (GetParam()) {
        case ReceiveMode::None:
            socket->SendIpSetup(owner.BroadcastSetting(), owner.AdapterBroadcasts(), 0);
            break;
        case ReceiveMode::ConfigWrite:
            socket->SendConfigWrite(nobody, "001122334401", 1, 0);
            break;
        default:
            socket->SendOemWrite(nobody, 0);
            break;
    }
    // Stops the test if the send call did not lead to the mode under test. This also catches a
    // mode added to the list that falls into the default branch above.
    ASSERT_EQ(socket->Mode(), GetParam());
    const auto& s = gw(g);
    // Replies come both from the address that was written to and from the gateway in the table,
    // ten datagrams in all. Being dropped from both shows that the mode itself refuses them, not
    // just a check of the sender.
    for (uint32_t from : {ParseDottedIPv4(nobody), s.Ip()}) {
        for (const auto& bytes :
             {s.BuildSearchReply(), s.BuildIdentityReply(), s.BuildNetworkReply(),
              s.BuildConfigReply(), Hex("00 00 00 FB")}) {
            lan.InjectToHost(from, kPortFamily0, kPortFamily0, bytes, 10);
        }
    }
    // One accepted reply or acknowledgement would end the wait before its 1000 ms.
    EXPECT_EQ(Elapsed([&] { owner.WaitForReply(1000); }), 1000);
    EXPECT_EQ(socket->Mode(), GetParam());
    EXPECT_EQ(Snapshot(owner.Table()), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, Unparsed,
                         ::testing::Values(ReceiveMode::None, ReceiveMode::ConfigWrite,
                                           ReceiveMode::OemWrite),
                         [](const auto& info) {
                             // The default branch names OemWrite. Another mode added to the values
                             // needs its own case here, as GoogleTest does not accept two
                             // parameters with the same name.
                             switch (info.param) {
                                 case ReceiveMode::None:
                                     return std::string("none");
                                 case ReceiveMode::ConfigWrite:
                                     return std::string("config_write");
                                 default:
                                     return std::string("oem_write");
                             }
                         });

}  // namespace
}  // namespace lanvero::test
