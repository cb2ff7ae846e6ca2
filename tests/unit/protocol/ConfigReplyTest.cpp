#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "protocol/Telegrams.h"

namespace lanvero {
namespace {

using test::Hex;
using Result = ConfigCheck::Result;

constexpr uint32_t kType = 0x01100200u;
constexpr const char* kMacColumn = "00-11-22-33-AA-BB";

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
    void Lock(std::string_view password) {
        ConfigRecord r(bytes_.data());
        r.SetDigest(PasswordDigest(bytes_.data(), password));
        std::copy(r.Bytes().begin(), r.Bytes().end(), bytes_.begin());
        FixChecksum();
    }
    ConfigCheck Check(std::string_view mac = kMacColumn, uint32_t item = kType,
                      bool protection = false, std::string_view password = "") const {
        return CheckConfigReply(bytes_.data(), bytes_.size(), mac, item, protection, password);
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(ConfigReply, AcceptedGivesRowTexts) {
    ConfigCheck c = Check();
    ASSERT_EQ(c.result, Result::Accepted);
    EXPECT_FALSE(c.icon);  // no digest: the row keeps NoPassword
    EXPECT_EQ(c.modeIndex, 0);
    EXPECT_EQ(c.port, "65535");
    EXPECT_EQ(c.remoteIp, "192.168.1.10");
    EXPECT_EQ(c.allowedMask, "255.255.255.0");
    EXPECT_EQ(c.baud, "115200");
    EXPECT_EQ(c.dataBits, "8");
    EXPECT_EQ(c.stopBits, "1");
    EXPECT_EQ(c.parity, "2");
    EXPECT_EQ(c.flow, "1");

    Put(0, "00 01 01 BE");  // family 1 header, same record
    EXPECT_EQ(Check().result, Result::Accepted);
}

TEST_F(ConfigReply, ModeByteAndMaskColumn) {
    const struct {
        uint8_t mode;
        int index;
        bool mask;
    } cases[] = {
        {0, 0, true}, {1, 1, false}, {2, 2, true},   {3, 3, true}, {4, 3, true},
        {5, 3, true}, {7, 3, true},  {0xFF, 3, true}};  // 4 and 5 tell "above 3" from "mode & 3"
    for (const auto& c : cases) {
        bytes_[5] = c.mode;
        FixChecksum();
        ConfigCheck r = Check();
        ASSERT_EQ(r.result, Result::Accepted);
        EXPECT_EQ(r.modeIndex, c.index) << int(c.mode);
        EXPECT_EQ(r.allowedMask.has_value(), c.mask) << int(c.mode);
    }
}

TEST_F(ConfigReply, SignedBaud) {
    Put(63, "FF FF FF FF");
    FixChecksum();
    EXPECT_EQ(Check().baud, "-1");
}

TEST_F(ConfigReply, NotThisReply) {
    std::vector<uint8_t> longer = bytes_;
    longer.push_back(0);
    EXPECT_EQ(CheckConfigReply(longer.data(), longer.size(), kMacColumn, kType, false, "").result,
              Result::NotThisReply);
    EXPECT_EQ(CheckConfigReply(bytes_.data(), 129, kMacColumn, kType, false, "").result,
              Result::NotThisReply);
    for (const char* header : {"00 00 00 C6", "00 01 00 CE", "00 01 01 D6", "00 00 00 BE"}) {
        Put(0, header);
        EXPECT_EQ(Check().result, Result::NotThisReply) << header;
    }
}

TEST_F(ConfigReply, MacColumnForms) {
    const struct {
        const char* column;
        Result result;
    } cases[] = {
        {"00-11-22-33-AA-BB", Result::Accepted},
        {"00-11-22-33-aa-bb", Result::Accepted},
        {"00 11 22 33 AA BB", Result::Accepted},
        {"001122-33AABB", Result::Accepted},
        {"00-11-22-33-AA-BC", Result::BadRecord},  // last byte differs
        {"00-11-22-33-AA", Result::BadRecord},     // missing pair
        {"00-11-22-33-AA-B", Result::BadRecord},   // half a pair
        {"00-11-22-33-AA-BG", Result::BadRecord},  // not hex
        {"", Result::BadRecord},
    };
    for (const auto& c : cases) {
        ConfigCheck r = Check(c.column);
        EXPECT_EQ(r.result, c.result) << c.column;
        if (c.result == Result::BadRecord) {
            EXPECT_EQ(r.icon, RowIcon::BadRecord) << c.column;
        }
    }
}

TEST_F(ConfigReply, MissingPairIsADifferenceEvenForZeroMac) {
    Put(17, "00 00 00 00 00 00");
    FixChecksum();
    EXPECT_EQ(Check("00-00-00-00-00-00").result, Result::Accepted);
    EXPECT_EQ(Check("00-00-00-00-00").result, Result::BadRecord);
    EXPECT_EQ(Check("").result, Result::BadRecord);
}

TEST_F(ConfigReply, EachCheckRejects) {
    EXPECT_EQ(Check(kMacColumn, 0).result, Result::BadRecord);  // unidentified row
    EXPECT_EQ(Check(kMacColumn, 0x01100100u).result, Result::BadRecord);
    bytes_[16] ^= 1;
    EXPECT_EQ(Check().result, Result::BadRecord);
    bytes_[16] ^= 1;
    bytes_[4] = 2;
    FixChecksum();
    EXPECT_EQ(Check().result, Result::BadRecord);
}

TEST_F(ConfigReply, PasswordStates) {
    EXPECT_EQ(Check(kMacColumn, kType, true, "any").result,
              Result::Accepted);  // digest 0: not protected
    Lock("geheim");
    const struct {
        bool protection;
        const char* password;
        Result result;
        RowIcon icon;
    } cases[] = {
        {true, "geheim", Result::Accepted, RowIcon::Unlocked},
        {true, "Geheim", Result::Locked, RowIcon::Locked},
        {true, "", Result::Locked, RowIcon::Locked},
        {false, "geheim", Result::Locked, RowIcon::Locked},  // protection off never opens a lock
    };
    for (const auto& c : cases) {
        ConfigCheck r = Check(kMacColumn, kType, c.protection, c.password);
        EXPECT_EQ(r.result, c.result) << c.password << c.protection;
        EXPECT_EQ(r.icon, c.icon) << c.password << c.protection;
        if (c.result == Result::Locked) {
            EXPECT_TRUE(r.port.empty());
        }
    }
}

TEST_F(ConfigReply, ChecksRunInOrder) {
    // A locked record that also fails an earlier check is a bad record.
    Lock("geheim");
    EXPECT_EQ(Check(kMacColumn, kType, false, "").result, Result::Locked);
    EXPECT_EQ(Check("00-11-22-33-AA-00", kType, false, "").result, Result::BadRecord);
    EXPECT_EQ(Check(kMacColumn, 1, false, "").result, Result::BadRecord);
    bytes_[16] ^= 0x80;
    EXPECT_EQ(Check(kMacColumn, kType, false, "").result, Result::BadRecord);
    EXPECT_EQ(Check(kMacColumn, kType, true, "geheim").result, Result::BadRecord);
    bytes_[16] ^= 0x80;
    bytes_[4] = 0;
    FixChecksum();
    EXPECT_EQ(Check(kMacColumn, kType, true, "geheim").result, Result::BadRecord);
}

}  // namespace
}  // namespace lanvero
