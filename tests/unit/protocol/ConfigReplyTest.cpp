/*
 * Checks how a received configuration reply is judged and decoded. The fixture builds one 130-byte
 * reply that passes, and each test changes a few bytes or arguments and looks at the result. A
 * wrong length or header means the datagram is not this reply, a failed checksum, marker, MAC or
 * type makes it a bad record, and only then can the password lock it. After a change behind the
 * header the checksum must be renewed, or the test sees a bad record instead of the case it is
 * about.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "protocol/Telegrams.h"

namespace lanvero {
namespace {

using test::Hex;
using Result = ConfigCheck::Result;

constexpr uint32_t kType = 0x01100200u;
using Mac = std::array<uint8_t, 6>;
constexpr Mac kMac = {0x00, 0x11, 0x22, 0x33, 0xAA, 0xBB};

// A configuration reply that passes every check: TCP-Server on port 65535,
// remote 192.168.1.10, mask 255.255.255.0, 115200 baud, 8 data bits, 1 stop bit,
// parity index 2, flow-control index 1.
class ConfigReply : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_.assign(130, 0);
        Put(0,
            "00 00 00 D6 01 00 FF FF 0A 01 A8 C0 00 FF FF FF 00 00 11 22 33 AA BB 00 02 10 01 00 "
            "00 00 00");
        Put(63, "00 C2 01 00 08 01 02 01");
        FixChecksum();
    }
    void Put(std::size_t at, const char* hex) {
        auto b = Hex(hex);
        std::copy(b.begin(), b.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void FixChecksum() { bytes_[16] = RecordChecksum(bytes_.data()); }
    // The digest has to be set before the checksum, because the checksum covers the digest field.
    // The reverse does no harm: the digest leaves out both the checksum byte and its own field.
    void Lock(std::string_view password) {
        ConfigRecord r(bytes_.data());
        r.SetDigest(PasswordDigest(bytes_.data(), password));
        std::copy(r.Bytes().begin(), r.Bytes().end(), bytes_.begin());
        FixChecksum();
    }
    ConfigCheck Check(const Mac& mac = kMac, uint32_t item = kType, bool protection = false,
                      std::string_view password = "") const {
        return CheckConfigReply(bytes_.data(), bytes_.size(), mac, item, protection, password);
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(ConfigReply, AcceptedGivesTheRecordValues) {
    ConfigCheck c = Check();
    ASSERT_EQ(c.result, Result::Accepted);
    EXPECT_FALSE(c.passwordMatched);  // no digest
    const ConfigValues& v = c.values;
    EXPECT_EQ(v.mode, 0);
    EXPECT_EQ(v.port, 65535);
    EXPECT_EQ(v.remoteIp, 0xC0A8010Au);  // 192.168.1.10
    EXPECT_EQ(v.allowedMask, 0xFFFFFF00u);
    EXPECT_EQ(v.baud, 115200);
    EXPECT_EQ(v.dataBits, 8);
    EXPECT_EQ(v.stopBits, 1);
    EXPECT_EQ(v.parity, 2);
    EXPECT_EQ(v.flow, 1);

    // The checksum does not cover the four header bytes, so it need not be renewed here.
    Put(0, "00 01 01 BE");  // family 1 header, same record
    EXPECT_EQ(Check().result, Result::Accepted);
}

TEST_F(ConfigReply, ModeByteKeptAndMaskOnlyOutsideTcpClient) {
    // 4 and 5 tell a byte kept from one taken as mode & 3.
    for (uint8_t mode : {0, 1, 2, 3, 4, 5, 7, 0xFF}) {
        bytes_[5] = mode;
        FixChecksum();
        ConfigCheck r = Check();
        ASSERT_EQ(r.result, Result::Accepted);
        EXPECT_EQ(r.values.mode, mode);
        // Only a byte of exactly 1 drops the mask. 5 & 3 is also 1, yet mode 5 must still have
        // one.
        EXPECT_EQ(r.values.allowedMask.has_value(), mode != 1) << int(mode);
    }
}

// The line settings are passed on without a range check. Four FF bytes give a baud rate of -1,
// while a single FF byte stays 255.
TEST_F(ConfigReply, BaudIsSignedAndOddBytesAreKept) {
    Put(63, "FF FF FF FF 00 FF 07 FF");
    FixChecksum();
    const ConfigValues v = Check().values;
    EXPECT_EQ(v.baud, -1);
    EXPECT_EQ(v.dataBits, 0);
    EXPECT_EQ(v.stopBits, 0xFF);
    EXPECT_EQ(v.parity, 7);
    EXPECT_EQ(v.flow, 0xFF);
}

TEST_F(ConfigReply, NotThisReply) {
    std::vector<uint8_t> longer = bytes_;
    longer.push_back(0);
    EXPECT_EQ(CheckConfigReply(longer.data(), longer.size(), kMac, kType, false, "").result,
              Result::NotThisReply);
    EXPECT_EQ(CheckConfigReply(bytes_.data(), 129, kMac, kType, false, "").result,
              Result::NotThisReply);
    // The last two headers swap the final bytes of the two accepted ones, so the four bytes must
    // match as a whole.
    for (const char* header : {"00 00 00 C6", "00 01 00 CE", "00 01 01 D6", "00 00 00 BE"}) {
        Put(0, header);
        EXPECT_EQ(Check().result, Result::NotThisReply) << header;
    }
}

TEST_F(ConfigReply, EveryMacByteCounts) {
    for (std::size_t i = 0; i < 6; ++i) {
        // The expected address is altered, not the record, so the checksum stays right and only
        // the MAC comparison can fail.
        Mac other = kMac;
        other[i] ^= 0x01;
        EXPECT_EQ(Check(other).result, Result::BadRecord) << i;
    }
    // An address of all zeros has no special meaning: it is accepted when both sides agree.
    Put(17, "00 00 00 00 00 00");
    FixChecksum();
    EXPECT_EQ(Check(Mac{}).result, Result::Accepted);
}

TEST_F(ConfigReply, EachCheckRejects) {
    EXPECT_EQ(Check(kMac, 0).result, Result::BadRecord);  // unidentified row
    EXPECT_EQ(Check(kMac, 0x01100100u).result, Result::BadRecord);
    // Flipping the same bit again below restores the checksum, so the marker is the only fault in
    // the last case.
    bytes_[16] ^= 1;
    EXPECT_EQ(Check().result, Result::BadRecord);
    bytes_[16] ^= 1;
    bytes_[4] = 2;
    FixChecksum();
    EXPECT_EQ(Check().result, Result::BadRecord);
}

TEST_F(ConfigReply, PasswordStates) {
    EXPECT_EQ(Check(kMac, kType, true, "any").result,
              Result::Accepted);  // digest 0: not protected
    Lock("geheim");
    const struct {
        bool protection;
        const char* password;
        Result result;
    } cases[] = {
        {true, "geheim", Result::Accepted},
        {true, "Geheim", Result::Locked},
        {true, "", Result::Locked},
        {false, "geheim", Result::Locked},  // protection off never opens a lock
    };
    for (const auto& c : cases) {
        ConfigCheck r = Check(kMac, kType, c.protection, c.password);
        EXPECT_EQ(r.result, c.result) << c.password << c.protection;
        // Every case here has a digest, so acceptance always means that the password matched. The
        // unprotected record above is accepted without a match.
        EXPECT_EQ(r.passwordMatched, c.result == Result::Accepted) << c.password;
        // A locked reply must not give away any settings, so the values stay at their defaults.
        if (c.result == Result::Locked) {
            EXPECT_EQ(r.values, ConfigValues{});
        }
    }
}

TEST_F(ConfigReply, ChecksRunInOrder) {
    // A locked record that also fails an earlier check is a bad record.
    Lock("geheim");
    // Shows first that the record is locked, so each later BadRecord comes from the added fault.
    EXPECT_EQ(Check(kMac, kType, false, "").result, Result::Locked);
    EXPECT_EQ(Check(Mac{0x00, 0x11, 0x22, 0x33, 0xAA, 0x00}, kType, false, "").result,
              Result::BadRecord);
    EXPECT_EQ(Check(kMac, 1, false, "").result, Result::BadRecord);
    bytes_[16] ^= 0x80;
    EXPECT_EQ(Check(kMac, kType, false, "").result, Result::BadRecord);
    EXPECT_EQ(Check(kMac, kType, true, "geheim").result, Result::BadRecord);
    bytes_[16] ^= 0x80;
    // The digest covers offset 4 as well, so a password check that ran first would answer Locked
    // here even with the right password.
    bytes_[4] = 0;
    FixChecksum();
    EXPECT_EQ(Check(kMac, kType, true, "geheim").result, Result::BadRecord);
}

}  // namespace
}  // namespace lanvero
