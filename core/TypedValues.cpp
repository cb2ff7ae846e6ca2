/*
 * Strict checks of typed text, built on one bounded decimal test; the address, mask and port
 * checks trim the outer blanks and then look at what is left.
 */
#include "core/TypedValues.h"

#include <cstdint>

#include "protocol/AddressText.h"

namespace lanvero {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The text is `1..maxDigits` decimal digits whose value is at most `max`.
bool IsDecimalUpTo(std::string_view digits, std::size_t maxDigits, uint32_t max) {
    // The digit limit comes before the sum, so value cannot overflow: five digits reach 99999 at
    // most. Leading zeros count as digits, so port "00080" passes and "000080" does not.
    if (digits.empty() || digits.size() > maxDigits) return false;
    uint32_t value = 0;
    for (char c : digits) {
        if (!IsDigit(c)) return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= max;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsTypedAddress(std::string_view text) {
    text = TrimBlanks(text);
    for (int field = 0; field < 4; ++field) {
        const std::size_t dot = text.find('.');
        // "1.2.3" fails at its third field, which has no dot, and "1.2.3.4.5" at its fourth, which
        // still has one.
        const bool last = field == 3;
        // Three dots exactly: the last field runs to the end.
        if (last != (dot == std::string_view::npos)) return false;
        if (!IsDecimalUpTo(text.substr(0, dot), 3, 255)) return false;
        if (!last) text.remove_prefix(dot + 1);
    }
    return true;
}

bool IsTypedSubnetMask(std::string_view text) {
    // The address test goes first, so that only well-formed text is converted.
    return IsTypedAddress(text) && IsSubnetMask(ParseDottedIPv4(TrimBlanks(text)));
}

bool IsTypedPort(std::string_view text) { return IsDecimalUpTo(TrimBlanks(text), 5, 65535); }

bool IsTypedMacByte(std::string_view text) {
    text = TrimBlanks(text);
    return text.size() == 2 && IsHexDigit(text[0]) && IsHexDigit(text[1]);
}

}  // namespace lanvero
