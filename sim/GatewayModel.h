#pragma once
// One simulated gateway: the gateway side of every telegram of both families.
// It answers reads with replies of exactly the length and header the program
// expects and applies the writes it is sent. Plain C++, no network of its own:
// the simulated LAN and lanvero-gwsim feed it datagrams and send its replies.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ConfigRecord.h"

namespace lanvero::sim {

// What a datagram is to a gateway of one family; Unknown gets no reply.
enum class Telegram : int {
    Search = 0,
    Identity = 1,
    Network = 2,
    Config = 3,
    ConfigWrite = 4,
    OemWrite = 5,
    IpSetup = 6,
    NetworkUpdate = 7,
    Unknown = 8,
};
// The telegram a datagram is for a gateway of `family`, by exact length and header.
// Family 1 shares command byte CD between IP-SETUP (10 bytes) and the network
// update (18 bytes).
Telegram Classify(const uint8_t* data, std::size_t length, int family);
// An IP-SETUP telegram of either family.
bool IsIpSetup(const uint8_t* data, std::size_t length);
// Short lower-case name for logs and the description files ("search", "ip-setup", ...).
std::string_view TelegramName(Telegram telegram);
std::optional<Telegram> TelegramFromName(std::string_view name);

// The stored communication and serial settings: the fields of the configuration
// record. Addresses are host values, first octet in the top byte.
struct GatewayConfig {
    uint8_t mode = 0;  // 0 TCP-Server, 1 TCP-Client, 2 UDP active, 3 UDP passive
    uint16_t port = 10001;
    uint32_t remoteIp = 0;
    uint32_t allowedMask = 0;
    int32_t baud = 9600;
    uint8_t dataBits = 8;
    uint8_t stopBits = 1;
    uint8_t parity = 0;
    uint8_t flow = 0;
    uint32_t digest = 0;  // password digest; 0 = not password protected
    bool operator==(const GatewayConfig&) const = default;
};

struct GatewayFaults {
    bool silent = false;            // receives nothing, answers nothing, applies nothing
    bool badMarker = false;         // configuration reply with record marker 0
    bool wrongMac = false;          // configuration reply whose MAC differs in its last byte
    bool wrongType = false;         // configuration reply whose type code differs from the identity
    bool badChecksum = false;       // configuration reply whose checksum is off by one
    bool duplicateReplies = false;  // every reply is sent twice
    // Bit (1 << Telegram): no reply to that telegram; a write is still applied.
    uint32_t muted = 0;
    // Writes lost on the way: the next so many configuration writes, network
    // updates (each counted down as it comes) are neither applied nor answered.
    int dropConfigWrites = 0;
    int dropNetworkUpdates = 0;
    // Configuration, OEM and network writes are answered as usual but not stored.
    bool ignoreWrites = false;
    bool operator==(const GatewayFaults&) const = default;
};

inline constexpr uint32_t MuteBit(Telegram t) { return 1u << static_cast<int>(t); }

// Everything a gateway is: identity, network settings, record, behaviour.
struct GatewaySettings {
    std::string name;  // label for logs and the description file; not on the wire
    int family = 0;    // 0 (port 30718) or 1 (port 15556)
    uint32_t typeCode = 0x00000001;
    std::array<uint8_t, 6> mac{};
    uint32_t ip = 0;
    bool dhcp = false;
    uint32_t mask = 0xFFFFFF00u;  // family 0 reports it as host bits
    uint32_t defaultGateway = 0;  // 0 = none
    uint8_t firmwareMajor = 1;
    uint8_t firmwareMinor = 0;
    std::string oemText;  // family 0 identity text; at most 121 characters go on the wire
    GatewayConfig config;
    int latencyMs = 0;
    GatewayFaults faults;
    bool operator==(const GatewaySettings&) const = default;
};

class SimGateway {
public:
    struct Reply {
        std::vector<uint8_t> bytes;  // goes back to the sender
    };

    explicit SimGateway(GatewaySettings settings);

