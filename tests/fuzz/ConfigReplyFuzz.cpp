// The configuration record check: a reply is only taken at its exact length and
// header; it is accepted only with marker 1, the row's MAC and type, a correct
// checksum and, when locked, the digest of the program's password; what it
// accepts reads back to the record's fields. The input can repair the checksum,
// the MAC, the type and the digest so that every later check is reached.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"

using namespace lanvero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const uint8_t repair = in.Byte();
    const bool protection = (repair & 0x10) != 0;
    const std::string password = in.Text(40);
    std::array<uint8_t, 6> mac{};
    for (auto& b : mac) b = in.Byte();
    uint32_t itemData = in.U32();
    std::vector<uint8_t> reply = in.Rest();

    if (reply.size() == kRecordSize) {
        ConfigRecord record(reply.data());
        if (repair & 0x01) std::copy(record.Mac(), record.Mac() + 6, mac.begin());
        if (repair & 0x02) itemData = record.TypeCode();
        if (repair & 0x04) record.SetMarker(1);
        if (repair & 0x08) {
            record.SetChecksum(0);
            record.SetDigest(0);
            record.SetDigest(PasswordDigest(record.Bytes().data(), password));
        }
        if (repair & 0x20) record.SetChecksum(RecordChecksum(record.Bytes().data()));
        std::copy(record.Bytes().begin(), record.Bytes().end(), reply.begin());
    }
    // Exactly as long as the datagram, so a read past it is caught.
    std::unique_ptr<uint8_t[]> datagram(new uint8_t[reply.size()]);
    std::copy(reply.begin(), reply.end(), datagram.get());
    const uint8_t* d = datagram.get();
    const std::size_t n = reply.size();

    const ConfigCheck check = CheckConfigReply(d, n, mac, itemData, protection, password);
    const bool header = n == kRecordSize && (std::memcmp(d, "\x00\x00\x00\xD6", 4) == 0 ||
                                             std::memcmp(d, "\x00\x01\x01\xBE", 4) == 0);
    FUZZ_CHECK((check.result == ConfigCheck::Result::NotThisReply) == !header);
    if (!header) return 0;

    const ConfigRecord record(d);
    const bool sound = record.Marker() == 1 && std::equal(mac.begin(), mac.end(), record.Mac()) &&
                       record.TypeCode() == itemData && record.Checksum() == RecordChecksum(d);
    const bool opens =
        record.Digest() == 0 || (protection && PasswordDigest(d, password) == record.Digest());
    switch (check.result) {
        case ConfigCheck::Result::NotThisReply:
            break;
        case ConfigCheck::Result::BadRecord:
            FUZZ_CHECK(!sound);
            break;
        case ConfigCheck::Result::Locked:
            FUZZ_CHECK(record.Marker() == 1 && record.TypeCode() == itemData &&
                       record.Checksum() == RecordChecksum(d));
            FUZZ_CHECK(!opens);
            break;
        case ConfigCheck::Result::Accepted:
            FUZZ_CHECK(record.Marker() == 1 && record.TypeCode() == itemData &&
                       record.Checksum() == RecordChecksum(d));
            FUZZ_CHECK(opens);
            FUZZ_CHECK(check.passwordMatched == (record.Digest() != 0));
            FUZZ_CHECK(check.values.mode == record.Mode());
            FUZZ_CHECK(check.values.port == record.Port());
            FUZZ_CHECK(check.values.remoteIp == record.RemoteIp());
            FUZZ_CHECK(check.values.allowedMask.has_value() == (record.Mode() != 1));
            if (check.values.allowedMask)
                FUZZ_CHECK(*check.values.allowedMask == record.AllowedMask());
            FUZZ_CHECK(check.values.baud == record.Baud());
            FUZZ_CHECK(check.values.dataBits == record.DataBits());
            FUZZ_CHECK(check.values.stopBits == record.StopBits());
            FUZZ_CHECK(check.values.parity == record.Parity());
            FUZZ_CHECK(check.values.flow == record.Flow());
            // The same reply without protection opens only when it carries no digest.
            FUZZ_CHECK((CheckConfigReply(d, n, mac, itemData, false, password).result ==
                        ConfigCheck::Result::Accepted) == (record.Digest() == 0));
            break;
    }
    if (sound) {
        FUZZ_CHECK(check.result ==
                   (opens ? ConfigCheck::Result::Accepted : ConfigCheck::Result::Locked));
    }
    return 0;
}
