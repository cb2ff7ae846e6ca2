#pragma once
// The configuration form's rules without widgets, for the window and the command
// line alike: the lists and their entries, and how the form's values become the
// values a configuration write carries.
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/Telegrams.h"

namespace lanvero {

// "%02x %02x %02x %02x (%s)": an entry of the OEM type list.
std::string OemTypeEntryText(uint32_t typeCode, std::string_view typeName);
// Blanks removed, read as hex up to the first non-hex character.
uint32_t TypeCodeFromOemEntry(std::string_view entryText);

// The form as the window's controls hold it: list selections (-1 none) and the
// texts of its edits and of the lists whose entries are numbers.
struct FormTexts {
    int modeIndex = -1;
    std::string port;
    std::string remoteIp;
    std::string allowedMask;
    std::string baud;
    std::string dataBits;
    std::string stopBits;
    int parityIndex = -1;
    int flowIndex = -1;
};
// What the configuration write carries for them: texts read as the C library
// reads numbers and addresses, a list without a selection as 0xFF, and no
// allowed-IP mask for TCP-Client.
ConfigValues ConfigValuesOfForm(const FormTexts& form);

}  // namespace lanvero
