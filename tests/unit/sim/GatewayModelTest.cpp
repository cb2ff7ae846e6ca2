/*
 * Feeds raw request bytes straight into a simulated gateway, with no sockets, and checks both the
 * reply bytes and the state left behind. Settings() gives the starting gateway for family 0 or 1,
 * Form() gives the values to write over it, and Only() unwraps a lone reply. Requests come either
 * from hex text, which pins the wire format, or from the protocol builders, which shows that both
 * sides agree on it. Handle() changes the gateway it is called on, so the order of calls inside a
 * test matters, and tests build fresh gateways rather than share one.
 */
#include <gtest/gtest.h>

#include "SimTestUtil.h"
#include "protocol/ConfigRecord.h"
#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"

namespace lanvero::sim {
namespace {

using test::Cat;
using test::Hex;
using test::Ip;
using test::Padded;

// Must equal the MAC in Settings(), because the record checks compare against it. Its last two
// bytes, 44 55, are the 0x4455 that the IP-SETUP tests aim at.
constexpr std::array<uint8_t, 6> kMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

// The same values serve both families, so a difference between replies comes from the family's
// format and not from the data. kRecordBody spells these values out as bytes; a change here has to
// be carried over there, checksum included.
GatewaySettings Settings(int family) {
    GatewaySettings s;
    s.family = family;
    // Byte order depends on the telegram: the family 0 identity reply and the record carry this as
    // 02 00 03 00, the family 1 identity reply as 00 03 00 02.
    s.typeCode = 0x00030002;
    s.mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    s.ip = Ip(192, 168, 1, 20);
    // Eight host bits, which is the 08 in the family 0 network reply. Family 1 sends the mask
    // itself, FF FF FF 00.
    s.mask = 0xFFFFFF00u;
    s.defaultGateway = Ip(192, 168, 1, 1);
    s.firmwareMajor = 1;
    // Family 0 sends the minor number first (0A 01), family 1 the major first (01 0A). Two
    // different values make a swap visible.
    s.firmwareMinor = 0x0A;
    s.oemText = "ACME";
    s.config.mode = 2;
    // 10001 is 0x2711 and stands in the record low byte first, as 11 27. In the same way 115200 is
    // 0x1C200 and becomes 00 C2 01 00.
    s.config.port = 10001;
    s.config.remoteIp = Ip(192, 168, 1, 10);
    s.config.allowedMask = 0xFFFFFF00u;
    s.config.baud = 115200;
    s.config.dataBits = 8;
    s.config.stopBits = 1;
    s.config.parity = 0;
    s.config.flow = 1;
    return s;
}

// Returns the bytes of the one reply expected. For no reply or several it records a failure and
// returns an empty vector, so the test runs on; a fatal ASSERT is not possible in a function that
// returns a value.
std::vector<uint8_t> Only(SimGateway& gw, const std::vector<uint8_t>& request,
                          bool viaBroadcast = false) {
    auto replies = gw.Handle(request.data(), request.size(), viaBroadcast);
    if (replies.size() != 1) {
        ADD_FAILURE() << "expected exactly one reply, got " << replies.size();
        return {};
    }
    return replies[0].bytes;
}

// The record part both families share after their header.
const char* kRecordBody =
    "01 02 11 27 0A 01 A8 C0 00 FF FF FF 7C 00 11 22 33 44 55 02 00 03 00 00 00 00 00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 C2 01 00 08 01 00 01";

// One read request with the complete reply it must produce. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct ReplyCase {
    const char* name;
    int family;
    bool dhcp;
    std::vector<uint8_t> request;
    std::vector<uint8_t> expected;
};

class ReadReplies : public ::testing::TestWithParam<ReplyCase> {};

// Whole vectors are compared, so the length and the padding count as much as the fields. Asking
// the same gateway twice also shows that a read leaves nothing behind that alters the next answer.
TEST_P(ReadReplies, AreExactlyTheBytesTheProgramExpects) {
    const auto& c = GetParam();
    auto s = Settings(c.family);
    s.dhcp = c.dhcp;
    SimGateway gw(s);
    EXPECT_EQ(Only(gw, c.request), c.expected);
    // A read is answered the same whether it came by broadcast or not.
    EXPECT_EQ(Only(gw, c.request, true), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BothFamilies, ReadReplies,
    ::testing::Values(
        ReplyCase{"search0", 0, false, Hex("00 00 00 F6"),
                  Cat(Padded(Hex("00 00 00 F7 00 00 0A 01"), 24), Hex("00 11 22 33 44 55"))},
        ReplyCase{"search1", 1, false, Hex("00 01 00 BB"),
                  Hex("00 01 01 BB 00 11 22 33 44 55 01 0A")},
        ReplyCase{"identity0", 0, false, Hex("00 00 00 E5"),
                  Padded(Hex("00 00 00 D5 02 00 03 00 41 43 4D 45"), 130)},
        ReplyCase{"identity1", 1, false, Hex("00 01 00 BC"), Hex("00 01 01 BC 00 03 00 02 00 00")},
        ReplyCase{"network0", 0, false, Hex("00 00 00 F8"),
                  Padded(Hex("00 00 00 F9 C0 A8 01 14 00 00 08 00 00 00 00 00 C0 A8 01 01"), 124)},
        ReplyCase{"network0dhcp", 0, true, Hex("00 00 00 F8"),
                  Padded(Hex("00 00 00 F9 00 00 00 00 00 00 08 00 00 00 00 00 C0 A8 01 01"), 124)},
        ReplyCase{"network1", 1, false, Hex("00 01 00 BD"),
                  Hex("00 01 01 BD C0 A8 01 14 FF FF FF 00 C0 A8 01 01")},
        ReplyCase{"config0", 0, false, Hex("00 00 00 E6"),
                  Padded(Cat(Hex("00 00 00 D6"), Hex(kRecordBody)), 130)},
        ReplyCase{"config1", 1, false, Hex("00 01 00 BE"),
                  Padded(Cat(Hex("00 01 01 BE"), Hex(kRecordBody)), 130)}),
    [](const auto& info) { return std::string(info.param.name); });

// Closes the loop between simulator and protocol code: the record is built by one and judged by
// the other, with the expected MAC and type passed in and no password offered.
TEST(GatewayModel, ConfigReplyPassesTheProgramsChecks) {
    for (int family : {0, 1}) {
        SimGateway gw(Settings(family));
        auto reply = gw.BuildConfigReply();
        auto check = CheckConfigReply(reply.data(), reply.size(), kMac, 0x00030002, false, "");
        EXPECT_EQ(check.result, ConfigCheck::Result::Accepted) << "family " << family;
        EXPECT_EQ(check.values.baud, 115200);
        EXPECT_EQ(check.values.remoteIp, Ip(192, 168, 1, 10));
    }
}

TEST(GatewayModel, UnknownOrMalformedRequestsGetNoReply) {
    SimGateway f0(Settings(0));
    SimGateway f1(Settings(1));
    // Each row names the gateway it goes to, so the same bytes can be right for one family and
    // wrong for the other. The empty row covers a datagram of no bytes at all.
    const std::vector<std::pair<SimGateway*, std::vector<uint8_t>>> cases = {
        {&f0, {}},
        {&f0, Hex("00 00 00")},
        {&f0, Hex("00 00 00 F6 00")},  // search of 5 bytes
        {&f0, Hex("00 01 00 BB")},     // the other family's search
        {&f1, Hex("00 00 00 F6")},
        {&f0, Hex("00 00 00 F7")},               // a reply, not a request
        {&f0, Hex("00 00 00 99")},               // unknown command
        {&f0, Padded(Hex("00 00 00 E6"), 5)},    // config request with a tail
        {&f0, Padded(Hex("00 00 00 FA"), 123)},  // network update one byte short
        {&f1, Padded(Hex("00 01 00 CD"), 16)},   // CD is neither IP-SETUP nor update at 16 bytes
        {&f1, Hex("01 01 00 BB")},
    };
    for (const auto& [gw, bytes] : cases) {
        EXPECT_TRUE(gw->Handle(bytes.data(), bytes.size(), true).empty())
            << bytes.size() << " bytes";
    }
    // The length claims four bytes but there is no buffer, so the pointer has to be checked before
    // the header is looked at.
    EXPECT_TRUE(f0.Handle(nullptr, 4, false).empty());
}

// In family 1 both telegrams start with 00 01 00 CD, so only the length tells them apart: 10 bytes
// is an IP-SETUP, 18 a network update. Under family 0 the same header means nothing.
TEST(GatewayModel, ClassifyTellsFamilyOneIpSetupFromNetworkUpdateByLength) {
    auto ipSetup = Padded(Hex("00 01 00 CD"), 10);
    auto update = Padded(Hex("00 01 00 CD"), 18);
    EXPECT_EQ(Classify(ipSetup.data(), ipSetup.size(), 1), Telegram::IpSetup);
    EXPECT_EQ(Classify(update.data(), update.size(), 1), Telegram::NetworkUpdate);
    EXPECT_EQ(Classify(update.data(), update.size(), 0), Telegram::Unknown);
    // Length and command fit a family 0 IP-SETUP, but the text "IP-SETUP" that should follow the
    // header is absent, and that alone makes it unknown.
    auto tagless = Padded(Hex("00 00 00 FC"), 20);
    EXPECT_EQ(Classify(tagless.data(), tagless.size(), 0), Telegram::Unknown);
    EXPECT_TRUE(IsIpSetup(ipSetup.data(), ipSetup.size()));
    auto f0 = BuildIpSetup(0, Ip(1, 2, 3, 4), 0x4455);
    EXPECT_TRUE(IsIpSetup(f0.data(), f0.size()));
}

// Every field differs from the one in Settings(), so a field that a write fails to carry over
// shows up as the old value.
ConfigValues Form() {
    ConfigValues f;
    f.mode = 0;
    f.port = 4001;
    f.remoteIp = Ip(10, 0, 0, 7);
    f.allowedMask = Ip(255, 255, 0, 0);
    f.baud = 9600;
    f.dataBits = 7;
    f.stopBits = 2;
    f.parity = 1;
    f.flow = 0;
    return f;
}

// Yields 0, 1, 2 and so on, wrapping to 0 after 255, in place of random filler, so a write comes
// out the same on every run. The count is held through a shared_ptr because it must outlive this
// function, and copies of the lambda go on with one sequence.
RandomByteSource Counter() {
    auto n = std::make_shared<uint8_t>(0);
    return [n] { return (*n)++; };
}

// Follows a password from the write through the stored digest to the reply. A write has no answer
// of its own, so LastChanged() and the stored configuration are the evidence that it was taken.
TEST(GatewayModel, GoodConfigWriteIsStoredAndReadsBackUnlockedWithThatPassword) {
    for (int family : {0, 1}) {
        SimGateway gw(Settings(family));
        auto write = BuildConfigWrite(family, kMac, 0x00030002, Form(), true, "s3cret", Counter());
        EXPECT_TRUE(gw.Handle(write.data(), write.size(), false).empty());  // no reply to a write
        EXPECT_TRUE(gw.LastChanged());
        GatewayConfig c = gw.Config();
        EXPECT_EQ(c.mode, 0);
        EXPECT_EQ(c.port, 4001);
        EXPECT_EQ(c.remoteIp, Ip(10, 0, 0, 7));
        EXPECT_EQ(c.allowedMask, Ip(255, 255, 0, 0));
        EXPECT_EQ(c.baud, 9600);
        EXPECT_EQ(c.dataBits, 7);
        EXPECT_EQ(c.stopBits, 2);
        EXPECT_EQ(c.parity, 1);
        EXPECT_EQ(c.flow, 0);
        // The digest depends on bytes of the telegram as well as on the password, which is why the
        // write itself is passed in. The check against zero below keeps two empty digests from
        // passing as a match.
        EXPECT_EQ(c.digest, PasswordDigest(write.data(), "s3cret"));
        EXPECT_NE(c.digest, 0u);

        // The filler the digest covers comes back, so the program's password opens it.
        auto reply = gw.BuildConfigReply();
        auto right = CheckConfigReply(reply.data(), reply.size(), kMac, 0x00030002, true, "s3cret");
        EXPECT_EQ(right.result, ConfigCheck::Result::Accepted);
        EXPECT_TRUE(right.passwordMatched);
        auto wrong = CheckConfigReply(reply.data(), reply.size(), kMac, 0x00030002, true, "other");
        EXPECT_EQ(wrong.result, ConfigCheck::Result::Locked);
    }
}

// Four writes that must be refused go to one gateway, and a single comparison afterwards covers
// them all. The untouched write at the end must then succeed, which proves that the earlier ones
// failed for their alteration and not because the telegram was unusable.
TEST(GatewayModel, RejectedConfigWritesChangeNothing) {
    SimGateway gw(Settings(0));
    const GatewayConfig before = gw.Config();
    auto good = BuildConfigWrite(0, kMac, 0x00030002, Form(), false, "", Counter());

    auto badSum = good;
    // Byte 16 holds the record's checksum. Flipping all its bits is certain to give a different
    // value.
    badSum[16] ^= 0xFF;
    EXPECT_TRUE(gw.Handle(badSum.data(), badSum.size(), false).empty());
    EXPECT_FALSE(gw.LastChanged());

    auto otherFamily = BuildConfigWrite(1, kMac, 0x00030002, Form(), false, "", Counter());
    gw.Handle(otherFamily.data(), otherFamily.size(), false);

    // The buffer is whole; only the stated length is one byte short.
    gw.Handle(good.data(), good.size() - 1, false);
    gw.Handle(good.data(), good.size(), true);  // a write by broadcast is not for one gateway
    EXPECT_EQ(gw.Config(), before);

    gw.Handle(good.data(), good.size(), false);
    EXPECT_NE(gw.Config(), before);
}

TEST(GatewayModel, OemWriteStoresTypeAndTextForTheNextIdentityReply) {
    SimGateway f0(Settings(0));
    auto w0 = BuildOemWrite(0, 0x01100200, "Maker X");
    EXPECT_TRUE(f0.Handle(w0.data(), w0.size(), false).empty());
    EXPECT_EQ(f0.TypeCode(), 0x01100200u);
    EXPECT_EQ(f0.OemText(), "Maker X");
    // Family 0 sends the type low byte first, so 0x01100200 reads 00 02 10 01, and the text "Maker
    // X" follows directly from byte 8.
    EXPECT_EQ(f0.BuildIdentityReply(),
              Padded(Cat(Hex("00 00 00 D5 00 02 10 01"), Hex("4D 61 6B 65 72 20 58")), 130));
    auto id = f0.BuildIdentityReply();
    EXPECT_TRUE(IdentityOemMatches(id.data(), id.size(), "Maker X"));

    SimGateway f1(Settings(1));
    auto w1 = BuildOemWrite(1, 0x01100200, "Maker X");
    f1.Handle(w1.data(), w1.size(), false);
    // Family 1 has the type high byte first and no room for the text: after 01 10 02 00 come just
    // two zero bytes.
    EXPECT_EQ(f1.BuildIdentityReply(), Hex("00 01 01 BC 01 10 02 00 00 00"));

    // Not by broadcast, not with the other family's header.
    SimGateway g(Settings(0));
    g.Handle(w0.data(), w0.size(), true);
    g.Handle(w1.data(), w1.size(), false);
    EXPECT_EQ(g.TypeCode(), 0x00030002u);
    EXPECT_EQ(g.OemText(), "ACME");
}

// IP-SETUP is obeyed even by broadcast, unlike the other writes, because it names its target by
// the last two MAC bytes. 0x4455 matches 44 55, 0x4456 misses by one. The miss goes first, while
// the starting address is still there to compare with.
TEST(GatewayModel, IpSetupAppliesOnlyWhenTheMacTailMatches) {
    for (int family : {0, 1}) {
        SimGateway gw(Settings(family));
        auto miss = BuildIpSetup(family, Ip(10, 9, 8, 7), 0x4456);
        EXPECT_TRUE(gw.Handle(miss.data(), miss.size(), true).empty());
        EXPECT_EQ(gw.Ip(), Ip(192, 168, 1, 20));

        auto hit = BuildIpSetup(family, Ip(10, 9, 8, 7), 0x4455);
        EXPECT_TRUE(gw.Handle(hit.data(), hit.size(), true).empty());
        EXPECT_EQ(gw.LastTelegram(), Telegram::IpSetup);
        EXPECT_TRUE(gw.LastChanged());
        EXPECT_EQ(gw.Ip(), Ip(10, 9, 8, 7));
        EXPECT_FALSE(gw.Dhcp());

        // 0.0.0.0: DHCP; this gateway keeps its address.
        auto dhcp = BuildIpSetup(family, 0, 0x4455);
        gw.Handle(dhcp.data(), dhcp.size(), false);
        EXPECT_TRUE(gw.Dhcp());
        EXPECT_EQ(gw.Ip(), Ip(10, 9, 8, 7));
    }
    SimGateway gw(Settings(0));
    auto dhcp = BuildIpSetup(0, 0, 0x4455);
    gw.Handle(dhcp.data(), dhcp.size(), true);
    auto net = gw.BuildNetworkReply();
    // With DHCP on, the reply shows zeros in the address field, although Ip() goes on returning
    // the address kept.
    EXPECT_EQ(std::vector<uint8_t>(net.begin() + 4, net.begin() + 8), Hex("00 00 00 00"));
}

TEST(GatewayModel, NetworkUpdateIsAppliedAndAcknowledged) {
    {
        SimGateway gw(Settings(0));
        auto reply = gw.BuildNetworkReply();
        // An update is built on top of the gateway's own network reply, so the reply has to be
        // fetched first. The result can be empty, hence the ASSERT before it is dereferenced.
        auto update = BuildNetworkUpdate(reply.data(), reply.size(), Ip(255, 255, 0, 0),
                                         Ip(192, 168, 0, 254));
        ASSERT_TRUE(update);
        EXPECT_EQ(Only(gw, update->bytes), Hex("00 00 00 FB"));
        EXPECT_EQ(gw.Mask(), Ip(255, 255, 0, 0));
        EXPECT_EQ(gw.HostBits(), 16);
        EXPECT_EQ(gw.DefaultGateway(), Ip(192, 168, 0, 254));
        EXPECT_EQ(gw.Ip(), Ip(192, 168, 1, 20));
    }
    {
        SimGateway gw(Settings(1));
        auto reply = gw.BuildNetworkReply();
        auto update = BuildNetworkUpdate(reply.data(), reply.size(), Ip(255, 255, 255, 128), 0);
        ASSERT_TRUE(update);
        ASSERT_EQ(update->bytes.size(), 18u);
        EXPECT_EQ(Only(gw, update->bytes), Hex("00 01 01 FB"));
        EXPECT_EQ(gw.Mask(), Ip(255, 255, 255, 128));
        EXPECT_EQ(gw.DefaultGateway(), 0u);
        EXPECT_EQ(gw.BuildNetworkReply(), Hex("00 01 01 BD C0 A8 01 14 FF FF FF 80 00 00 00 00"));
        // The same update sent again changes nothing and is still acknowledged, so a resend after
        // a lost acknowledgement gets its answer.
        EXPECT_TRUE(IsNetworkUpdateAck(Only(gw, update->bytes).data(), 4));
        // By broadcast: neither applied nor acknowledged.
        SimGateway other(Settings(1));
        EXPECT_TRUE(other.Handle(update->bytes.data(), update->bytes.size(), true).empty());
        EXPECT_EQ(other.Mask(), 0xFFFFFF00u);
    }
}

// The offset is the reply byte a fault must disturb: 4 is the marker, 16 the checksum, 22 the last
// MAC byte and 23 the first type byte. The reply of a gateway without faults serves as the
// reference.
TEST(GatewayModel, RecordFaultsEachMakeABadRecordWithAnOtherwiseConsistentReply) {
    struct Case {
        const char* name;
        void (*set)(GatewayFaults&);
        std::size_t offset;
    };
    const Case cases[] = {
        {"marker", [](GatewayFaults& f) { f.badMarker = true; }, 4},
        {"mac", [](GatewayFaults& f) { f.wrongMac = true; }, 22},
        {"type", [](GatewayFaults& f) { f.wrongType = true; }, 23},
        {"checksum", [](GatewayFaults& f) { f.badChecksum = true; }, 16},
    };
    SimGateway clean(Settings(0));
    const auto good = clean.BuildConfigReply();
    for (const auto& c : cases) {
        auto s = Settings(0);
        c.set(s.faults);
        SimGateway gw(s);
        auto reply = Only(gw, Hex("00 00 00 E6"));
        ASSERT_EQ(reply.size(), 130u) << c.name;
        EXPECT_NE(reply[c.offset], good[c.offset]) << c.name;
        auto check = CheckConfigReply(reply.data(), reply.size(), kMac, 0x00030002, false, "");
        EXPECT_EQ(check.result, ConfigCheck::Result::BadRecord) << c.name;
        // For the other faults the checksum is computed over the faulty bytes, so the record is
        // refused for the field itself and not for its sum. The checksum case is left out because
        // its sum is wrong on purpose.
        if (c.offset != 16) {
            EXPECT_EQ(reply[16], RecordChecksum(reply.data())) << c.name;
        }
    }
}

TEST(GatewayModel, SilenceDuplicatesAndMutedTelegrams) {
    auto s = Settings(0);
    s.faults.silent = true;
    SimGateway silent(s);
    auto ip = BuildIpSetup(0, Ip(1, 2, 3, 4), 0x4455);
    EXPECT_TRUE(silent.Handle(ip.data(), ip.size(), true).empty());
    EXPECT_EQ(silent.Ip(), Ip(192, 168, 1, 20));  // a silent gateway is off: nothing applied
    auto search = Hex("00 00 00 F6");
    EXPECT_TRUE(silent.Handle(search.data(), 4, true).empty());

    s = Settings(0);
    s.faults.duplicateReplies = true;
    SimGateway twice(s);
    auto replies = twice.Handle(search.data(), 4, true);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, replies[1].bytes);

    s = Settings(0);
    // Mute bits combine with OR. Only the telegrams named fall silent, so the search below still
    // gets its one reply.
    s.faults.muted = MuteBit(Telegram::Config) | MuteBit(Telegram::NetworkUpdate);
    SimGateway muted(s);
    auto config = Hex("00 00 00 E6");
    EXPECT_TRUE(muted.Handle(config.data(), 4, false).empty());
    EXPECT_EQ(muted.Handle(search.data(), 4, false).size(), 1u);
    auto net = muted.BuildNetworkReply();
    auto update = BuildNetworkUpdate(net.data(), net.size(), Ip(255, 0, 0, 0), 0);
    EXPECT_TRUE(muted.Handle(update->bytes.data(), update->bytes.size(), false).empty());
    EXPECT_EQ(muted.Mask(), Ip(255, 0, 0, 0));  // applied, only the acknowledgement is missing
}

// Writes lost on the way or acknowledged and not kept: what a resend has to heal.
TEST(GatewayModel, LostAndIgnoredWritesLeaveTheGatewayAsItWas) {
    for (int family : {0, 1}) {
        SCOPED_TRACE(family);
        const auto write = BuildConfigWrite(family, kMac, 0x00030002, Form(), false, "", Counter());
        const uint16_t port = 4001;  // the port the write carries
        {
            SimGateway gw(Settings(family));
            // Faults() hands out the gateway's live fault settings: the counter set here is used
            // up by Handle(), going 2, 1, 0, and can be read back afterwards.
            gw.Faults().dropConfigWrites = 2;
            for (int lost = 0; lost < 2; ++lost) {
                EXPECT_TRUE(gw.Handle(write.data(), write.size(), false).empty());
                EXPECT_NE(gw.Config().port, port);
            }
            EXPECT_EQ(gw.Faults().dropConfigWrites, 0);
            gw.Handle(write.data(), write.size(), false);  // the third one arrives
            EXPECT_EQ(gw.Config().port, port);
        }
        {
            SimGateway gw(Settings(family));
            auto reply = gw.BuildNetworkReply();
            auto update = BuildNetworkUpdate(reply.data(), reply.size(), Ip(255, 255, 0, 0), 0);
            ASSERT_TRUE(update);
            // A dropped update is neither applied nor acknowledged, so the sender can notice the
            // loss. With ignoreWrites further down the acknowledgement does come, and only reading
            // the settings back reveals that nothing was kept.
            gw.Faults().dropNetworkUpdates = 1;
            EXPECT_TRUE(gw.Handle(update->bytes.data(), update->bytes.size(), false).empty());
            EXPECT_EQ(gw.Mask(), 0xFFFFFF00u);
            EXPECT_EQ(gw.Handle(update->bytes.data(), update->bytes.size(), false).size(), 1u);
            EXPECT_EQ(gw.Mask(), Ip(255, 255, 0, 0));
        }
        {
            SimGateway gw(Settings(family));
            gw.Faults().ignoreWrites = true;
            const GatewayConfig before = gw.Config();
            gw.Handle(write.data(), write.size(), false);
            EXPECT_EQ(gw.Config(), before);
            auto reply = gw.BuildNetworkReply();
            auto update = BuildNetworkUpdate(reply.data(), reply.size(), Ip(255, 255, 0, 0), 0);
            ASSERT_TRUE(update);
            // Acknowledged as if kept.
            EXPECT_EQ(gw.Handle(update->bytes.data(), update->bytes.size(), false).size(), 1u);
            EXPECT_EQ(gw.Mask(), 0xFFFFFF00u);
        }
    }
}

TEST(GatewayModel, LockWithPasswordMatchesTheProgramsDigest) {
    SimGateway gw(Settings(1));
    gw.LockWithPassword("demo");
    auto reply = gw.BuildConfigReply();
    // The digest is worked out over the bytes of the reply, so the filler that reply carries has
    // to be the one the lock was made with.
    EXPECT_EQ(gw.Config().digest, PasswordDigest(reply.data(), "demo"));
    auto off = CheckConfigReply(reply.data(), reply.size(), kMac, 0x00030002, false, "");
    EXPECT_EQ(off.result, ConfigCheck::Result::Locked);
    auto on = CheckConfigReply(reply.data(), reply.size(), kMac, 0x00030002, true, "demo");
    EXPECT_TRUE(on.passwordMatched);
}

// Hyphens, colons or no separators are accepted, with hex digits in either case. The third refused
// text has the right twelve digits but a hyphen in the wrong place; the others have too few or too
// many bytes, a non-hex digit or a trailing separator.
TEST(GatewayModel, MacTextParsing) {
    std::array<uint8_t, 6> mac{};
    EXPECT_TRUE(ParseMacText("00-0a-0B-0c-0d-0E", mac));
    EXPECT_EQ(mac, (std::array<uint8_t, 6>{0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E}));
    EXPECT_TRUE(ParseMacText("001122334455", mac));
    EXPECT_TRUE(ParseMacText("00:11:22:33:44:55", mac));
    for (const char* bad : {"", "00-11-22-33-44", "00-11-22-33-44-55-66", "0-011-22-33-44-55",
                            "00-11-22-33-44-5G", "00-11-22-33-44-55-"}) {
        EXPECT_FALSE(ParseMacText(bad, mac)) << bad;
    }
}

}  // namespace
}  // namespace lanvero::sim
