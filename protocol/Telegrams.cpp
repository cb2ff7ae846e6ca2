#include "Telegrams.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "AddressText.h"
#include "ByteOrder.h"

namespace lanvero {

namespace {

bool HasHeader(const uint8_t* data, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return data[0] == b0 && data[1] == b1 && data[2] == b2 && data[3] == b3;
}

std::string Decimal(long long v) { return std::to_string(v); }

bool IsFamily0IdentityReply(const uint8_t* data, std::size_t length) {
    return data != nullptr && length == 130 && HasHeader(data, 0x00, 0x00, 0x00, 0xD5);
}
bool IsFamily1IdentityReply(const uint8_t* data, std::size_t length) {
    return data != nullptr && length == 10 && HasHeader(data, 0x00, 0x01, 0x01, 0xBC);
}

// Six bytes from two hex digits each; false at a pair that is missing or not hex.
bool ReadMacPairs(std::string_view text, std::array<uint8_t, 6>& mac) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < 6; ++i) {
        if (2 * i + 1 >= text.size()) return false;
        int hi = digit(text[2 * i]);
        int lo = digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        mac[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

}  // namespace

uint16_t FamilyPort(int family) { return family == 1 ? kPortFamily1 : kPortFamily0; }

int FamilyFromColumn(std::string_view column14) { return LeadingInt(column14) == 1 ? 1 : 0; }

std::array<uint8_t, 4> RequestHeader(Request request, int family) {
    if (family == 1) {
        switch (request) {
            case Request::Search:
                return {0x00, 0x01, 0x00, 0xBB};
            case Request::Identity:
                return {0x00, 0x01, 0x00, 0xBC};
            case Request::Network:
                return {0x00, 0x01, 0x00, 0xBD};
            case Request::Config:
                return {0x00, 0x01, 0x00, 0xBE};
        }
    }
    switch (request) {
        case Request::Search:
            return {0x00, 0x00, 0x00, 0xF6};
        case Request::Identity:
            return {0x00, 0x00, 0x00, 0xE5};
        case Request::Network:
            return {0x00, 0x00, 0x00, 0xF8};
        case Request::Config:
            return {0x00, 0x00, 0x00, 0xE6};
    }
    return {0x00, 0x00, 0x00, 0xF6};
}

std::string SearchReply::MacText() const {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return buf;
}

std::string SearchReply::FirmwareText() const {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%X.%X", firmwareMajor, firmwareMinor);
    return buf;
}

std::optional<SearchReply> DecodeSearchReply(const uint8_t* data, std::size_t length) {
    if (data == nullptr) return std::nullopt;
    SearchReply reply;
    if (length == 30 && HasHeader(data, 0x00, 0x00, 0x00, 0xF7)) {
        reply.family = 0;
        reply.firmwareMinor = data[6];
        reply.firmwareMajor = data[7];
        std::copy(data + 24, data + 30, reply.mac.begin());
        return reply;
    }
    if (length == 12 && HasHeader(data, 0x00, 0x01, 0x01, 0xBB)) {
        reply.family = 1;
        std::copy(data + 4, data + 10, reply.mac.begin());
        reply.firmwareMajor = data[10];
        reply.firmwareMinor = data[11];
        return reply;
    }
    return std::nullopt;
}

std::optional<IdentityReply> DecodeIdentityReply(const uint8_t* data, std::size_t length) {
    if (IsFamily0IdentityReply(data, length)) return IdentityReply{0, ReadLe32(data + 4)};
    if (IsFamily1IdentityReply(data, length)) return IdentityReply{1, ReadBe32(data + 4)};
    return std::nullopt;
}

bool IdentityOemMatches(const uint8_t* data, std::size_t length, std::string_view oemText) {
    if (IsFamily1IdentityReply(data, length)) return true;
    if (!IsFamily0IdentityReply(data, length)) return false;
    if (oemText.size() > length - 8) return false;
    for (std::size_t i = 0; i < oemText.size(); ++i) {
        if (data[8 + i] != static_cast<uint8_t>(oemText[i])) return false;
    }
    return true;
}

std::optional<NetworkReply> DecodeNetworkReply(const uint8_t* data, std::size_t length) {
    if (data == nullptr) return std::nullopt;
    NetworkReply reply;
    if (length == 124 && HasHeader(data, 0x00, 0x00, 0x00, 0xF9)) {
        reply.family = 0;
        reply.dhcp = ReadLe32(data + 4) == 0;
        reply.hostBits = reply.dhcp ? 0 : data[10];
        std::copy(data + 16, data + 20, reply.gateway.begin());
        return reply;
    }
    if (length == 16 && HasHeader(data, 0x00, 0x01, 0x01, 0xBD)) {
        reply.family = 1;
        reply.hostBits = MaskToHostBits(ReadBe32(data + 8));
        std::copy(data + 12, data + 16, reply.gateway.begin());
        return reply;
    }
    return std::nullopt;
}

std::string NetworkAddressText(const NetworkReply& reply, std::string_view sourceAddress) {
    std::string text(sourceAddress);
    if (reply.family == 0 && reply.dhcp) text += " (DHCP)";
    return text;
}

std::string NetworkSubnetText(const NetworkReply& reply) {
    std::string text = "Host-Bits: " + Decimal(reply.hostBits);
    const auto& gw = reply.gateway;
    if (gw[0] != 0 || gw[1] != 0 || gw[2] != 0 || gw[3] != 0)
        text += " / GW: " + FormatDottedBytes(gw.data());
    return text;
}

ConfigCheck CheckConfigReply(const uint8_t* data, std::size_t length, std::string_view macColumn,
                             uint32_t itemData, bool passwordProtection,
                             std::string_view password) {
    ConfigCheck check;
    if (data == nullptr || length != kRecordSize) return check;
    if (!HasHeader(data, 0x00, 0x00, 0x00, 0xD6) && !HasHeader(data, 0x00, 0x01, 0x01, 0xBE))
        return check;

    const ConfigRecord record(data);
    auto reject = [&check](ConfigCheck::Result result, RowIcon icon) {
        check.result = result;
        check.icon = icon;
        return check;
    };

    if (record.Marker() != 1) return reject(ConfigCheck::Result::BadRecord, RowIcon::BadRecord);

    std::array<uint8_t, 6> mac{};
    if (!ReadMacPairs(StripMacSeparators(macColumn), mac) ||
        !std::equal(mac.begin(), mac.end(), record.Mac())) {
        return reject(ConfigCheck::Result::BadRecord, RowIcon::BadRecord);
    }

    if (record.TypeCode() != itemData)
        return reject(ConfigCheck::Result::BadRecord, RowIcon::BadRecord);

    if (record.Checksum() != RecordChecksum(data))
        return reject(ConfigCheck::Result::BadRecord, RowIcon::BadRecord);

    if (record.Digest() != 0) {
        if (!passwordProtection || PasswordDigest(data, password) != record.Digest()) {
            return reject(ConfigCheck::Result::Locked, RowIcon::Locked);
        }
        check.icon = RowIcon::Unlocked;
    }

    check.result = ConfigCheck::Result::Accepted;
    check.modeIndex = record.Mode() > 3 ? 3 : record.Mode();
    check.port = Decimal(record.Port());
    check.remoteIp = FormatDotted(record.RemoteIp());
    if (check.modeIndex != 1) check.allowedMask = FormatDotted(record.AllowedMask());
    check.baud = Decimal(record.Baud());
    check.dataBits = Decimal(record.DataBits());
    check.stopBits = Decimal(record.StopBits());
    check.parity = Decimal(record.Parity());
    check.flow = Decimal(record.Flow());
    return check;
}

std::vector<uint8_t> BuildIpSetup(int family, uint32_t newAddress, uint16_t macTail) {
    const uint8_t fifth = static_cast<uint8_t>(macTail >> 8);
    const uint8_t sixth = static_cast<uint8_t>(macTail & 0xFF);
    if (family == 1) {
        std::vector<uint8_t> t(10, 0);
        t[0] = 0x00;
        t[1] = 0x01;
        t[2] = 0x00;
        t[3] = 0xCD;
        t[4] = fifth;
        t[5] = sixth;
        WriteBe32(&t[6], newAddress);
        return t;
    }
    std::vector<uint8_t> t(20, 0);
    t[3] = 0xFC;
    constexpr char kTag[] = "IP-SETUP";
    std::copy(kTag, kTag + 8, t.begin() + 4);
    t[14] = fifth;
    t[15] = sixth;
    WriteBe32(&t[16], newAddress);
    return t;
}

uint16_t MacTailFromText(std::string_view normalisedMac) {
    std::string_view tail =
        normalisedMac.size() > 4 ? normalisedMac.substr(normalisedMac.size() - 4) : normalisedMac;
    return static_cast<uint16_t>(LeadingHex(tail) & 0xFFFFu);
}

int HostBitsOfMask(uint32_t mask) {
    if (mask == 0) return 0;
    int bits = 0;
    while (bits < 32 && (mask & (uint32_t{1} << bits)) == 0) ++bits;
    return bits;
}

std::optional<NetworkUpdate> BuildNetworkUpdate(const uint8_t* reply, std::size_t length,
                                                uint32_t mask, uint32_t defaultGateway) {
    if (reply == nullptr) return std::nullopt;
    NetworkUpdate update;
    if (length == 124 && HasHeader(reply, 0x00, 0x00, 0x00, 0xF9)) {
        // Everything else, the DHCP address setting included, goes back as received.
        update.bytes.assign(reply, reply + 124);
        update.bytes[3] = 0xFA;
        update.bytes[10] = static_cast<uint8_t>(HostBitsOfMask(mask));
        WriteBe32(&update.bytes[16], defaultGateway);
        update.port = kPortFamily0;
        return update;
    }
    if (length == 16 && HasHeader(reply, 0x00, 0x01, 0x01, 0xBD)) {
        // The update is two bytes longer than the reply: mask and gateway move to 10 and 14.
        update.bytes.assign(reply, reply + 16);
        update.bytes.resize(18, 0);
        update.bytes[2] = 0x00;
        update.bytes[3] = 0xCD;
        WriteBe32(&update.bytes[10], mask);
        WriteBe32(&update.bytes[14], defaultGateway);
        update.port = kPortFamily1;
        return update;
    }
    return std::nullopt;
}

bool IsNetworkUpdateAck(const uint8_t* data, std::size_t length) {
    return data != nullptr && length == 4 && data[3] == 0xFB;
}

std::array<uint8_t, kRecordSize> BuildOemWrite(int family, uint32_t typeCode,
                                               std::string_view oemText) {
    std::array<uint8_t, kRecordSize> t{};
    if (family == 1) {
        t[1] = 0x01;
        t[3] = 0xCC;
    } else {
        t[3] = 0xC5;
    }
    WriteLe32(&t[4], typeCode);
    // The text and its terminating zero must fit the 122 bytes from offset 8.
    std::size_t n = std::min<std::size_t>(oemText.size(), kRecordSize - 8 - 1);
    std::copy(oemText.begin(), oemText.begin() + static_cast<std::ptrdiff_t>(n), t.begin() + 8);
    return t;
}

std::string OemTypeEntryText(uint32_t typeCode, std::string_view typeName) {
    char buf[16];
    std::snprintf(
        buf, sizeof buf, "%02x %02x %02x %02x", static_cast<unsigned>((typeCode >> 24) & 0xFF),
        static_cast<unsigned>((typeCode >> 16) & 0xFF),
        static_cast<unsigned>((typeCode >> 8) & 0xFF), static_cast<unsigned>(typeCode & 0xFF));
    std::string text(buf);
    text += " (";
    text += typeName;
    text += ")";
    return text;
}

uint32_t TypeCodeFromOemEntry(std::string_view entryText) {
    return LeadingHex(RemoveBlanks(entryText));
}

RandomByteSource TimeSeededRandom() {
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<uint32_t>(static_cast<uint64_t>(now)),
                       static_cast<uint32_t>(static_cast<uint64_t>(now) >> 32)};
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine]() { return static_cast<uint8_t>((*engine)() % 256u); };
}