    // One datagram received on the gateway's port. viaBroadcast: it was addressed to a
    // broadcast address. Search, reads and IP-SETUP are served either way; the writes
    // addressed to one gateway (configuration, OEM, network update) only when sent to
    // the gateway itself, so a stray broadcast never reconfigures a whole segment.
    std::vector<Reply> Handle(const uint8_t* data, std::size_t length, bool viaBroadcast);

    // What the last Handle call recognised (Unknown for anything else), and whether it
    // changed the gateway.
    Telegram LastTelegram() const { return last_; }
    bool LastChanged() const { return lastChanged_; }
    // How many of each telegram the gateway has received (a silent one counts none).
    int ReceivedCount(Telegram telegram) const {
        return received_[static_cast<std::size_t>(telegram)];
    }

    int Family() const { return s_.family; }
    uint16_t Port() const;
    const std::string& Name() const { return s_.name; }
    uint32_t TypeCode() const { return s_.typeCode; }
    const std::array<uint8_t, 6>& Mac() const { return s_.mac; }
    std::string MacText() const;  // "%02X-%02X-%02X-%02X-%02X-%02X"
    uint32_t Ip() const { return s_.ip; }
    bool Dhcp() const { return s_.dhcp; }
    uint32_t Mask() const { return s_.mask; }
    // Zero bits below the lowest one bit of the mask; 32 for a zero mask.
    int HostBits() const;
    uint32_t SubnetBroadcast() const { return s_.ip | ~s_.mask; }
    uint32_t DefaultGateway() const { return s_.defaultGateway; }
    uint8_t FirmwareMajor() const { return s_.firmwareMajor; }
    uint8_t FirmwareMinor() const { return s_.firmwareMinor; }
    const std::string& OemText() const { return s_.oemText; }
    int LatencyMs() const { return s_.latencyMs; }
    GatewayConfig Config() const;
    // The stored record as the gateway keeps it (header bytes zero), including the
    // filler bytes of the last accepted write, which its digest covers.
    const ConfigRecord& Record() const { return record_; }
    // The current state as settings (config decoded from the record).
    GatewaySettings Settings() const;

    void SetIp(uint32_t ip) { s_.ip = ip; }
    void SetDhcp(bool dhcp) { s_.dhcp = dhcp; }
    void SetMask(uint32_t mask) { s_.mask = mask; }
    void SetDefaultGateway(uint32_t gateway) { s_.defaultGateway = gateway; }
    void SetTypeCode(uint32_t type) { s_.typeCode = type; }
    void SetOemText(std::string text) { s_.oemText = std::move(text); }
    void SetFirmware(uint8_t major, uint8_t minor);
    void SetLatencyMs(int ms) { s_.latencyMs = ms < 0 ? 0 : ms; }
    // Rewrites the record's fields; filler bytes stay.
    void SetConfig(const GatewayConfig& config);
    // Stores the digest of `password` over the gateway's own record, as a write from
    // the program with that password would.
    void LockWithPassword(std::string_view password);
    GatewayFaults& Faults() { return s_.faults; }
    const GatewayFaults& Faults() const { return s_.faults; }

    // The replies to the bare requests, built from the current state.
    std::vector<uint8_t> BuildSearchReply() const;
    std::vector<uint8_t> BuildIdentityReply() const;
    std::vector<uint8_t> BuildNetworkReply() const;
    std::vector<uint8_t> BuildConfigReply() const;  // faults applied

private:
    bool ApplyConfigWrite(const uint8_t* data);
    bool ApplyOemWrite(const uint8_t* data);
    bool ApplyIpSetup(const uint8_t* data, std::size_t length);
    bool ApplyNetworkUpdate(const uint8_t* data);
    std::vector<uint8_t> Ack() const;

    GatewaySettings s_;  // s_.config is not kept up to date: the record is the truth
    ConfigRecord record_;
    Telegram last_ = Telegram::Unknown;
    bool lastChanged_ = false;
    std::array<int, static_cast<std::size_t>(Telegram::Unknown) + 1> received_{};
};

// "00-11-22-33-44-55", also without separators or with ':'; false for anything else.
bool ParseMacText(std::string_view text, std::array<uint8_t, 6>& mac);

}  // namespace lanvero::sim
