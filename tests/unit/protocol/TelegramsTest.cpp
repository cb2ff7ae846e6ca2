/*
 * Checks the telegram codecs against literal bytes, both for the replies that are decoded and for
 * the requests and write telegrams that are built. Decoders are fed hex literals or patched
 * buffers and must give an empty result when header or length does not fit. Builders are compared
 * slice by slice at fixed offsets, with family 0 next to family 1 because the two differ in
 * header, port and, for some telegrams, length and byte order. The config tests swap the random
 * filler for a counting source, which makes the output predictable, and one of them passes a built
 * record back through the reply check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "protocol/Telegrams.h"
#include "protocol/TypeCatalogue.h"

namespace lanvero {
namespace {

using test::Hex;
using test::Slice;
using Bytes = std::vector<uint8_t>;

// Turns a fixed array into a vector, so that it can be compared directly with what Hex returns.
template <std::size_t N>
Bytes ToBytes(const std::array<uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

// Family 2 stands for a number outside the known pair and must land on the port of family 0.
TEST(Family, Ports) {
    EXPECT_EQ(FamilyPort(0), 30718);
    EXPECT_EQ(FamilyPort(1), 15556);
    EXPECT_EQ(FamilyPort(2), 30718);
}

// The family 1 codes run from BB to BE in the order of the requests, while those of family 0
// follow no such run, so every pair is spelled out.
TEST(Requests, Headers) {
    const struct {
        Request request;
        int family;
        const char* hex;
    } cases[] = {
        {Request::Search, 0, "00 00 00 F6"},   {Request::Search, 1, "00 01 00 BB"},
        {Request::Identity, 0, "00 00 00 E5"}, {Request::Identity, 1, "00 01 00 BC"},
        {Request::Network, 0, "00 00 00 F8"},  {Request::Network, 1, "00 01 00 BD"},
        {Request::Config, 0, "00 00 00 E6"},   {Request::Config, 1, "00 01 00 BE"},
        {Request::Config, 5, "00 00 00 E6"},  // any family but 1 is family 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToBytes(RequestHeader(c.request, c.family)), Hex(c.hex)) << c.hex;
    }
}

// The family 1 reply has 12 bytes: header, MAC at offsets 4 to 9, then the major and the minor
// firmware number.
TEST(SearchReply, Family1) {
    Bytes b = Hex("00 01 01 BB 00 0A 0B 0C 0D 0E 02 0A");
    auto r = DecodeSearchReply(b.data(), b.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->family, 1);
    EXPECT_EQ(ToBytes(r->mac), Hex("00 0A 0B 0C 0D 0E"));
    EXPECT_EQ(r->firmwareMajor, 2);
    EXPECT_EQ(r->firmwareMinor, 0x0A);
}

TEST(SearchReply, Family0) {
    // The two literals meet without a blank, which Hex accepts because it pairs digits and skips
    // blanks. The result has 30 bytes, with the firmware at offsets 6 and 7 and the MAC in the
    // last six, from offset 24.
    Bytes b =
        Hex("00 00 00 F7 AA BB 0A 01 00 00 00 00 00 00 00 00"
            "00 00 00 00 00 00 00 00 00 1b 2c 3d 4e ff");
    auto r = DecodeSearchReply(b.data(), b.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->family, 0);
    EXPECT_EQ(ToBytes(r->mac), Hex("00 1B 2C 3D 4E FF"));
    EXPECT_EQ(r->firmwareMajor, 1);  // minor first on the wire
    EXPECT_EQ(r->firmwareMinor, 0x0A);
}

// Header and length must both fit, so each buffer here breaks one of them or mixes the families.
TEST(SearchReply, WrongLengthOrHeaderIsNotAReply) {
    Bytes f0(30, 0);
    f0[3] = 0xF6;  // the request, not the reply
    EXPECT_FALSE(DecodeSearchReply(f0.data(), f0.size()));
    Bytes f0long(31, 0);
    f0long[3] = 0xF7;
    EXPECT_FALSE(DecodeSearchReply(f0long.data(), f0long.size()));
    Bytes f1short = Hex("00 01 01 BB 00 0A 0B 0C 0D 0E 02");
    EXPECT_FALSE(DecodeSearchReply(f1short.data(), f1short.size()));
    // Twelve bytes would be right for family 1, but this header belongs to family 0, whose reply
    // has 30.
    Bytes f1asF0 = Hex("00 00 00 F7 00 0A 0B 0C 0D 0E 02 0A");
    EXPECT_FALSE(DecodeSearchReply(f1asF0.data(), f1asF0.size()));
}

// Builds a 130-byte identity reply: header, type code at offsets 4 to 7 in wire order, text from
// offset 8 and zeros behind it. Nothing checks the text's length, so a caller must stay within the
// 122 bytes left after offset 8.
Bytes Family0Identity(const char* typeLe, std::string_view oem) {
    Bytes b(130, 0);
    Bytes head = Hex(std::string("00 00 00 D5 ") + typeLe);
    std::copy(head.begin(), head.end(), b.begin());
    std::copy(oem.begin(), oem.end(), b.begin() + 8);
    return b;
}

// Family 1 sends the type code most significant byte first, so 00 03 00 01 reads as 0x00030001.
// Family 0 sends it the other way round, so 00 02 10 01 reads as 0x01100200.
TEST(IdentityReply, TypeCodeByteOrderPerFamily) {
    Bytes f1 = Hex("00 01 01 BC 00 03 00 01 00 00");
    auto r1 = DecodeIdentityReply(f1.data(), f1.size());
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->family, 1);
    EXPECT_EQ(r1->typeCode, 0x00030001u);

    Bytes f0 = Family0Identity("00 02 10 01", "Tavrix");
    auto r0 = DecodeIdentityReply(f0.data(), f0.size());
    ASSERT_TRUE(r0);
    EXPECT_EQ(r0->family, 0);
    EXPECT_EQ(r0->typeCode, 0x01100200u);

    // One byte short of the ten that a family 1 reply has.
    Bytes wrong = Hex("00 01 01 BC 00 03 00 01 00");
    EXPECT_FALSE(DecodeIdentityReply(wrong.data(), wrong.size()));
}

// The comparison is case-sensitive and covers as many characters as the expected text has, so a
// prefix matches and an empty text matches any identity reply of family 0.
TEST(IdentityReply, OemTextCheck) {
    Bytes f0 = Family0Identity("00 02 10 01", "Tavrix GmbH");
    EXPECT_TRUE(IdentityOemMatches(f0.data(), f0.size(), "Tavrix GmbH"));
    EXPECT_TRUE(
        IdentityOemMatches(f0.data(), f0.size(), "Tavrix"));  // only the text's length is compared
    EXPECT_TRUE(IdentityOemMatches(f0.data(), f0.size(), ""));
    EXPECT_FALSE(IdentityOemMatches(f0.data(), f0.size(), "Tavrix GmbX"));
    EXPECT_FALSE(IdentityOemMatches(f0.data(), f0.size(), "tavrix GmbH"));
    // The reply has 130 bytes and its text starts at 8, which leaves room for 122 characters.
    // Comparing 123 would read one byte past the end.
    EXPECT_FALSE(
        IdentityOemMatches(f0.data(), f0.size(), std::string(123, 'T')));  // longer than the reply
    Bytes f1 = Hex("00 01 01 BC 00 03 00 01 00 00");
    EXPECT_TRUE(
        IdentityOemMatches(f1.data(), f1.size(), "Tavrix GmbH"));  // family 1 carries no text
    // This is no identity reply, so even the empty text that matched above is refused.
    Bytes other = Hex("00 00 00 D6");
    EXPECT_FALSE(IdentityOemMatches(other.data(), other.size(), ""));
}

// Builds a 124-byte network reply with the address setting at offset 4, the host bits at 10 and
// the gateway at 16. The rest is 0x77 instead of zero, so a decoder that reads a wrong offset does
// not hit an expected value by chance.
Bytes Family0Network(const char* setting, uint8_t hostBits, const char* gateway) {
    Bytes b(124, 0x77);
    Bytes head = Hex(std::string("00 00 00 F9 ") + setting);
    std::copy(head.begin(), head.end(), b.begin());
    b[10] = hostBits;
    Bytes gw = Hex(gateway);
    std::copy(gw.begin(), gw.end(), b.begin() + 16);
    return b;
}

// In family 0 an all-zero address setting means DHCP, and the host bits then read as 0 although
// the byte holds 8. Family 1 never reports DHCP here and sends a mask, whose trailing zero bits
// are counted: FF FF FF C0 gives 6 and an all-zero mask 32. A mask with a hole, such as FF 00 FF
// 00, gives -1.
TEST(NetworkReply, Values) {
    const struct {
        Bytes bytes;
        int family;
        bool dhcp;
        int hostBits;
        const char* gateway;
    } cases[] = {
        {Family0Network("00 00 00 00", 8, "00 00 00 00"), 0, true, 0, "00 00 00 00"},
        {Family0Network("0A 01 02 03", 8, "C0 A8 01 01"), 0, false, 8, "C0 A8 01 01"},
        {Family0Network("00 00 00 01", 16, "00 00 00 00"), 0, false, 16, "00 00 00 00"},
        {Hex("00 01 01 BD 00 00 00 00 FF FF FF 00 00 00 00 00"), 1, false, 8, "00 00 00 00"},
        {Hex("00 01 01 BD 00 00 00 00 FF 00 FF 00 00 00 00 00"), 1, false, -1, "00 00 00 00"},
        // The mask is big-endian: read the other way round these two swap their host bits.
        {Hex("00 01 01 BD 00 00 00 00 FF FF FF C0 00 00 00 00"), 1, false, 6, "00 00 00 00"},
        {Hex("00 01 01 BD 00 00 00 00 C0 FF FF FF 00 00 00 00"), 1, false, -1, "00 00 00 00"},
        {Hex("00 01 01 BD 00 00 00 00 00 00 00 00 0A 00 00 01"), 1, false, 32, "0A 00 00 01"},
    };
    for (const auto& c : cases) {
        auto r = DecodeNetworkReply(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(r) << c.hostBits;
        EXPECT_EQ(r->family, c.family);
        EXPECT_EQ(r->dhcp, c.dhcp);
        EXPECT_EQ(r->hostBits, c.hostBits);
        EXPECT_EQ(ToBytes(r->gateway), Hex(c.gateway));
    }
    Bytes f1short = Hex("00 01 01 BD 00 00 00 00 FF FF FF 00 00 00 00");
    EXPECT_FALSE(DecodeNetworkReply(f1short.data(), f1short.size()));
    // The length is right, but F8 is the code of the request.
    Bytes f0wrong = Family0Network("00 00 00 00", 8, "00 00 00 00");
    f0wrong[3] = 0xF8;
    EXPECT_FALSE(DecodeNetworkReply(f0wrong.data(), f0wrong.size()));
}

// The MAC tail and the address go out most significant byte first in both families. Family 0 puts
// the eight text characters and two zero bytes in front of them, giving 20 bytes; family 1 has
// neither and ends after 10.
TEST(IpSetup, BothFamilies) {
    const uint32_t address = 0xC0A80114u;  // 192.168.1.20
    const uint16_t tail = MacTailFromText("001122334455");
    EXPECT_EQ(tail, 0x4455);
    EXPECT_EQ(BuildIpSetup(0, address, tail),
              Hex("00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 44 55 C0 A8 01 14"));  // "IP-SETUP"
    EXPECT_EQ(BuildIpSetup(1, address, tail), Hex("00 01 00 CD 44 55 C0 A8 01 14"));
    EXPECT_EQ(BuildIpSetup(0, 0, tail),
              Hex("00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 44 55 00 00 00 00"));
}

// Only the last four characters are read, so the leading GG does no harm in one case, while 44GG
// gives 0x44 and not 0x3344 in another. A shorter text is read whole.
TEST(IpSetup, MacTail) {
    EXPECT_EQ(MacTailFromText("0011223344GG"), 0x0044);  // reading stops at the first G
    EXPECT_EQ(MacTailFromText("00112233ABCD"), 0xABCD);
    EXPECT_EQ(MacTailFromText("GG1122334455"), 0x4455);
    EXPECT_EQ(MacTailFromText(""), 0);
    EXPECT_EQ(MacTailFromText("1F"), 0x1F);
}

TEST(NetworkUpdate, Family0PatchesOnlyItsFields) {
    Bytes reply(124);
    // The values run from 0x30 to 0xAB without repeating, so a byte copied from a wrong offset
    // shows up in the comparison.
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(0x30 + i);
    Bytes head = Hex("00 00 00 F9 00 00 00 00");  // DHCP address setting goes back unchanged
    std::copy(head.begin(), head.end(), reply.begin());
    auto u = BuildNetworkUpdate(reply.data(), reply.size(), 0xFFFFFF00u, 0xC0A80101u);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->port, 30718);
    ASSERT_EQ(u->bytes.size(), 124u);
    // The expectation starts as a copy of the reply, so every byte not patched below must come
    // back untouched. The mask FFFFFF00 leaves 8 host bits, which is what offset 10 carries.
    Bytes expected = reply;
    expected[3] = 0xFA;
    expected[10] = 0x08;
    Bytes gw = Hex("C0 A8 01 01");
    std::copy(gw.begin(), gw.end(), expected.begin() + 16);
    EXPECT_EQ(u->bytes, expected);
}

// Six bytes after the header are taken over from the reply, then mask and gateway follow at
// offsets 10 and 14. The reply holds them at 8 and 12, which is why 16 bytes become 18.
TEST(NetworkUpdate, Family1IsTwoBytesLonger) {
    Bytes reply = Hex("00 01 01 BD 11 22 33 44 55 66 77 88 99 AA BB CC");
    auto u = BuildNetworkUpdate(reply.data(), reply.size(), 0xFFFFFF00u, 0xC0A80101u);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->port, 15556);
    EXPECT_EQ(u->bytes, Hex("00 01 00 CD 11 22 33 44 55 66 FF FF FF 00 C0 A8 01 01"));
    auto cleared = BuildNetworkUpdate(reply.data(), reply.size(), 0xFFFFFF00u, 0);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(Slice(cleared->bytes.data(), 14, 4), Hex("00 00 00 00"));
}

TEST(NetworkUpdate, OnlyNetworkRepliesArePatched) {
    Bytes f1 = Hex("00 01 01 BC 11 22 33 44 55 66 77 88 99 AA BB CC");
    EXPECT_FALSE(BuildNetworkUpdate(f1.data(), f1.size(), 0xFFFFFF00u, 0));
    Bytes f0(124, 0);
    f0[3] = 0xF8;
    EXPECT_FALSE(BuildNetworkUpdate(f0.data(), f0.size(), 0xFFFFFF00u, 0));
    // Despite the name this one must be refused: the header fits, but 123 bytes are one too few.
    Bytes f0ok(123, 0);
    f0ok[3] = 0xF9;
    EXPECT_FALSE(BuildNetworkUpdate(f0ok.data(), f0ok.size(), 0xFFFFFF00u, 0));
}

// Counts the zero bits at the low end and does not look for holes, so FFFF00FF gives 0 where the
// reply decoder would report -1. An empty mask gives 0 as well, not the 32 the decoder reports for
// it.
TEST(NetworkUpdate, HostBitsOfMask) {
    const struct {
        uint32_t mask;
        int bits;
    } cases[] = {{0, 0},           {0xFFFFFF00u, 8},  {0xFFFF0000u, 16},
                 {0xFFFF00FFu, 0}, {0x80000000u, 31}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) EXPECT_EQ(HostBitsOfMask(c.mask), c.bits) << std::hex << c.mask;
}

// Only the length of four and the last byte decide; the first three bytes may hold anything.
TEST(NetworkUpdate, Acknowledgement) {
    const struct {
        const char* hex;
        bool ack;
    } cases[] = {
        {"00 00 00 FB", true},  {"12 34 56 FB", true}, {"00 01 01 FB", true},
        {"00 00 00 FA", false}, {"00 00 FB", false},   {"00 00 00 FB 00", false},
        {"FB 00 00 00", false},
    };
    for (const auto& c : cases) {
        Bytes b = Hex(c.hex);
        EXPECT_EQ(IsNetworkUpdateAck(b.data(), b.size()), c.ack) << c.hex;
    }
}

TEST(OemWrite, LayoutBothFamilies) {
    auto f0 = BuildOemWrite(0, 0x01100200u, "Tavrix");
    EXPECT_EQ(Slice(f0.data(), 0, 16), Hex("00 00 00 C5 00 02 10 01 54 61 76 72 69 78 00 00"));
    // Six characters from offset 8 end at 13, so zeros must fill the other 116 bytes up to 129.
    EXPECT_EQ(Slice(f0.data(), 14, 116), Bytes(116, 0));
    auto f1 = BuildOemWrite(1, 0x01100200u, "Tavrix");
    EXPECT_EQ(Slice(f1.data(), 0, 4), Hex("00 01 00 CC"));
    EXPECT_EQ(Slice(f1.data(), 4, 126),
              Slice(f0.data(), 4, 126));  // same body, type still LSB first
}

// The text field covers offsets 8 to 129, or 122 bytes. A longer text is cut to 121 characters so
// that the last byte stays zero.
TEST(OemWrite, OverlongTextKeepsItsTerminator) {
    auto t = BuildOemWrite(0, 1, std::string(200, 'A'));
    EXPECT_EQ(Slice(t.data(), 8, 121), Bytes(121, 'A'));
    EXPECT_EQ(t[129], 0);
}

TEST(OemWrite, TypeCodeLeastSignificantByteFirst) {
    auto t = BuildOemWrite(0, 0x01100200u, "");
    EXPECT_EQ(Slice(t.data(), 4, 4), Hex("00 02 10 01"));
}

// A source that counts, so every filler byte tells at which position it was drawn.
RandomByteSource Counter(uint8_t start = 0) {
    // The count is shared, so copies of the returned source go on counting together instead of
    // each starting over. It wraps from 255 to 0.
    auto next = std::make_shared<uint8_t>(start);
    return [next]() { return (*next)++; };
}

constexpr std::array<uint8_t, 6> kMac = {0x00, 0x11, 0x22, 0x33, 0xAA, 0xBB};

// Port and baud rate have bytes that tell their order: 10001 is 0x2711 and goes out as 11 27,
// 115200 is 0x0001C200 and goes out as 00 C2 01 00.
ConfigValues Form() {
    ConfigValues f;
    f.mode = 0;
    f.port = 10001;
    f.remoteIp = 0xC0A8010Au;
    f.allowedMask = 0xFFFFFF00u;
    f.baud = 115200;
    f.dataBits = 8;
    f.stopBits = 1;
    f.parity = 2;
    f.flow = 1;
    return f;
}

// Gives the bytes that a counter starting at 0 leaves at offsets from to from+n-1, since each
// filler byte equals its own offset.
Bytes Filler(uint8_t from, std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(from + i);
    return b;
}

// Filler at offset 31 has the value 31, so positions that are later overwritten by a field use up
// a draw too.
TEST(ConfigWrite, FieldsOverFiller) {
    auto t = BuildConfigWrite(0, kMac, 0x01100200u, Form(), false, "", Counter());
    // After the header come 01, the mode, then port, remote address and mask, these three least
    // significant byte first.
    EXPECT_EQ(Slice(t.data(), 0, 16), Hex("00 00 00 C6 01 00 11 27 0A 01 A8 C0 00 FF FF FF"));
    EXPECT_EQ(t[16], RecordChecksum(t.data()));
    // MAC and type code are followed by the four digest bytes, which stay zero while protection is
    // off.
    EXPECT_EQ(Slice(t.data(), 17, 14), Hex("00 11 22 33 AA BB 00 02 10 01 00 00 00 00"));
    EXPECT_EQ(Slice(t.data(), 31, 32), Filler(31, 32));
    EXPECT_EQ(Slice(t.data(), 63, 8), Hex("00 C2 01 00 08 01 02 01"));
    EXPECT_EQ(Slice(t.data(), 71, 59), Filler(71, 59));

    auto f1 = BuildConfigWrite(1, kMac, 0x01100200u, Form(), false, "", Counter());
    EXPECT_EQ(Slice(f1.data(), 0, 4), Hex("00 01 00 CE"));
    // The compared range includes the checksum at offset 16, so it must come out the same although
    // the headers differ.
    EXPECT_EQ(Slice(f1.data(), 4, 126), Slice(t.data(), 4, 126));
}

TEST(ConfigWrite, WithoutMaskItsBytesKeepTheFiller) {
    ConfigValues f = Form();
    f.mode = 1;
    f.allowedMask.reset();
    auto t = BuildConfigWrite(0, kMac, 1, f, false, "", Counter());
    EXPECT_EQ(t[5], 1);
    EXPECT_EQ(Slice(t.data(), 12, 4), Hex("0C 0D 0E 0F"));
}

// No range check stands in the way: a baud rate of -1 becomes four FF bytes, and the port and
// remote address left unset go out as zeros.
TEST(ConfigWrite, AnyByteValueGoesOutAsGiven) {
    ConfigValues f;
    f.mode = 0xFF;
    f.baud = -1;
    f.dataBits = 0xFF;
    f.stopBits = 7;
    f.parity = 0xFF;
    f.flow = 0xFE;
    auto t = BuildConfigWrite(0, kMac, 1, f, false, "", Counter());
    EXPECT_EQ(t[5], 0xFF);
    EXPECT_EQ(Slice(t.data(), 6, 6), Hex("00 00 00 00 00 00"));
    EXPECT_EQ(Slice(t.data(), 63, 8), Hex("FF FF FF FF FF 07 FF FE"));
}

// The protection flag decides, not the password: with it off a given password leaves no digest,
// with it on even an empty one does.
TEST(ConfigWrite, DigestOnlyWithProtection) {
    auto off = BuildConfigWrite(0, kMac, 1, Form(), false, "pw", Counter());
    EXPECT_EQ(Slice(off.data(), 27, 4), Hex("00 00 00 00"));

    auto on = BuildConfigWrite(0, kMac, 1, Form(), true, "", Counter());
    ConfigRecord r(on.data());
    auto zeroed = on;
    // The digest is computed while its own four bytes and the checksum are still zero, so both
    // must be cleared before it can be recomputed.
    std::fill(zeroed.begin() + 27, zeroed.begin() + 31, 0);
    zeroed[16] = 0;
    EXPECT_EQ(r.Digest(), PasswordDigest(zeroed.data(), ""));  // over the record alone
    EXPECT_NE(r.Digest(), 0u);
    EXPECT_EQ(r.Checksum(), RecordChecksum(on.data()));  // the checksum covers the digest
}

TEST(ConfigWrite, ReadBackOpensOnlyWithTheSamePassword) {
    for (int family : {0, 1}) {
        auto t = BuildConfigWrite(family, kMac, 0x01100200u, Form(), true, "geheim", Counter(7));
        auto reply = t;  // as the gateway sends the record back
        // Write telegram and reply differ only in these four bytes, so swapping them makes a valid
        // reply. This works only as long as neither digest nor checksum depends on the header.
        const Bytes head = family == 1 ? Hex("00 01 01 BE") : Hex("00 00 00 D6");
        std::copy(head.begin(), head.end(), reply.begin());
        auto ok = CheckConfigReply(reply.data(), reply.size(), kMac, 0x01100200u, true, "geheim");
        EXPECT_EQ(ok.result, ConfigCheck::Result::Accepted) << family;
        EXPECT_TRUE(ok.passwordMatched);
        EXPECT_EQ(ok.values, Form());
        // Only the case of the last letter differs. The record itself is intact, so the result is
        // Locked and not BadRecord.
        auto wrong =
            CheckConfigReply(reply.data(), reply.size(), kMac, 0x01100200u, true, "geheiM");
        EXPECT_EQ(wrong.result, ConfigCheck::Result::Locked) << family;
    }
}

// Fields and password are equal, so only the filler, which the digest covers, can make the two
// digests differ.
TEST(ConfigWrite, DifferentFillerGivesDifferentDigest) {
    auto a = BuildConfigWrite(0, kMac, 1, Form(), true, "pw", Counter(0));
    auto b = BuildConfigWrite(0, kMac, 1, Form(), true, "pw", Counter(1));
    EXPECT_NE(Slice(a.data(), 31, 32), Slice(b.data(), 31, 32));
    EXPECT_NE(ConfigRecord(a.data()).Digest(), ConfigRecord(b.data()).Digest());
}

TEST(ConfigWrite, TimeSeededSourcesDiffer) {
    auto a = TimeSeededRandom();
    auto b = TimeSeededRandom();
    Bytes sa, sb;
    // Single draws of two sources may well be equal, so a run of 32 is compared.
    for (int i = 0; i < 32; ++i) {
        sa.push_back(a());
        sb.push_back(b());
    }
    EXPECT_NE(sa, sb);
}

}  // namespace
}  // namespace lanvero
