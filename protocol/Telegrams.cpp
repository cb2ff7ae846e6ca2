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

bool IsFamily0IdentityReply(const uint8_t* data, std::size_t length) {
    return data != nullptr && length == 130 && HasHeader(data, 0x00, 0x00, 0x00, 0xD5);
}
bool IsFamily1IdentityReply(const uint8_t* data, std::size_t length) {
    return data != nullptr && length == 10 && HasHeader(data, 0x00, 0x01, 0x01, 0xBC);
}

}  // namespace

uint16_t FamilyPort(int family) { return family == 1 ? kPortFamily1 : kPortFamily0; }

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
        reply.storedHostBits = data[10];
        std::copy(data + 16, data + 20, reply.gateway.begin());
        return reply;
    }
    if (length == 16 && HasHeader(data, 0x00, 0x01, 0x01, 0xBD)) {
        reply.family = 1;
        reply.hostBits = MaskToHostBits(ReadBe32(data + 8));
        reply.storedHostBits = reply.hostBits;
        std::copy(data + 12, data + 16, reply.gateway.begin());
        return reply;
    }
    return std::nullopt;
}

ConfigCheck CheckConfigReply(const uint8_t* data, std::size_t length,
                             const std::array<uint8_t, 6>& mac, uint32_t typeCode,
                             bool passwordProtection, std::string_view password) {
    ConfigCheck check;
    if (data == nullptr || length != kRecordSize) return check;
    if (!HasHeader(data, 0x00, 0x00, 0x00, 0xD6) && !HasHeader(data, 0x00, 0x01, 0x01, 0xBE))
        return check;

    const ConfigRecord record(data);
    check.result = ConfigCheck::Result::BadRecord;
    if (record.Marker() != 1) return check;
    if (!std::equal(mac.begin(), mac.end(), record.Mac())) return check;
    if (record.TypeCode() != typeCode) return check;
    if (record.Checksum() != RecordChecksum(data)) return check;

    if (record.Digest() != 0) {
        if (!passwordProtection || PasswordDigest(data, password) != record.Digest()) {
            check.result = ConfigCheck::Result::Locked;
            return check;
        }
        check.passwordMatched = true;
    }

    check.result = ConfigCheck::Result::Accepted;
    ConfigValues& v = check.values;
    v.mode = record.Mode();
    v.port = record.Port();
    v.remoteIp = record.RemoteIp();
    if (v.mode != kRecordModeTcpClient) {
        v.allowedMask = record.AllowedMask();
    } else {
        check.hiddenMask = record.AllowedMask();
    }
    v.baud = record.Baud();
    v.dataBits = record.DataBits();
    v.stopBits = record.StopBits();
    v.parity = record.Parity();
    v.flow = record.Flow();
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

RandomByteSource TimeSeededRandom() {
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<uint32_t>(static_cast<uint64_t>(now)),
                       static_cast<uint32_t>(static_cast<uint64_t>(now) >> 32)};
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine]() { return static_cast<uint8_t>((*engine)() % 256u); };
}

std::array<uint8_t, kRecordSize> BuildConfigWrite(int family, const std::array<uint8_t, 6>& mac,
                                                  uint32_t typeCode, const ConfigValues& values,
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

    record.SetMarker(1);
    record.SetMode(values.mode);
    record.SetPort(values.port);
    record.SetRemoteIp(values.remoteIp);
    if (values.allowedMask) record.SetAllowedMask(*values.allowedMask);
    record.SetBaud(values.baud);
    record.SetDataBits(values.dataBits);
    record.SetStopBits(values.stopBits);
    record.SetParity(values.parity);
    record.SetFlow(values.flow);
    record.SetMac(mac.data());
    record.SetTypeCode(typeCode);
    record.SetChecksum(0);
    record.SetDigest(0);

    // Digest with checksum 0 in place; the checksum then covers the digest.
    if (passwordProtection) record.SetDigest(PasswordDigest(bytes.data(), password));
    record.SetChecksum(RecordChecksum(bytes.data()));
    return bytes;
}

}  // namespace lanvero
