// The address texts of the table and the form, and where broadcasts go: the
// number readers agree with the C library's, every value survives its text, the
// MAC normalisations keep only what they promise, and the destinations are the
// setting's one address or the adapters' broadcasts.
#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "protocol/AddressText.h"
#include "protocol/Destinations.h"
#include "protocol/Telegrams.h"

using namespace lanvero;

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtol on the text up to its first zero byte, clamped to 32 bits.
int32_t ReferenceInt(const std::string& text) {
    const std::string c(text.c_str());
    long v = std::strtol(c.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// strtoul base 16 as on a system whose unsigned long has 32 bits: a magnitude that
// does not fit gives all ones, otherwise '-' negates modulo 2^32.
uint32_t ReferenceHex(const std::string& text) {
    std::string c(text.c_str());
    std::size_t i = 0;
    while (i < c.size() && IsCSpace(c[i])) ++i;
    std::string unsignedText = c;
    if (i < c.size() && (c[i] == '+' || c[i] == '-')) {
        // Only digits may follow the sign; strtoull would skip more blanks and signs.
        const char next = i + 1 < c.size() ? c[i + 1] : '\0';
        if (IsCSpace(next) || next == '+' || next == '-') return 0;
        unsignedText.erase(i, 1);
    }
    errno = 0;
    const unsigned long long magnitude = std::strtoull(unsignedText.c_str(), nullptr, 16);
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::strtoul(c.c_str(), nullptr, 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const uint32_t value = in.U32();
    const std::string a = in.Text();
    const std::string b = in.Text();
    const std::string c(reinterpret_cast<const char*>(data), size);

    for (const std::string* t : {&a, &b, &c}) {
        const std::string& text = *t;
        FUZZ_CHECK(LeadingInt(text) == ReferenceInt(text));
        FUZZ_CHECK(LeadingHex(text) == ReferenceHex(text));
        // inet_addr, cut at the first blank and at a zero byte.
        const std::string head(text.substr(0, text.find(' ')).c_str());
        FUZZ_CHECK(InetAddr(text) == ntohl(::inet_addr(head.c_str())));

        const std::string normal = NormaliseMac(text);
        const std::string stripped = StripMacSeparators(text);
        FUZZ_CHECK(normal.find_first_of(" -") == std::string::npos);
        FUZZ_CHECK(stripped.size() == normal.size() && NormaliseMac(stripped) == normal);
        FUZZ_CHECK(NormaliseMac(normal) == normal);
        FUZZ_CHECK(RemoveBlanks(text).find(' ') == std::string::npos);
        FUZZ_CHECK(StripMacSeparators(RemoveBlanks(text)) == stripped);
        FUZZ_CHECK(MacTailFromText(normal) <= 0xFFFFu);

        ParseDottedIPv4(text);
    }

    // Values survive their texts.
    FUZZ_CHECK(ParseDottedIPv4(FormatDotted(value)) == value);
    FUZZ_CHECK(InetAddr(InetNtoa(value)) == value);
    FUZZ_CHECK(InetNtoa(value) == FormatDotted(value));
    FUZZ_CHECK(ParseDottedIPv4(FormatDotted(value) + " (DHCP)") == value);
    const uint8_t wire[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                             static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    FUZZ_CHECK(FormatDottedBytes(wire) == FormatDotted(value));
    const int hostBits = MaskToHostBits(value);
    const uint32_t run = value == 0 ? 0 : value >> __builtin_ctz(value);
    const bool unbroken = (run & (run + 1u)) == 0;
    FUZZ_CHECK(hostBits == (unbroken ? 32 - __builtin_popcount(value) : -1));
    FUZZ_CHECK(IsSubnetMask(value) == (value != 0 && unbroken && (value >> 31) == 1));
    if (IsSubnetMask(value)) FUZZ_CHECK(hostBits == HostBitsOfMask(value));

    // Destinations: the setting's one address, or every adapter broadcast in order.
    std::vector<AdapterAddress> adapters = {
        {a, b}, {FormatDotted(value), b}, {b, FormatDotted(~value)}};
    const std::vector<std::string> broadcasts = BuildAdapterBroadcastList(adapters);
    FUZZ_CHECK(!broadcasts.empty());
    std::vector<std::string> known = {"255.255.255.255"};
    for (const AdapterAddress& adapter : adapters) {
        known.push_back(InetNtoa(InetAddr(adapter.address) | ~InetAddr(adapter.mask)));
        FUZZ_CHECK(AdapterBroadcast(adapter.address, adapter.mask) == known.back());
    }
    for (const std::string& broadcast : broadcasts)
        FUZZ_CHECK(std::find(known.begin(), known.end(), broadcast) != known.end());
    FUZZ_CHECK(BuildAdapterBroadcastList({}) == std::vector<std::string>{"255.255.255.255"});
    for (const std::string* setting : {&a, &b, &c}) {
        const std::vector<std::string> destinations = ChooseDestinations(*setting, broadcasts);
        const uint32_t address = InetAddr(*setting);
        if (address == 0xFFFFFFFFu) {
            FUZZ_CHECK(destinations == broadcasts);
        } else {
            FUZZ_CHECK(destinations == std::vector<std::string>{InetNtoa(address)});
        }
    }
    return 0;
}
