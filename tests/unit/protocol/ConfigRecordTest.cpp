#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "protocol/ConfigRecord.h"

namespace lanvero {
namespace {

std::array<uint8_t, kRecordSize> RandomRecord(uint32_t seed) {
    std::mt19937 rng(seed);
    std::array<uint8_t, kRecordSize> r{};
    for (auto& b : r) b = static_cast<uint8_t>(rng());
    return r;
}

TEST(RecordChecksum, IgnoresHeaderAndItsOwnByte) {
    std::array<uint8_t, kRecordSize> r{};
    r[4] = 1;
    r[16] = 0x55;
    EXPECT_EQ(RecordChecksum(r.data()), 1);
    r[0] = r[1] = r[2] = r[3] = 0xEE;  // header is not covered
    EXPECT_EQ(RecordChecksum(r.data()), 1);
    r[129] = 0xFF;  // last byte is covered, the sum wraps at 256
    EXPECT_EQ(RecordChecksum(r.data()), 0);
    r[27] = 0x10;  // the digest field is covered
    EXPECT_EQ(RecordChecksum(r.data()), 0x10);
}

TEST(PasswordDigest, SameForReadRecordAndWriteTelegram) {
    // A read reply and a write telegram differ in the header's last two bytes,
    // the checksum and the digest field; the digest must not see any of them.
    auto read = RandomRecord(1);
    read[0] = 0x00;
    read[1] = 0x01;
    read[2] = 0x01;
    read[3] = 0xBE;
    auto write = read;
    write[0] = 0x00;
    write[1] = 0x00;
    write[2] = 0x00;
    write[3] = 0xC6;
    write[16] ^= 0x5A;
    for (std::size_t i = 27; i <= 30; ++i) write[i] ^= 0xA5;
    EXPECT_EQ(PasswordDigest(read.data(), "pw"), PasswordDigest(write.data(), "pw"));
    EXPECT_EQ(PasswordDigest(read.data(), ""), PasswordDigest(write.data(), ""));
}

TEST(PasswordDigest, EveryOtherRecordByteCounts) {
    const auto base = RandomRecord(2);
    const uint32_t digest = PasswordDigest(base.data(), "");
    for (std::size_t i = 4; i < kRecordSize; ++i) {
        if (i == 16 || (i >= 27 && i <= 30)) continue;
        auto changed = base;
        changed[i] ^= 0x01;
        EXPECT_NE(PasswordDigest(changed.data(), ""), digest) << "offset " << i;
    }
}

TEST(PasswordDigest, PasswordIsLaidOverOffset71) {
    auto withText = RandomRecord(3);
    auto plain = withText;
    const std::string pw = "secret";
    std::copy(pw.begin(), pw.end(), withText.begin() + 71);
    // The password takes the place of the record's bytes, the rest stays.
    EXPECT_EQ(PasswordDigest(withText.data(), ""), PasswordDigest(plain.data(), pw));
    EXPECT_NE(PasswordDigest(plain.data(), ""), PasswordDigest(plain.data(), pw));
    EXPECT_NE(PasswordDigest(plain.data(), "secreT"), PasswordDigest(plain.data(), pw));
}

TEST(PasswordDigest, OnlyTheFirst32PasswordBytesCount) {
    const auto r = RandomRecord(4);
    const std::string p32(32, 'k');
    EXPECT_EQ(PasswordDigest(r.data(), p32), PasswordDigest(r.data(), p32 + "tail"));
    EXPECT_NE(PasswordDigest(r.data(), p32.substr(0, 31) + "x"), PasswordDigest(r.data(), p32));
}

TEST(PasswordDigest, ConstantsArePinned) {
    // Gateways locked by earlier builds must still open: the digest of fixed
    // records may never change.
    std::array<uint8_t, kRecordSize> zero{};
    EXPECT_EQ(PasswordDigest(zero.data(), ""), 0x81E5BF66u);
    EXPECT_EQ(PasswordDigest(zero.data(), "secret"), 0xB426D24Fu);
    std::array<uint8_t, kRecordSize> ones;
    ones.fill(0xFF);
    EXPECT_EQ(PasswordDigest(ones.data(), "Lanvero"), 0x3ADE1CE8u);
}

TEST(PasswordDigest, TracesTheGivenRecordOnly) {
    std::vector<std::vector<uint8_t>> traced;
    SetRecordTraceHook([&](const uint8_t* r) { traced.emplace_back(r, r + kRecordSize); });
    const auto r = RandomRecord(5);
    PasswordDigest(r.data(), "topsecret");
    SetRecordTraceHook({});
    PasswordDigest(r.data(), "topsecret");  // hook removed: nothing more
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0], std::vector<uint8_t>(r.begin(), r.end()));
}

}  // namespace
}  // namespace lanvero
