// Every function that takes received bytes gets random datagrams of every length a
// receive can deliver, each in a heap buffer of exactly that length, so a read past
// the length is caught by the address sanitizer. The results must also say "not
// this reply" for everything but the exact length and header of the reply.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"

namespace lanvero {
namespace {

constexpr std::size_t kMaxDatagram = 32000;
constexpr std::array<uint8_t, 6> kMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint32_t kType = 0x01100200u;

// The length is tested first, so a null or short buffer is never read.
bool Header(const uint8_t* d, std::size_t n, uint8_t b1, uint8_t b2, uint8_t b3) {
    return n >= 4 && d[0] == 0 && d[1] == b1 && d[2] == b2 && d[3] == b3;
}

// Runs every decoder on one datagram; returns the number of wrong answers.
int FeedAll(const uint8_t* d, std::size_t n) {
    // The expected answers are worked out here from length and header alone, independently of the
    // decoders. Each kind of reply except the acknowledgement has two forms: one header begins
    // with three zeros, the other with 00 01 01.
    const bool search =
        (n == 30 && Header(d, n, 0, 0, 0xF7)) || (n == 12 && Header(d, n, 1, 1, 0xBB));
    const bool identity0 = n == 130 && Header(d, n, 0, 0, 0xD5);
    const bool identity1 = n == 10 && Header(d, n, 1, 1, 0xBC);
    const bool network =
        (n == 124 && Header(d, n, 0, 0, 0xF9)) || (n == 16 && Header(d, n, 1, 1, 0xBD));
    const bool config = n == 130 && (Header(d, n, 0, 0, 0xD6) || Header(d, n, 1, 1, 0xBE));
    // Only the last byte of an acknowledgement counts; the first three may be anything.
    const bool ack = n == 4 && d[3] == 0xFB;

    int wrong = 0;
    // Counts every wrong answer but reports only the first three per datagram, so a broken decoder
    // does not flood the log.
    auto expect = [&wrong, n](bool ok, const char* what) {
        if (!ok && ++wrong <= 3) ADD_FAILURE() << what << " at length " << n;
    };
    expect(DecodeSearchReply(d, n).has_value() == search, "search");
    expect(DecodeIdentityReply(d, n).has_value() == (identity0 || identity1), "identity");
    // A text longer than the reply must not read past it.
    const bool longOem = IdentityOemMatches(d, n, std::string(200, 'T'));
    // The 10-byte identity reply matches even a text of 200 characters, while the 130-byte one
    // cannot contain it. An empty text matches both.
    expect(longOem == identity1, "long OEM text");
    const bool noOem = IdentityOemMatches(d, n, "");
    expect(noOem == (identity0 || identity1), "empty OEM text");
    // The answer is ignored, as this call only has to stay within the buffer.
    IdentityOemMatches(d, n, "Tavrix GmbH");
    expect(DecodeNetworkReply(d, n).has_value() == network, "network");
    auto update = BuildNetworkUpdate(d, n, 0xFFFFFF00u, 0xC0A80101u);
    expect(update.has_value() == network, "network update");
    // An update built from the 124-byte reply keeps that length, while the 16-byte reply leads to
    // an update of 18 bytes.
    if (update) expect(update->bytes.size() == (n == 124 ? 124u : 18u), "update size");
    for (bool protection : {false, true}) {
        ConfigCheck c = CheckConfigReply(d, n, kMac, kType, protection, "pw");
        // Random bodies may fail for different reasons, so only recognition as a configuration
        // reply is judged here.
        expect((c.result != ConfigCheck::Result::NotThisReply) == config, "config");
    }
    expect(IsNetworkUpdateAck(d, n) == ack, "ack");
    return wrong;
}

// The last entry has arbitrary bytes before FB, which shows that the acknowledgement depends on
// the fourth byte alone.
const std::vector<std::vector<uint8_t>> kHeaders = {
    {0, 0, 0, 0xF7}, {0, 1, 1, 0xBB}, {0, 0, 0, 0xD5}, {0, 1, 1, 0xBC},          {0, 0, 0, 0xF9},
    {0, 1, 1, 0xBD}, {0, 0, 0, 0xD6}, {0, 1, 1, 0xBE}, {0x5A, 0xA5, 0x3C, 0xFB},
};

TEST(DecoderRobustness, NullAndEmpty) {
    EXPECT_EQ(FeedAll(nullptr, 0), 0);
    // A zero-sized array gives a pointer that is not null but must not be read, so a test for null
    // alone is not enough to pass.
    auto empty = std::make_unique<uint8_t[]>(0);
    EXPECT_EQ(FeedAll(empty.get(), 0), 0);
}

TEST(DecoderRobustness, EveryLengthRandomAndWithEveryHeader) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(20240611u);
    // Filled once and cut into slices, since fresh bytes for every length would take about 512
    // million draws. At twice the largest length, even the longest datagram has 32001 possible
    // starting places.
    std::vector<uint8_t> pool(2 * kMaxDatagram);
    for (auto& b : pool) b = static_cast<uint8_t>(rng());

