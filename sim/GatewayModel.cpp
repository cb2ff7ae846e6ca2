#include "sim/GatewayModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "protocol/ByteOrder.h"
#include "protocol/Telegrams.h"

namespace lanvero::sim {

namespace {

// 8 + 122 = 130, so the field ends just before offset 130. The identity reply and the OEM write
// both use this size.
constexpr std::size_t kOemTextField = 122;  // offsets 8..129: text and its zero byte

bool Header(const uint8_t* d, uint8_t b1, uint8_t b2, uint8_t cmd) {
    return d[0] == 0x00 && d[1] == b1 && d[2] == b2 && d[3] == cmd;
}

// Inverse of HostBits for masks made of leading ones: 8 gives 0xFFFFFF00. The two ends are handled
// apart because shifting a 32-bit value by 32 or more is undefined in C++.
uint32_t MaskOfHostBits(int hostBits) {
    if (hostBits <= 0) return 0xFFFFFFFFu;
    if (hostBits >= 32) return 0;
    return 0xFFFFFFFFu << hostBits;
}

// Indexed by the numeric value of Telegram, so the order must follow the enum, with the name for
// Unknown last.
constexpr std::array<std::string_view, 9> kTelegramNames = {
    "search",    "identity", "network",        "config",  "config-write",
    "oem-write", "ip-setup", "network-update", "unknown",
};

}  // namespace

// The gateway side spells its bytes out itself rather than reading the program's
// family table, so that a code wrong in that table shows against it.
Telegram Classify(const uint8_t* data, std::size_t length, int family) {
    // Four bytes are the shortest telegram, and data[3] is read below, so this check has to come
    // first.
    if (data == nullptr || length < 4) return Telegram::Unknown;
    if (family == 1) {
        // Passing data[3] as the expected command makes this a test of the first three bytes
        // alone; the switch then judges the command. A family 1 reply carries 01 in its third
        // byte, so it is not taken for a request.
        if (!Header(data, 0x01, 0x00, data[3])) return Telegram::Unknown;
        switch (data[3]) {
            case 0xBB:
                return length == 4 ? Telegram::Search : Telegram::Unknown;
            case 0xBC:
                return length == 4 ? Telegram::Identity : Telegram::Unknown;
            case 0xBD:
                return length == 4 ? Telegram::Network : Telegram::Unknown;
            case 0xBE:
                return length == 4 ? Telegram::Config : Telegram::Unknown;
            case 0xCE:
                return length == kRecordSize ? Telegram::ConfigWrite : Telegram::Unknown;
            case 0xCC:
                return length == kRecordSize ? Telegram::OemWrite : Telegram::Unknown;
            case 0xCD:
                if (length == 10) return Telegram::IpSetup;
                if (length == 18) return Telegram::NetworkUpdate;
                return Telegram::Unknown;
            default:
                return Telegram::Unknown;
        }
    }
    // Any family value other than 1 is handled as family 0.
    if (!Header(data, 0x00, 0x00, data[3])) return Telegram::Unknown;
    switch (data[3]) {
        case 0xF6:
            return length == 4 ? Telegram::Search : Telegram::Unknown;
        case 0xE5:
            return length == 4 ? Telegram::Identity : Telegram::Unknown;
        case 0xF8:
            return length == 4 ? Telegram::Network : Telegram::Unknown;
        case 0xE6:
            return length == 4 ? Telegram::Config : Telegram::Unknown;
        case 0xC6:
            return length == kRecordSize ? Telegram::ConfigWrite : Telegram::Unknown;
        case 0xC5:
            return length == kRecordSize ? Telegram::OemWrite : Telegram::Unknown;
        case 0xFC:
            // The length is tested before the compare, so bytes 4 to 11 are known to exist when
            // they are read.
            return length == 20 && std::memcmp(data + 4, "IP-SETUP", 8) == 0 ? Telegram::IpSetup
                                                                             : Telegram::Unknown;
        case 0xFA:
            return length == 124 ? Telegram::NetworkUpdate : Telegram::Unknown;
        default:
            return Telegram::Unknown;
    }
}

// Needs no gateway to ask: both families are tried. The second header byte is 00 in one and 01 in
// the other, so a datagram can match at most one of them.
bool IsIpSetup(const uint8_t* data, std::size_t length) {
    return Classify(data, length, 0) == Telegram::IpSetup ||
           Classify(data, length, 1) == Telegram::IpSetup;
}

std::string_view TelegramName(Telegram telegram) {
    // A negative value turns into a huge index here and so falls back to the last name, just as
    // one that is too large does.
    auto i = static_cast<std::size_t>(telegram);
    return i < kTelegramNames.size() ? kTelegramNames[i] : kTelegramNames.back();
}

std::optional<Telegram> TelegramFromName(std::string_view name) {
    // The loop stops before the last entry, so the text "unknown" gives no telegram, like any name
    // not in the table.
    for (std::size_t i = 0; i + 1 < kTelegramNames.size(); ++i) {
        if (kTelegramNames[i] == name) return static_cast<Telegram>(i);
    }
    return std::nullopt;
}

bool ParseMacText(std::string_view text, std::array<uint8_t, 6>& mac) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string hex;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '-' || c == ':') {
            // Separators only between pairs.
            if (hex.size() % 2 != 0 || hex.empty() || i + 1 == text.size()) return false;
            continue;
        }
        if (digit(c) < 0) return false;
        hex.push_back(c);
    }
    // The output array is written only after this check, so a failed parse leaves the caller's
    // bytes as they were.
    if (hex.size() != 12) return false;
    for (std::size_t i = 0; i < 6; ++i) {
        // The first digit of a pair is the high half: "A7" gives 10 * 16 + 7 = 167.
        mac[i] = static_cast<uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
    }
    return true;
}

