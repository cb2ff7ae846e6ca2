#include "core/FormRules.h"

#include <cstdio>

#include "protocol/AddressText.h"

namespace lanvero {

std::string OemTypeEntryText(uint32_t typeCode, std::string_view typeName) {
    char buf[16];
    std::snprintf(
        buf, sizeof buf, "%02x %02x %02x %02x", static_cast<unsigned>((typeCode >> 24) & 0xFF),
        static_cast<unsigned>((typeCode >> 16) & 0xFF),
        static_cast<unsigned>((typeCode >> 8) & 0xFF), static_cast<unsigned>(typeCode & 0xFF));
    std::string text(buf);
    text += " (";
    text += typeName;
    text += ")";
    return text;
}

uint32_t TypeCodeFromOemEntry(std::string_view entryText) {
    return LeadingHex(RemoveBlanks(entryText));
}

ConfigValues ConfigValuesOfForm(const FormTexts& form) {
    auto byte = [](int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value)); };
    ConfigValues v;
    // A list without a selection reports -1, which is stored as 0xFF.
    v.mode = byte(form.modeIndex);
    v.port = static_cast<uint16_t>(static_cast<uint32_t>(LeadingInt(form.port)) & 0xFFFFu);
    v.remoteIp = ParseDottedIPv4(form.remoteIp);
    if (v.mode != kRecordModeTcpClient) v.allowedMask = ParseDottedIPv4(form.allowedMask);
    v.baud = LeadingInt(form.baud);
    v.dataBits = byte(LeadingInt(form.dataBits));
    v.stopBits = byte(LeadingInt(form.stopBits));
    v.parity = byte(form.parityIndex);
    v.flow = byte(form.flowIndex);
    return v;
}

}  // namespace lanvero
