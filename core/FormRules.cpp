#include "core/FormRules.h"

#include <algorithm>
#include <cstdio>

#include "protocol/AddressText.h"
#include "protocol/TypeCatalogue.h"
#include "resources/Dialog102.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

// The entries of one of the form's lists, as the window's template holds them.
std::vector<std::string> TemplateEntries(int control) {
    // The template is fetched anew on each call, so the entries follow the current interface
    // language. A control id the template does not hold gives an empty list, which callers treat
    // as a list without entries.
    const DialogTemplate form = Dialog102(UiLanguage());
    for (const ControlTemplate& c : form.controls) {
        if (c.id == control) return c.entries;
    }
    return {};
}

// The entry whose text is the value's decimal, or nullopt.
std::optional<int> EntryOf(FormField field, long long value) {
    // The admin edition passed here has no influence: the edition changes the mode list alone, and
    // this is called for the numeric lists. The match is on the whole text, so 960 does not select
    // an entry "9600".
    const std::vector<std::string> entries = ListEntries(field, kEditionAdmin);
    const std::string text = std::to_string(value);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == text) return static_cast<int>(i);
    }
    return std::nullopt;
}

// As a list takes an index: one beyond its end leaves it without a selection.
int IndexIn(FormField field, int index) {
    const int count = static_cast<int>(ListEntries(field, kEditionAdmin).size());
    return index >= 0 && index < count ? index : -1;
}

}  // namespace

const std::vector<FieldNames>& FormFields() {
    // The entries must stay in the order of the FormField enumerators, because NamesOf uses the
    // enumerator's value as the index. A field added to one and not the other would return a
    // neighbour's names or read past the end. Being static, the table outlives the references
    // handed out.
    static const std::vector<FieldNames> fields = {
        {FormField::Ip, "--ip", "ip", idc::kIp},
        {FormField::SubnetMask, "--mask", "subnetMask", idc::kSubnetMask},
        {FormField::DefaultGateway, "--gateway", "defaultGateway", idc::kDefaultGateway},
        {FormField::Mode, "--mode", "mode", idc::kMode},
        {FormField::Port, "--port", "port", idc::kPort},
        {FormField::RemoteIp, "--remote", "remoteIp", idc::kRemoteIp},
        {FormField::AllowedMask, "--allowed-mask", "allowedMask", idc::kAllowedMask},
        {FormField::Baud, "--baud", "baud", idc::kBaud},
        {FormField::DataBits, "--data-bits", "dataBits", idc::kDataBits},
        {FormField::StopBits, "--stop-bits", "stopBits", idc::kStopBits},
        {FormField::Parity, "--parity", "parity", idc::kParity},
        {FormField::Flow, "--flow", "flow", idc::kFlow},
        {FormField::Oem, "--oem", "oemType", idc::kOemType},
    };
    return fields;
}

const FieldNames& NamesOf(FormField field) { return FormFields()[static_cast<std::size_t>(field)]; }

std::optional<FormField> FieldOfKey(std::string_view key) {
    for (const FieldNames& f : FormFields()) {
        if (key == f.key) return f.field;
    }
    return std::nullopt;
}

bool ModeAllowed(uint32_t typeCode, int modeIndex, const std::string& firmware) {
    constexpr uint32_t kAnyModeBeforeV2Type = 0x00020001;
    const uint32_t bit = ModeBit(modeIndex > kModeUdpPassive ? kModeUdpPassive : modeIndex);
    for (const GatewayType& type : kGatewayTypes) {
        if (type.code != typeCode || (type.modeMask & bit) != 0) continue;
        if (type.code == kAnyModeBeforeV2Type && firmware.starts_with("1.")) continue;
        return false;
    }
    return true;
}

bool OffersOneMode(int edition) { return EditionTraitsOf(edition).modeChoices == 1; }

int InitialMode(int edition) { return EditionTraitsOf(edition).initialMode; }