SimGateway::SimGateway(GatewaySettings settings) : s_(std::move(settings)) {
    s_.family = FamilyOf(s_.family);
    if (s_.latencyMs < 0) s_.latencyMs = 0;
    record_.SetMarker(1);
    SetConfig(s_.config);
}

uint16_t SimGateway::Port() const { return FamilyPort(s_.family); }

std::string SimGateway::MacText() const {
    // Six pairs of digits, five dashes and the closing zero byte: 12 + 5 + 1 = 18.
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", s_.mac[0], s_.mac[1], s_.mac[2],
                  s_.mac[3], s_.mac[4], s_.mac[5]);
    return buf;
}

int SimGateway::HostBits() const {
    // Without this return the loop below would find no one bit and shift past the width of the
    // mask. For 0xFFFFFF00 the loop stops at 8.
    if (s_.mask == 0) return 32;
    int n = 0;
    while (((s_.mask >> n) & 1u) == 0) ++n;
    return n;
}

void SimGateway::SetFirmware(uint8_t major, uint8_t minor) {
    s_.firmwareMajor = major;
    s_.firmwareMinor = minor;
}

GatewayConfig SimGateway::Config() const {
    GatewayConfig c;
    c.mode = record_.Mode();
    c.port = record_.Port();
    c.remoteIp = record_.RemoteIp();
    c.allowedMask = record_.AllowedMask();
    c.baud = record_.Baud();
    c.dataBits = record_.DataBits();
    c.stopBits = record_.StopBits();
    c.parity = record_.Parity();
    c.flow = record_.Flow();
    c.digest = record_.Digest();
    return c;
}

void SimGateway::SetConfig(const GatewayConfig& c) {
    record_.SetMode(c.mode);
    record_.SetPort(c.port);
    record_.SetRemoteIp(c.remoteIp);
    record_.SetAllowedMask(c.allowedMask);
    record_.SetBaud(c.baud);
    record_.SetDataBits(c.dataBits);
    record_.SetStopBits(c.stopBits);
    record_.SetParity(c.parity);
    record_.SetFlow(c.flow);
    record_.SetDigest(c.digest);
}

GatewaySettings SimGateway::Settings() const {
    GatewaySettings s = s_;
    // The copy in s_ still has the config given at construction, so it is replaced by what the
    // record holds now.
    s.config = Config();
    return s;
}

void SimGateway::LockWithPassword(std::string_view password) {
    // The digest is taken over the record as the gateway reports it.
    ConfigRecord r = record_;
    // Marker, MAC and type code go into a working copy because the stored record need not hold the
    // current ones; BuildConfigReply fills them in the same way. Only the digest reaches the
    // stored record, so a later change to the type code does not update it.
    r.SetMarker(1);
    r.SetMac(s_.mac.data());
    r.SetTypeCode(s_.typeCode);
    record_.SetDigest(PasswordDigest(r.Bytes().data(), password));
}

std::vector<uint8_t> SimGateway::BuildSearchReply() const {
    if (s_.family == 1) {
        std::vector<uint8_t> r(12, 0);
        r[1] = 0x01;
        r[2] = 0x01;
        r[3] = 0xBB;
        std::copy(s_.mac.begin(), s_.mac.end(), r.begin() + 4);
        r[10] = s_.firmwareMajor;
        r[11] = s_.firmwareMinor;
        return r;
    }
    std::vector<uint8_t> r(30, 0);
    r[3] = 0xF7;
    // Family 0 sends the minor firmware number before the major one, the reverse of family 1.
    r[6] = s_.firmwareMinor;
    r[7] = s_.firmwareMajor;
    std::copy(s_.mac.begin(), s_.mac.end(), r.begin() + 24);
    return r;
}

