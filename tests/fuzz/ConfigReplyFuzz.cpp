// The configuration record check: a reply is only taken at its exact length and
// header; it is accepted only with marker 1, the row's MAC and type, a correct
// checksum and, when locked, the digest of the program's password; what it
// accepts reads back to the record's fields. The input can repair the checksum,
// the MAC, the type and the digest so that every later check is reached.
#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"

using namespace lanvero;

namespace {

std::string MacColumn(const uint8_t* mac) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const uint8_t repair = in.Byte();
    const bool protection = (repair & 0x10) != 0;
    const std::string password = in.Text(40);
    std::string macColumn = in.Text(40);
    uint32_t itemData = in.U32();
    std::vector<uint8_t> reply = in.Rest();

    if (reply.size() == kRecordSize) {
        ConfigRecord record(reply.data());
        if (repair & 0x01) macColumn = MacColumn(record.Mac());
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

    const ConfigCheck check = CheckConfigReply(d, n, macColumn, itemData, protection, password);
    const bool header = n == kRecordSize && (std::memcmp(d, "\x00\x00\x00\xD6", 4) == 0 ||
                                             std::memcmp(d, "\x00\x01\x01\xBE", 4) == 0);
    FUZZ_CHECK((check.result == ConfigCheck::Result::NotThisReply) == !header);
    if (!header) return 0;

    const ConfigRecord record(d);
    const bool sound = record.Marker() == 1 &&
                       NormaliseMac(macColumn) == NormaliseMac(MacColumn(record.Mac())) &&
                       record.TypeCode() == itemData && record.Checksum() == RecordChecksum(d);
    const bool opens =
        record.Digest() == 0 || (protection && PasswordDigest(d, password) == record.Digest());
    switch (check.result) {
        case ConfigCheck::Result::NotThisReply:
            break;
        case ConfigCheck::Result::BadRecord:
            FUZZ_CHECK(check.icon == RowIcon::BadRecord);
            FUZZ_CHECK(!sound);
            break;
        case ConfigCheck::Result::Locked:
            FUZZ_CHECK(check.icon == RowIcon::Locked);
            FUZZ_CHECK(record.Marker() == 1 && record.TypeCode() == itemData &&
                       record.Checksum() == RecordChecksum(d));
            FUZZ_CHECK(!opens);
            break;
        case ConfigCheck::Result::Accepted:
            FUZZ_CHECK(record.Marker() == 1 && record.TypeCode() == itemData &&
                       record.Checksum() == RecordChecksum(d));
            FUZZ_CHECK(opens);
            FUZZ_CHECK(check.icon == (record.Digest() != 0
                                          ? std::optional<RowIcon>(RowIcon::Unlocked)
                                          : std::optional<RowIcon>()));
            FUZZ_CHECK(check.modeIndex == std::min<int>(record.Mode(), 3));
            FUZZ_CHECK(LeadingInt(check.port) == record.Port());
            FUZZ_CHECK(ParseDottedIPv4(check.remoteIp) == record.RemoteIp());
            FUZZ_CHECK(check.allowedMask.has_value() == (check.modeIndex != 1));
            if (check.allowedMask)
                FUZZ_CHECK(ParseDottedIPv4(*check.allowedMask) == record.AllowedMask());
            FUZZ_CHECK(LeadingInt(check.baud) == record.Baud());
            FUZZ_CHECK(LeadingInt(check.dataBits) == record.DataBits());
            FUZZ_CHECK(LeadingInt(check.stopBits) == record.StopBits());
            FUZZ_CHECK(LeadingInt(check.parity) == record.Parity());
            FUZZ_CHECK(LeadingInt(check.flow) == record.Flow());
            // The same reply without protection opens only when it carries no digest.
            FUZZ_CHECK((CheckConfigReply(d, n, macColumn, itemData, false, password).result ==
                        ConfigCheck::Result::Accepted) == (record.Digest() == 0));
            break;
    }
    if (sound) {
        FUZZ_CHECK(check.result ==
                   (opens ? ConfigCheck::Result::Accepted : ConfigCheck::Result::Locked));
    }
    return 0;
}