std::vector<std::string> ListEntries(FormField field, int edition) {
    switch (field) {
        case FormField::Mode: {
            std::vector<std::string> entries;
            const int count = EditionTraitsOf(edition).modeChoices;
            for (int mode = 0; mode < count; ++mode)
                entries.push_back(Str(kStringFirstMode + mode));
            return entries;
        }
        case FormField::Baud:
        case FormField::DataBits:
        case FormField::StopBits:
        case FormField::Parity:
        case FormField::Flow:
            return TemplateEntries(NamesOf(field).control);
        case FormField::Oem: {
            std::vector<std::string> entries;
            for (const GatewayType& type : kGatewayTypes)
                entries.push_back(OemTypeEntryText(type.code, Str(type.nameString)));
            return entries;
        }
        default:
            return {};
    }
}

OemPreset OemPresetOf(uint32_t typeCode) {
    OemPreset preset;
    if (typeCode == kUdpActiveOemType) preset.mode = kModeUdpActive;
    return preset;
}

std::string OemTypeEntryText(uint32_t typeCode, std::string_view typeName) {
    // Four two-digit bytes and three blanks take 11 characters plus the terminator. Code
    // 0x00030002 gives "00 03 00 02", with the name in parentheses appended.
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
    // Undoes OemTypeEntryText: "00 03 00 02 (name)" becomes "00030002(name)" and reads as
    // 0x00030002. The opening parenthesis ends the number; without it a name starting with a
    // letter from A to F would be read as further digits.
    return LeadingHex(RemoveBlanks(entryText));
}

GatewayForm FormOfGateway(const Gateway& g, int edition) {
    GatewayForm f;
    f.modeEnabled = !EditionTraitsOf(edition).modeFixed;
    f.mode = InitialMode(edition);
    f.mac = MacText(g.mac);
    f.ip = AddressText(g);
    if (g.network) {
        f.subnetMask = SubnetMaskText(g.network->hostBits);
        f.defaultGateway = DefaultGatewayText(*g.network);
    }
    const int port = g.comm && !g.rereading ? g.comm->port : 0;
    if (g.typeCode == 0 && !(EditionTraitsOf(edition).fieldsByPort && port != 0)) return f;

    f.modeOffered = true;
    f.serialOffered =
        EditionTraitsOf(edition).serialForEveryType || g.typeCode == kSerialGatewayType;
    f.mode = -1;
    if (g.state == RowIcon::Locked || !g.comm) return f;

    const ConfigValues& c = *g.comm;
    const int mode = ModeIndexOf(c.mode);
    f.mode = mode < static_cast<int>(ListEntries(FormField::Mode, edition).size()) ? mode : 0;
    f.port = PortText(g);
    f.remoteIp = RemoteIpText(g);
    f.allowedMask = g.listedMask ? FormatDotted(*g.listedMask) : std::string();
    if (!f.serialOffered) return f;
    // A value no entry holds selects the first; a rate the record can carry keeps
    // an entry of its own, so that a write leaves it as it is.
    const auto baud = EntryOf(FormField::Baud, c.baud);
    if (!baud && c.baud >= 1) f.ownBaud = c.baud;
    f.baud = baud.value_or(f.ownBaud ? -1 : 0);
    f.dataBits = EntryOf(FormField::DataBits, c.dataBits).value_or(0);
    f.stopBits = EntryOf(FormField::StopBits, c.stopBits).value_or(0);
    f.parity = IndexIn(FormField::Parity, c.parity);
    f.flow = IndexIn(FormField::Flow, c.flow);
    return f;
}

std::string ListText(const GatewayForm& form, FormField field, int edition) {
    int index = -1;
    switch (field) {
        case FormField::Mode:
            index = form.mode;
            break;
        case FormField::Baud:
            // The own rate must be tested before the index, which is -1 in that case and would
            // give an empty text.
            if (form.ownBaud) return std::to_string(*form.ownBaud);
            index = form.baud;
            break;
        case FormField::DataBits:
            index = form.dataBits;
            break;
        case FormField::StopBits:
            index = form.stopBits;
            break;
        case FormField::Parity:
            index = form.parity;
            break;
        case FormField::Flow:
            index = form.flow;
            break;
        default:
            return {};
    }
    const std::vector<std::string> entries = ListEntries(field, edition);
    // Covers both no selection and an index taken under an edition with a longer list.
    if (index < 0 || index >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(index)];
}