std::array<uint8_t, kRecordSize> BuildConfigWrite(int family, std::string_view macText,
                                                  uint32_t typeCode, const ConfigFormValues& form,
                                                  bool passwordProtection,
                                                  std::string_view password,
                                                  const RandomByteSource& random) {
    ConfigRecord record;
    auto& bytes = record.Bytes();
    // Filler first: every byte the fields below leave alone stays random.
    if (random) {
        for (auto& b : bytes) b = random();
    }

    if (family == 1) {
        const uint8_t header[4] = {0x00, 0x01, 0x00, 0xCE};
        record.SetHeader(header);
    } else {
        const uint8_t header[4] = {0x00, 0x00, 0x00, 0xC6};
        record.SetHeader(header);
    }

    // A combo box without a selection reports -1, which is stored as 0xFF.
    record.SetMarker(1);
    record.SetMode(static_cast<uint8_t>(form.modeIndex));
    record.SetPort(static_cast<uint16_t>(static_cast<uint32_t>(LeadingInt(form.port)) & 0xFFFFu));
    record.SetRemoteIp(ParseDottedIPv4(form.remoteIp));
    if (form.modeIndex != 1) record.SetAllowedMask(ParseDottedIPv4(form.allowedMask));
    record.SetBaud(LeadingInt(form.baud));
    record.SetDataBits(
        static_cast<uint8_t>(static_cast<uint32_t>(LeadingInt(form.dataBits)) & 0xFFu));
    record.SetStopBits(
        static_cast<uint8_t>(static_cast<uint32_t>(LeadingInt(form.stopBits)) & 0xFFu));
    record.SetParity(static_cast<uint8_t>(form.parityIndex));
    record.SetFlow(static_cast<uint8_t>(form.flowIndex));

    uint8_t mac[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        std::size_t at = 2 * i;
        std::string_view pair = at < macText.size() ? macText.substr(at, 2) : std::string_view{};
        mac[i] = static_cast<uint8_t>(LeadingHex(pair) & 0xFFu);
    }
    record.SetMac(mac);
    record.SetTypeCode(typeCode);
    record.SetChecksum(0);
    record.SetDigest(0);

    // Digest with checksum 0 in place; the checksum then covers the digest.
    if (passwordProtection) record.SetDigest(PasswordDigest(bytes.data(), password));
    record.SetChecksum(RecordChecksum(bytes.data()));
    return bytes;
}

}  // namespace lanvero