std::vector<uint8_t> SimGateway::BuildIdentityReply() const {
    if (s_.family == 1) {
        std::vector<uint8_t> r(10, 0);
        r[1] = 0x01;
        r[2] = 0x01;
        r[3] = 0xBC;
        WriteBe32(&r[4], s_.typeCode);
        return r;
    }
    std::vector<uint8_t> r(kRecordSize, 0);
    r[3] = 0xD5;
    WriteLe32(&r[4], s_.typeCode);
    // Text is cut to 121 bytes, so the field's last byte stays zero and the text is always
    // terminated.
    std::size_t n = std::min(s_.oemText.size(), kOemTextField - 1);
    std::copy(s_.oemText.begin(), s_.oemText.begin() + static_cast<std::ptrdiff_t>(n),
              r.begin() + 8);
    return r;
}

std::vector<uint8_t> SimGateway::BuildNetworkReply() const {
    if (s_.family == 1) {
        std::vector<uint8_t> r(16, 0);
        r[1] = 0x01;
        r[2] = 0x01;
        r[3] = 0xBD;
        WriteBe32(&r[4], s_.ip);
        WriteBe32(&r[8], s_.mask);
        WriteBe32(&r[12], s_.defaultGateway);
        return r;
    }
    std::vector<uint8_t> r(124, 0);
    r[3] = 0xF9;
    // Address setting: the fixed address, zero when the gateway takes its address by DHCP.
    WriteBe32(&r[4], s_.dhcp ? 0u : s_.ip);
    r[10] = static_cast<uint8_t>(HostBits());
    WriteBe32(&r[16], s_.defaultGateway);
    return r;
}

std::vector<uint8_t> SimGateway::BuildConfigReply() const {
    // Everything below changes a copy, so the simulated faults never reach the stored record.
    ConfigRecord r = record_;
    const uint8_t header[4] = {0x00, static_cast<uint8_t>(s_.family == 1 ? 0x01 : 0x00),
                               static_cast<uint8_t>(s_.family == 1 ? 0x01 : 0x00),
                               static_cast<uint8_t>(s_.family == 1 ? 0xBE : 0xD6)};
    r.SetHeader(header);
    r.SetMarker(s_.faults.badMarker ? 0 : 1);
    std::array<uint8_t, 6> mac = s_.mac;
    if (s_.faults.wrongMac) mac[5] ^= 0x01;
    r.SetMac(mac.data());
    r.SetTypeCode(s_.faults.wrongType ? s_.typeCode + 1 : s_.typeCode);
    // The checksum is taken after the other fields and their faults are in place, so a reply with
    // a wrong MAC or type code still carries a checksum that fits it. Only badChecksum spoils it,
    // and there 255 + 1 wraps to 0.
    uint8_t sum = RecordChecksum(r.Bytes().data());
    r.SetChecksum(s_.faults.badChecksum ? static_cast<uint8_t>(sum + 1) : sum);
    return {r.Bytes().begin(), r.Bytes().end()};
}

std::vector<uint8_t> SimGateway::Ack() const {
    if (s_.family == 1) return {0x00, 0x01, 0x01, 0xFB};
    return {0x00, 0x00, 0x00, 0xFB};
}

bool SimGateway::ApplyConfigWrite(const uint8_t* data) {
    // A damaged record is ignored; the program learns it on its next read.
    if (data[rec::kChecksum] != RecordChecksum(data)) return false;
    auto& b = record_.Bytes();
    // The bytes before the marker are not copied, so the stored header stays as it was. A MAC or
    // type code inside the written record does not change the gateway's identity, since replies
    // fill those in from s_.
    std::copy(data + rec::kMarker, data + kRecordSize, b.begin() + rec::kMarker);
    return true;
}

bool SimGateway::ApplyOemWrite(const uint8_t* data) {
    // The lowest byte comes first for both families: 01 02 00 00 gives 0x0201, or 513.
    s_.typeCode = uint32_t{data[4]} | (uint32_t{data[5]} << 8) | (uint32_t{data[6]} << 16) |
                  (uint32_t{data[7]} << 24);
    const uint8_t* text = data + 8;
    // If the field holds no zero byte, find returns its end and all 122 bytes become the text.
    const uint8_t* end = std::find(text, text + kOemTextField, uint8_t{0});
    s_.oemText.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end - text));
    return true;
}

