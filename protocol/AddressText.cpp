#include "protocol/AddressText.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <limits>

namespace lanvero {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Drops only the space character, not tabs, and raises only ASCII letters, so the result does not
// depend on the locale. Colons stay in the text.
std::string RemoveChars(std::string_view text, bool dashes, bool upper) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || (dashes && c == '-')) continue;
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out.push_back(c);
    }
    return out;
}

}  // namespace

int32_t LeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it is past any
    // 32-bit result, so long digit strings saturate instead of overflowing.
    constexpr int64_t kCap = int64_t{1} << 32;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Below the cap one more step gives at most about 4.3e10, far inside 64 bits.
        // "99999999999" stops at 9999999999 and is then clamped to 2147483647.
        if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t LeadingHex(std::string_view text) {
    // strtoul with base 16 on a platform whose unsigned long has 32 bits: values
    // that do not fit saturate at all ones, a '-' negates the value modulo 2^32.
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows. "0xg" therefore reads the 0, stops at
    // the x and gives 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        int d = HexDigit(text[i]);
        if (d < 0) break;
        value = value * 16 + static_cast<uint64_t>(d);
        // Clamping keeps the next multiplication within 64 bits however long the text is. The flag
        // also makes an overflow win over the sign: "-1" and "-100000000" both give 0xFFFFFFFF.
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (overflow) return 0xFFFFFFFFu;
    uint32_t v = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

uint32_t ParseDottedIPv4(std::string_view text) {
    uint32_t result = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        result |= static_cast<uint32_t>(LeadingInt(text)) << shift;
        std::size_t dot = text.find('.');
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return result;
}

bool IsSubnetMask(uint32_t value) {
    if (value == 0) return false;
    uint32_t inverted = ~value;
    return (inverted & (inverted + 1u)) == 0;
}

int MaskToHostBits(uint32_t mask) {
    if (mask == 0) return 32;
    int ones = 0;
    bool seenOne = false;
    // Scans from bit 0 and stops after the highest one bit: 0xFFFFFF00 skips eight zeros, counts
    // 24 ones and gives 8. Zeros above the highest one are not looked at, so 0x00FFFFFF gives 8 as
    // well.
    for (uint32_t m = mask; m != 0; m >>= 1) {
        if (m & 1u) {
            ++ones;
            seenOne = true;
        } else if (seenOne) {
            return -1;
        }
    }
    return 32 - ones;
}

std::string FormatDotted(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", static_cast<int>((value >> 24) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>(value & 0xFF));
    return buf;
}

std::string FormatDottedBytes(const uint8_t* four) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", four[0], four[1], four[2], four[3]);
    return buf;
}

uint32_t InetAddr(std::string_view text) {
    std::size_t blank = text.find(' ');
    std::string head(text.substr(0, blank));
    // inet_addr reads a C string: an embedded zero ends the text there as well.
    in_addr_t network = ::inet_addr(head.c_str());
    // All ones reads the same in either byte order, so the failure value survives the conversion.
    return ntohl(network);
}

std::string InetNtoa(uint32_t value) {
    // Same text as inet_ntoa, without its shared static buffer.
    return FormatDotted(value);
}

std::string NormaliseMac(std::string_view text) { return RemoveChars(text, true, true); }

std::string StripMacSeparators(std::string_view text) { return RemoveChars(text, true, false); }

std::string RemoveBlanks(std::string_view text) { return RemoveChars(text, false, false); }

}  // namespace lanvero
