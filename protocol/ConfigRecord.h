#pragma once
// The 130-byte configuration record shared by the configuration reply and the
// configuration write, with its checksum and password digest.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace lanvero {

inline constexpr std::size_t kRecordSize = 130;

namespace rec {
inline constexpr std::size_t kHeader = 0;
inline constexpr std::size_t kMarker = 4;
inline constexpr std::size_t kMode = 5;
inline constexpr std::size_t kPort = 6;      // u16 LE
inline constexpr std::size_t kRemoteIp = 8;  // u32 LE of the host value
inline constexpr std::size_t kAllowedMask = 12;
inline constexpr std::size_t kChecksum = 16;
inline constexpr std::size_t kMac = 17;       // 6 bytes
inline constexpr std::size_t kTypeCode = 23;  // u32 LE
inline constexpr std::size_t kDigest = 27;    // u32 LE
inline constexpr std::size_t kBaud = 63;      // i32 LE
inline constexpr std::size_t kDataBits = 67;
inline constexpr std::size_t kStopBits = 68;
inline constexpr std::size_t kParity = 69;
inline constexpr std::size_t kFlow = 70;
inline constexpr std::size_t kPasswordArea = 71;  // digest lays the password here
inline constexpr std::size_t kPasswordMax = 32;
}  // namespace rec

// Named access to the little-endian fields of a record; never reads past 130 bytes.
class ConfigRecord {
public:
    ConfigRecord() { bytes_.fill(0); }
    explicit ConfigRecord(const uint8_t* data) {
        std::copy(data, data + kRecordSize, bytes_.begin());
    }

    std::array<uint8_t, kRecordSize>& Bytes() { return bytes_; }
    const std::array<uint8_t, kRecordSize>& Bytes() const { return bytes_; }

    uint8_t Marker() const { return bytes_[rec::kMarker]; }
    uint8_t Mode() const { return bytes_[rec::kMode]; }
    uint16_t Port() const { return static_cast<uint16_t>(GetLe(rec::kPort, 2)); }
    uint32_t RemoteIp() const { return GetLe(rec::kRemoteIp, 4); }
    uint32_t AllowedMask() const { return GetLe(rec::kAllowedMask, 4); }
    uint8_t Checksum() const { return bytes_[rec::kChecksum]; }
    const uint8_t* Mac() const { return &bytes_[rec::kMac]; }
    uint32_t TypeCode() const { return GetLe(rec::kTypeCode, 4); }
    uint32_t Digest() const { return GetLe(rec::kDigest, 4); }
    int32_t Baud() const { return static_cast<int32_t>(GetLe(rec::kBaud, 4)); }
    uint8_t DataBits() const { return bytes_[rec::kDataBits]; }
    uint8_t StopBits() const { return bytes_[rec::kStopBits]; }
    uint8_t Parity() const { return bytes_[rec::kParity]; }
    uint8_t Flow() const { return bytes_[rec::kFlow]; }

    void SetHeader(const uint8_t header[4]) { std::copy(header, header + 4, bytes_.begin()); }
    void SetMarker(uint8_t v) { bytes_[rec::kMarker] = v; }
    void SetMode(uint8_t v) { bytes_[rec::kMode] = v; }
    void SetPort(uint16_t v) { PutLe(rec::kPort, v, 2); }
    void SetRemoteIp(uint32_t v) { PutLe(rec::kRemoteIp, v, 4); }
    void SetAllowedMask(uint32_t v) { PutLe(rec::kAllowedMask, v, 4); }
    void SetChecksum(uint8_t v) { bytes_[rec::kChecksum] = v; }
    void SetMac(const uint8_t mac[6]) { std::copy(mac, mac + 6, bytes_.begin() + rec::kMac); }
    void SetTypeCode(uint32_t v) { PutLe(rec::kTypeCode, v, 4); }
    void SetDigest(uint32_t v) { PutLe(rec::kDigest, v, 4); }
    void SetBaud(int32_t v) { PutLe(rec::kBaud, static_cast<uint32_t>(v), 4); }
    void SetDataBits(uint8_t v) { bytes_[rec::kDataBits] = v; }
    void SetStopBits(uint8_t v) { bytes_[rec::kStopBits] = v; }
    void SetParity(uint8_t v) { bytes_[rec::kParity] = v; }
    void SetFlow(uint8_t v) { bytes_[rec::kFlow] = v; }

private:
    uint32_t GetLe(std::size_t at, int n) const {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes_[at + i];
        return v;
    }
    void PutLe(std::size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    std::array<uint8_t, kRecordSize> bytes_;
};

// Sum of bytes 4..129 modulo 256 with byte 16 counted as 0.
uint8_t RecordChecksum(const uint8_t* record130);

// Receives the 130 record bytes a digest is computed over (never the password).
using RecordTraceHook = std::function<void(const uint8_t* record130)>;
// Installs the process-wide trace hook; an empty hook turns tracing off.
void SetRecordTraceHook(RecordTraceHook hook);

// Keyed 32-bit sum over bytes 2..129 with bytes 2-3, 16 and 27-30 replaced by
// fixed values and the first 32 password bytes laid over offset 71.
uint32_t PasswordDigest(const uint8_t* record130, std::string_view password);

}  // namespace lanvero