bool SimGateway::ApplyIpSetup(const uint8_t* data, std::size_t length) {
    // The length alone tells the layouts apart: 20 bytes is family 0, with the MAC tail at 14 and
    // the address at 16; 10 bytes is family 1, with them at 4 and 6.
    const uint8_t* tail = length == 20 ? data + 14 : data + 4;
    const uint8_t* address = length == 20 ? data + 16 : data + 6;
    // This telegram is also obeyed when broadcast, so the last two MAC bytes pick the gateway
    // meant. Two gateways that share those bytes would both take the address.
    if (tail[0] != s_.mac[4] || tail[1] != s_.mac[5]) return false;
    uint32_t ip = ReadBe32(address);
    bool wasDhcp = s_.dhcp;
    uint32_t wasIp = s_.ip;
    if (ip == 0) {
        // DHCP: this gateway keeps the address it has and marks it as leased.
        s_.dhcp = true;
    } else {
        s_.ip = ip;
        s_.dhcp = false;
    }
    // Compares the state before and after, so sending the same address a second time reports no
    // change.
    return wasDhcp != s_.dhcp || wasIp != s_.ip;
}

// Takes over the mask and default gateway only; the gateway's own address is left alone. In family
// 0 a host-bit count of 8 becomes 0xFFFFFF00.
bool SimGateway::ApplyNetworkUpdate(const uint8_t* data) {
    if (s_.family == 1) {
        s_.mask = ReadBe32(data + 10);
        s_.defaultGateway = ReadBe32(data + 14);
    } else {
        s_.mask = MaskOfHostBits(data[10]);
        s_.defaultGateway = ReadBe32(data + 16);
    }
    return true;
}

namespace {
// One more of a counted fault used up; true while any was left.
bool TakeDrop(int& left) {
    // A count of 2 loses the next two telegrams and lets the third through; zero or less loses
    // none.
    if (left <= 0) return false;
    --left;
    return true;
}
}  // namespace

std::vector<SimGateway::Reply> SimGateway::Handle(const uint8_t* data, std::size_t length,
                                                  bool viaBroadcast) {
    // Both results are cleared before the early return, so a silent gateway does not keep
    // reporting the previous telegram.
    last_ = Telegram::Unknown;
    lastChanged_ = false;
    if (s_.faults.silent || data == nullptr) return {};
    last_ = Classify(data, length, s_.family);
    // Counted before any drop or mute is looked at, so lost writes and unrecognised datagrams are
    // included.
    ++received_[static_cast<std::size_t>(last_)];
    std::vector<uint8_t> reply;
    switch (last_) {
        case Telegram::Search:
            reply = BuildSearchReply();
            break;
        case Telegram::Identity:
            reply = BuildIdentityReply();
            break;
        case Telegram::Network:
            reply = BuildNetworkReply();
            break;
        case Telegram::Config:
            reply = BuildConfigReply();
            break;
        case Telegram::ConfigWrite:
            // The broadcast test comes first, so a broadcast write is ignored without using up one
            // of the counted drops.
            if (viaBroadcast || TakeDrop(s_.faults.dropConfigWrites)) break;
            if (!s_.faults.ignoreWrites) lastChanged_ = ApplyConfigWrite(data);
            break;
        case Telegram::OemWrite:
            if (!viaBroadcast && !s_.faults.ignoreWrites) lastChanged_ = ApplyOemWrite(data);
            break;
        case Telegram::IpSetup:
            lastChanged_ = ApplyIpSetup(data, length);
            break;
        case Telegram::NetworkUpdate:
            if (!viaBroadcast && !TakeDrop(s_.faults.dropNetworkUpdates)) {
                if (!s_.faults.ignoreWrites) lastChanged_ = ApplyNetworkUpdate(data);
                // Acknowledged even when ignoreWrites kept it from being stored, so the sender
                // notices only by reading back.
                reply = Ack();
            }
            break;
        case Telegram::Unknown:
            break;
    }
    // Muting is checked after the switch, which is why a muted write has already taken effect
    // here.
    if (reply.empty() || (s_.faults.muted & MuteBit(last_)) != 0) return {};
    std::vector<Reply> replies;
    // The first push copies the bytes and the second moves them, so this order must stay.
    replies.push_back(Reply{reply});
    if (s_.faults.duplicateReplies) replies.push_back(Reply{std::move(reply)});
    return replies;
}

}  // namespace lanvero::sim
