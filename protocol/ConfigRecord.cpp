#include "protocol/ConfigRecord.h"

#include <mutex>

namespace lanvero {

namespace {

// Password digest constants. Reading and writing must use the same set, and every
// gateway that was locked with them only opens with them again: never change them.
// The weights are odd, so a change of any single word always changes the digest.
constexpr uint16_t kDigestHeaderFill = 0x7130;      // in place of record bytes 2-3
constexpr uint8_t kDigestChecksumFill = 0x24;       // in place of record byte 16
constexpr uint32_t kDigestFieldFill = 0x5E1D5076u;  // in place of record bytes 27-30
constexpr std::array<uint32_t, 64> kDigestWeights = {
    0x2213BC0F, 0x2DECF483, 0xBCCDCA2F, 0x15283C83, 0x8B9B84B9, 0x041B9831, 0x2E1A0FF5, 0xEBECAD15,
    0x0CF9A4F9, 0x1321BF81, 0x22E0DB9B, 0xE422792B, 0x6496FEF1, 0xD3524539, 0x5A9D8667, 0x1A635BC9,
    0x714F33BD, 0xCE309517, 0xE8FB02A9, 0x344A67B1, 0xE63FDB95, 0x054EBE61, 0x9D7976BB, 0xECB5EE63,
    0x79CA06EB, 0x7C2DAD89, 0x16960241, 0x262B8C5F, 0x72E977FB, 0x82005565, 0x8BCD5D05, 0x90A25643,
    0x644D8CFB, 0xF7541021, 0x13DC6841, 0x95C8C94B, 0xE3A58D77, 0x4A7D68D9, 0xD54BABCF, 0x684EEB7F,
    0x396C329B, 0x93B9CF15, 0x3306AC4B, 0x3B8D1A95, 0xCDB94B2F, 0xD2AE9685, 0x3B7828B9, 0x902645D9,
    0x5CAB9123, 0xC0BF80FD, 0x05FEDEB1, 0x89273279, 0x4FDB0123, 0x3424C549, 0xC7CDC419, 0xBDF505A5,
    0x179CE92D, 0x4E575A99, 0xDC6BC4F1, 0x83EDA921, 0x63F10315, 0x07085865, 0x13F7AF53, 0x870FBBBF,
};

// The scratch block starts at record offset 2.
constexpr std::size_t kScratchBase = 2;
constexpr std::size_t kScratchSize = kRecordSize - kScratchBase;
static_assert(kScratchSize == 2 * kDigestWeights.size());

std::mutex& TraceMutex() {
    static std::mutex m;
    return m;
}
RecordTraceHook& TraceHook() {
    static RecordTraceHook hook;
    return hook;
}

}  // namespace

uint8_t RecordChecksum(const uint8_t* record130) {
    unsigned sum = 0;
    for (std::size_t i = 4; i < kRecordSize; ++i) {
        if (i != rec::kChecksum) sum += record130[i];
    }
    return static_cast<uint8_t>(sum & 0xFFu);
}

void SetRecordTraceHook(RecordTraceHook hook) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    TraceHook() = std::move(hook);
}

uint32_t PasswordDigest(const uint8_t* record130, std::string_view password) {
    RecordTraceHook hook;
    {
        std::lock_guard<std::mutex> lock(TraceMutex());
        hook = TraceHook();
    }
    // Only the record as given is traced; the scratch copy holds the password.
    if (hook) hook(record130);

    std::array<uint8_t, kScratchSize> scratch{};
    std::copy(record130 + kScratchBase, record130 + kRecordSize, scratch.begin());
    auto at = [&](std::size_t recordOffset) -> uint8_t& {
        return scratch[recordOffset - kScratchBase];
    };

    at(2) = static_cast<uint8_t>(kDigestHeaderFill & 0xFF);
    at(3) = static_cast<uint8_t>(kDigestHeaderFill >> 8);
    at(rec::kChecksum) = kDigestChecksumFill;
    for (std::size_t i = 0; i < 4; ++i)
        at(rec::kDigest + i) = static_cast<uint8_t>(kDigestFieldFill >> (8 * i));

    std::size_t laid = std::min(password.size(), rec::kPasswordMax);
    for (std::size_t i = 0; i < laid; ++i)
        at(rec::kPasswordArea + i) = static_cast<uint8_t>(password[i]);

    uint32_t digest = 0;
    for (std::size_t w = 0; w < kDigestWeights.size(); ++w) {
        uint32_t word = static_cast<uint32_t>(scratch[2 * w]) |
                        (static_cast<uint32_t>(scratch[2 * w + 1]) << 8);
        digest += word * kDigestWeights[w];
    }
    // The scratch copy held the password; do not leave it on the stack.
    volatile uint8_t* wipe = scratch.data();
    for (std::size_t i = 0; i < scratch.size(); ++i) wipe[i] = 0;
    return digest;
}

}  // namespace lanvero