    int wrong = 0;
    // Stops after ten wrong answers, as later lengths would mostly repeat the same failure.
    for (std::size_t n = 0; n <= kMaxDatagram && wrong < 10; ++n) {
        auto buf = std::make_unique<uint8_t[]>(n);
        std::size_t offset = rng() % (pool.size() - n + 1);
        std::copy(pool.begin() + static_cast<std::ptrdiff_t>(offset),
                  pool.begin() + static_cast<std::ptrdiff_t>(offset + n), buf.get());
        wrong += FeedAll(buf.get(), n);
        if (n < 4) continue;
        // The headers overwrite each other in place, so all nine are tried over the same random
        // body.
        for (const auto& header : kHeaders) {
            std::copy(header.begin(), header.end(), buf.get());
            wrong += FeedAll(buf.get(), n);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(DecoderRobustness, ReplyLengthsWithRandomBodies) {
    std::mt19937 rng(77u);
    int wrong = 0;
    // These are the lengths FeedAll knows. The header is drawn independently, so a right length
    // also meets the headers of other replies.
    for (std::size_t n : {4u, 10u, 12u, 16u, 30u, 124u, 130u}) {
        for (int round = 0; round < 2000 && wrong < 10; ++round) {
            auto buf = std::make_unique<uint8_t[]>(n);
            for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(rng());
            const auto& header = kHeaders[rng() % kHeaders.size()];
            std::copy(header.begin(), header.end(), buf.get());
            wrong += FeedAll(buf.get(), n);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(DecoderRobustness, ConfigRecordsThatPassTheFirstChecks) {
    // Random records made consistent up to the password check reach every branch.
    std::mt19937 rng(99u);
    const uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    int accepted = 0, locked = 0;
    for (int round = 0; round < 4000; ++round) {
        auto buf = std::make_unique<uint8_t[]>(kRecordSize);
        for (std::size_t i = 0; i < kRecordSize; ++i) buf[i] = static_cast<uint8_t>(rng());
        const uint8_t header[4] = {0x00, 0x00, 0x00, 0xD6};
        // The order matters: the digest covers marker, MAC and type, and the checksum covers the
        // digest, so the checksum comes last.
        ConfigRecord r(buf.get());
        r.SetHeader(header);
        r.SetMarker(1);
        r.SetMac(mac);
        r.SetTypeCode(kType);
        // Of every four rounds, one has no password, one has the right digest, and two keep random
        // digest bytes and should be locked.
        if (round % 4 == 0) r.SetDigest(0);
        if (round % 4 == 1) r.SetDigest(PasswordDigest(r.Bytes().data(), "pw"));
        r.SetChecksum(RecordChecksum(r.Bytes().data()));
        std::copy(r.Bytes().begin(), r.Bytes().end(), buf.get());

        ConfigCheck c = CheckConfigReply(buf.get(), kRecordSize, kMac, kType, true, "pw");
        // A random digest could happen to be 0, which means unprotected, so the value itself is
        // tested and not the round number.
        const bool opens = r.Digest() == 0 || round % 4 == 1;
        ASSERT_EQ(c.result, opens ? ConfigCheck::Result::Accepted : ConfigCheck::Result::Locked)
            << round;
        if (c.result == ConfigCheck::Result::Accepted) {
            ++accepted;
            // The body is random, so the record's own accessors supply the expected values.
            EXPECT_EQ(c.values.remoteIp, r.RemoteIp());
            EXPECT_EQ(c.values.mode, r.Mode());
        } else {
            ++locked;
        }
    }
    // Makes sure that both outcomes really occurred, as the loop alone would also pass with just
    // one of them.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(locked, 0);
}

}  // namespace
}  // namespace lanvero
