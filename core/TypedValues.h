#pragma once
// Checks on values a person typed, made before the text is converted and sent.
// The address conversions (protocol/AddressText.h) take any text and make a value
// of it; these tell whether a text means exactly the value it reads as. Blanks
// around the whole text are allowed, none inside it. Pure; never throw.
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

}  // namespace lanvero