ConfigValues ConfigValuesOfForm(const FormTexts& form) {
    // Keeps the low eight bits: -1 becomes 0xFF and 300 becomes 44. No range check happens here.
    auto byte = [](int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value)); };
    ConfigValues v;
    // A list without a selection reports -1, which is stored as 0xFF.
    v.mode = byte(form.modeIndex);
    // Keeps the low 16 bits, so "70000" is carried as 4464.
    v.port = static_cast<uint16_t>(static_cast<uint32_t>(LeadingInt(form.port)) & 0xFFFFu);
    v.remoteIp = ParseDottedIPv4(form.remoteIp);
    // Depends on the mode set above. The unselected mode 0xFF is not TCP-Client, so it takes the
    // mask text too.
    if (v.mode != kRecordModeTcpClient) v.allowedMask = ParseDottedIPv4(form.allowedMask);
    v.baud = LeadingInt(form.baud);
    v.dataBits = byte(LeadingInt(form.dataBits));
    v.stopBits = byte(LeadingInt(form.stopBits));
    v.parity = byte(form.parityIndex);
    v.flow = byte(form.flowIndex);
    return v;
}

FormTexts TextsOfValues(const ConfigValues& v) {
    FormTexts t;
    // A mode byte of 0xFF becomes index 255 here, not -1; ConfigValuesOfForm turns either into
    // 0xFF again, so the round trip holds.
    t.modeIndex = v.mode;
    t.port = std::to_string(v.port);
    t.remoteIp = FormatDotted(v.remoteIp);
    t.allowedMask = v.allowedMask ? FormatDotted(*v.allowedMask) : std::string();
    t.baud = std::to_string(v.baud);
    t.dataBits = std::to_string(v.dataBits);
    t.stopBits = std::to_string(v.stopBits);
    t.parityIndex = v.parity;
    t.flowIndex = v.flow;
    return t;
}

WritePlan PlanWrite(const ConfigValues& read, const ConfigValues& asked,
                    const std::vector<FormField>& named, const PlanExtras& extras) {
    auto isNamed = [&named](FormField field) {
        return std::find(named.begin(), named.end(), field) != named.end();
    };
    WritePlan plan;
    ConfigValues& v = plan.values;
    auto take = [&](FormField field, auto ConfigValues::*member) {
        v.*member = isNamed(field) ? asked.*member : read.*member;
        if (isNamed(field) && asked.*member != read.*member) plan.changed.push_back(field);
    };
    v.mode = isNamed(FormField::Mode) || read.mode > kModeUdpPassive ? asked.mode : read.mode;
    if (extras.modeByte) v.mode = *extras.modeByte;
    if (v.mode != read.mode) plan.changed.push_back(FormField::Mode);
    take(FormField::Port, &ConfigValues::port);
    take(FormField::RemoteIp, &ConfigValues::remoteIp);
    if (v.mode != kRecordModeTcpClient) {
        v.allowedMask = isNamed(FormField::AllowedMask) || !read.allowedMask ? asked.allowedMask
                                                                             : read.allowedMask;
        if (v.allowedMask != read.allowedMask) plan.changed.push_back(FormField::AllowedMask);
    } else {
        // The bytes go back as the record held them, whichever mode it had.
        plan.hiddenMask = read.allowedMask ? read.allowedMask : extras.hiddenMask;
    }
    take(FormField::Baud, &ConfigValues::baud);
    take(FormField::DataBits, &ConfigValues::dataBits);
    take(FormField::StopBits, &ConfigValues::stopBits);
    take(FormField::Parity, &ConfigValues::parity);
    take(FormField::Flow, &ConfigValues::flow);
    return plan;
}

std::string ParityName(int index) {
    static const char* const kNames[] = {"none", "even", "odd"};
    return index >= 0 && index < 3 ? kNames[index] : "";
}

std::string FlowName(int index) {
    static const char* const kNames[] = {"none", "hardware"};
    return index >= 0 && index < 2 ? kNames[index] : "";
}

}  // namespace lanvero
