#include "protocol/Telegrams.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "protocol/AddressText.h"
#include "protocol/ByteOrder.h"

namespace lanvero {

namespace {

bool HasHeader(const uint8_t* data, const std::array<uint8_t, 4>& header) {
    return data[0] == header[0] && data[1] == header[1] && data[2] == header[2] &&
           data[3] == header[3];
}

// Exactly the reply of one family: its length and its four header bytes.
bool IsReply(const uint8_t* data, std::size_t length, const FamilyRow& family,
             FamilyReply FamilyRow::*reply) {
    const FamilyReply& r = family.*reply;
    return data != nullptr && length == r.length && HasHeader(data, ReplyHeaderOf(family, r.code));
}

// The family whose reply this is, or nullptr.
const FamilyRow* ReplyFamily(const uint8_t* data, std::size_t length,
                             FamilyReply FamilyRow::*reply) {
    for (const FamilyRow& family : kFamilyTable) {
        if (IsReply(data, length, family, reply)) return &family;
    }
    return nullptr;
}

}  // namespace

uint16_t FamilyPort(int family) { return FamilyTraitsOf(family).port; }

std::array<uint8_t, 4> RequestHeader(Request request, int family) {
    const FamilyRow& f = FamilyTraitsOf(family);
    switch (request) {
        case Request::Search:
            return RequestHeaderOf(f, f.search);
        case Request::Identity:
            return RequestHeaderOf(f, f.identity);
        case Request::Network:
            return RequestHeaderOf(f, f.network);
        case Request::Config:
            return RequestHeaderOf(f, f.config);
    }
    return RequestHeaderOf(f, f.search);
}

std::optional<SearchReply> DecodeSearchReply(const uint8_t* data, std::size_t length) {
    const FamilyRow* f = ReplyFamily(data, length, &FamilyRow::searchReply);
    if (f == nullptr) return std::nullopt;
    SearchReply reply;
    reply.family = f->number;
    std::copy(data + f->searchMacAt, data + f->searchMacAt + 6, reply.mac.begin());
    reply.firmwareMajor = data[f->firmwareMajorAt];
    reply.firmwareMinor = data[f->firmwareMinorAt];
    return reply;
}

std::optional<IdentityReply> DecodeIdentityReply(const uint8_t* data, std::size_t length) {
    const FamilyRow* f = ReplyFamily(data, length, &FamilyRow::identityReply);
    if (f == nullptr) return std::nullopt;
    return IdentityReply{f->number, f->typeLittleEndian ? ReadLe32(data + 4) : ReadBe32(data + 4)};
}

bool IdentityOemMatches(const uint8_t* data, std::size_t length, std::string_view oemText) {
    const FamilyRow* f = ReplyFamily(data, length, &FamilyRow::identityReply);
    if (f == nullptr) return false;
    if (!f->identityCarriesOemText) return true;
    if (oemText.size() > length - 8) return false;
    for (std::size_t i = 0; i < oemText.size(); ++i) {
        if (data[8 + i] != static_cast<uint8_t>(oemText[i])) return false;
    }
    return true;
}

std::optional<NetworkReply> DecodeNetworkReply(const uint8_t* data, std::size_t length) {
    const FamilyRow* f = ReplyFamily(data, length, &FamilyRow::networkReply);
    if (f == nullptr) return std::nullopt;
    NetworkReply reply;
    reply.family = f->number;
    if (f->reportsDhcp) {
        reply.dhcp = ReadLe32(data + 4) == 0;
        reply.hostBits = reply.dhcp ? 0 : data[10];
        reply.storedHostBits = data[10];
    } else {
        reply.hostBits = MaskToHostBits(ReadBe32(data + 8));
        reply.storedHostBits = reply.hostBits;
    }
    std::copy(data + f->networkGatewayAt, data + f->networkGatewayAt + 4, reply.gateway.begin());
    return reply;
}

ConfigCheck CheckConfigReply(const uint8_t* data, std::size_t length,
                             const std::array<uint8_t, 6>& mac, uint32_t typeCode,
                             bool passwordProtection, std::string_view password) {
    ConfigCheck check;
    if (length != kRecordSize || !ReplyFamily(data, length, &FamilyRow::configReply)) return check;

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
    const FamilyRow& f = FamilyTraitsOf(family);
    std::vector<uint8_t> t(f.ipSetupLength, 0);
    const auto header = RequestHeaderOf(f, f.ipSetup);
    std::copy(header.begin(), header.end(), t.begin());
    if (f.ipSetupTagged) {
        constexpr char kTag[] = "IP-SETUP";
        std::copy(kTag, kTag + 8, t.begin() + 4);
    }
    t[f.ipSetupMacTailAt] = static_cast<uint8_t>(macTail >> 8);
    t[f.ipSetupMacTailAt + 1] = static_cast<uint8_t>(macTail & 0xFF);
    WriteBe32(&t[f.ipSetupAddressAt], newAddress);
    return t;
}

// Expects the separators to be gone already. "001A2B3C4D5E" gives 0x4D5E, but a text ending in
// "4D-5E" leaves "D-5E", where LeadingHex stops at the dash and gives 0x000D.
uint16_t MacTailFromText(std::string_view normalisedMac) {
    std::string_view tail =
        normalisedMac.size() > 4 ? normalisedMac.substr(normalisedMac.size() - 4) : normalisedMac;
    return static_cast<uint16_t>(LeadingHex(tail) & 0xFFFFu);
}

// Counts the zero bits below the lowest one bit: 0xFFFFFF00 gives 8. Unlike MaskToHostBits it
// gives 0 for a zero mask and does not notice gaps.
int HostBitsOfMask(uint32_t mask) {
    if (mask == 0) return 0;
    int bits = 0;
    while (bits < 32 && (mask & (uint32_t{1} << bits)) == 0) ++bits;
    return bits;
}

std::optional<NetworkUpdate> BuildNetworkUpdate(const uint8_t* reply, std::size_t length,
                                                uint32_t mask, uint32_t defaultGateway) {
    const FamilyRow* f = ReplyFamily(reply, length, &FamilyRow::networkReply);
    if (f == nullptr) return std::nullopt;
    // Everything else, the DHCP address setting included, goes back as received; a
    // longer write (family 1) moves mask and gateway behind the reply's fields.
    NetworkUpdate update;
    update.bytes.assign(reply, reply + length);
    update.bytes.resize(f->networkWriteLength, 0);
    const auto header = RequestHeaderOf(*f, f->networkWrite);
    std::copy(header.begin(), header.end(), update.bytes.begin());
    if (f->networkWriteHostBits) {
        update.bytes[10] = static_cast<uint8_t>(HostBitsOfMask(mask));
    } else {
        WriteBe32(&update.bytes[10], mask);
    }
    WriteBe32(&update.bytes[f->networkWriteGatewayAt], defaultGateway);
    update.port = f->port;
    return update;
}

// Looks at the length and the last byte only, so it does not tell which family answered.
bool IsNetworkUpdateAck(const uint8_t* data, std::size_t length) {
    return data != nullptr && length == 4 && data[3] == 0xFB;
}

std::array<uint8_t, kRecordSize> BuildOemWrite(int family, uint32_t typeCode,
                                               std::string_view oemText) {
    std::array<uint8_t, kRecordSize> t{};
    const FamilyRow& f = FamilyTraitsOf(family);
    const auto header = RequestHeaderOf(f, f.oemWrite);
    std::copy(header.begin(), header.end(), t.begin());
    WriteLe32(&t[4], typeCode);
    // The text and its terminating zero must fit the 122 bytes from offset 8.
    std::size_t n = std::min<std::size_t>(oemText.size(), kRecordSize - 8 - 1);
    std::copy(oemText.begin(), oemText.begin() + static_cast<std::ptrdiff_t>(n), t.begin() + 8);
    return t;
}

RandomByteSource TimeSeededRandom() {
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // A seed sequence works on 32-bit words, so both halves of the clock value are passed.
    std::seed_seq seed{static_cast<uint32_t>(static_cast<uint64_t>(now)),
                       static_cast<uint32_t>(static_cast<uint64_t>(now) >> 32)};
    // Copies of the returned function share this engine and continue one sequence instead of each
    // repeating it.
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

    const FamilyRow& f = FamilyTraitsOf(family);
    record.SetHeader(RequestHeaderOf(f, f.configWrite).data());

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
