#pragma once
// Conversions between address texts and 32-bit values. Values are host order, first dotted field in
// the top byte.
#include <cstdint>
#include <string>
#include <string_view>

namespace lanvero {

// Reads up to four dot-separated decimal fields; fields are OR-ed unshifted-range
// (a field above 255 spills into its neighbours), missing fields count as 0, text
// after a field's number is ignored, so "10.0.0.1 (DHCP)" gives 10.0.0.1.
uint32_t ParseDottedIPv4(std::string_view text);

// True for a non-zero value whose one bits are one unbroken run from bit 31.
bool IsSubnetMask(uint32_t value);

// 32 minus the number of one bits; -1 when a zero bit lies between one bits;
// 32 for a zero mask.
int MaskToHostBits(uint32_t mask);

// "%d.%d.%d.%d", top byte first.
std::string FormatDotted(uint32_t value);
// "%d.%d.%d.%d" of four bytes in wire order.
std::string FormatDottedBytes(const uint8_t* four);

// The C library's inet_addr: network-order result as a host value with the first
// octet in the top byte (all ones for a failed conversion and for 255.255.255.255).
// Stops at the first blank, like the C library does.
uint32_t InetAddr(std::string_view text);
// inet_ntoa of a value with the first octet in the top byte.
std::string InetNtoa(uint32_t value);

// Reads the decimal number at the start of a text like atoi: leading white space,
// an optional sign, digits; 0 when there are none. Saturates instead of overflowing.
int32_t LeadingInt(std::string_view text);
// Reads a hexadecimal number like strtoul(text, nullptr, 16): leading white space,
// optional sign, optional 0x, digits up to the first non-hex character; 0 when none.
// Saturates at ULONG_MAX-like 0xFFFFFFFF... only the low 32 bits are returned.
uint32_t LeadingHex(std::string_view text);

// Removes every blank and every '-' and converts to upper case: the normalised MAC text.
std::string NormaliseMac(std::string_view text);
// Removes every blank and every '-' without changing case: how table rows are matched.
std::string StripMacSeparators(std::string_view text);
// Removes every blank.
std::string RemoveBlanks(std::string_view text);

}  // namespace lanvero
