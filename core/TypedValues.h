#pragma once
// Checks on values a person typed, made before the text is converted and sent.
// The address conversions (protocol/AddressText.h) take any text and make a value
// of it; these tell whether a text means exactly the value it reads as. Blanks
// around the whole text are allowed, none inside it. Pure; never throw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanvero {

// The text without the blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// Four decimal fields of 0 to 255, each of one to three digits, joined by ".".
bool IsTypedAddress(std::string_view text);
// A typed address that is a subnet mask: its one bits one unbroken run from the top.
bool IsTypedSubnetMask(std::string_view text);
// A decimal number of 0 to 65535, one to five digits.
bool IsTypedPort(std::string_view text);
// Exactly two hexadecimal digits, either case: one byte of a MAC address.
bool IsTypedMacByte(std::string_view text);

// Values as the command line and the saved lists give them: no blanks around them.
// A typed address, read.
std::optional<uint32_t> ParseStrictIPv4(std::string_view text);
// Decimal digits alone, in [low, high].
std::optional<long long> ParseNumber(std::string_view text, long long low, long long high);
// The address fields of a change, as the writes take them: the gateway's address
// "DHCP" (any case; 0.0.0.0 asks for it too) or dotted; a subnet mask, dotted; a
// default gateway dotted, or "" for "none" (any case). Nullopt: not such a value.
std::optional<std::string> ReadGatewayAddress(std::string_view text);
std::optional<std::string> ReadSubnetMask(std::string_view text);
std::optional<std::string> ReadDefaultGateway(std::string_view text);

}  // namespace lanvero
