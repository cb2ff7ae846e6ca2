/*
 * Checks what was entered in a configuration form and gives back the first refusal found, or
 * nothing when all is in order. One check judges the form of the typed values and lets empty
 * fields pass; the other looks for offered fields left empty, and asks for more when the gateway's
 * row was locked or not read. That reading comes from the table row. A refusal holds a field, a
 * message id and the typed text, and becomes wording only when its text is asked for.
 */
#include "core/FormChecks.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/SetConfiguration.h"
#include "core/TypedValues.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

// The field's enum value is added to this id, so the name strings must stand in the order of
// FormField.
constexpr int kFirstFieldName = 3903;

bool IsDhcpWord(std::string_view text) {
    constexpr std::string_view kWord = "DHCP";
    if (text.size() != kWord.size()) return false;
    for (std::size_t i = 0; i < kWord.size(); ++i) {
        // Only the typed side is raised to upper case, so kWord must itself be in capitals.
        if (std::toupper(static_cast<unsigned char>(text[i])) != kWord[i]) return false;
    }
    return true;
}

FieldRefusal Refusal(FormField field, int message, std::string typed = {}) {
    return FieldRefusal{field, message, std::move(typed)};
}

}  // namespace

int FieldNameString(FormField field) { return kFirstFieldName + static_cast<int>(field); }

std::string FieldRefusal::Text() const {
    return StrWith(message, {Str(FieldNameString(field)), typed});
}

RowReading ReadingOfRow(const GatewayTable& table, int row) {
    // A row outside the table counts as read, so CheckFilledIn then skips the mode and list
    // checks.
    if (row < 0 || row >= table.RowCount()) return RowReading::Read;
    // Tested before comm, so a locked row is reported as locked whatever comm says.
    if (table.Image(row) == RowIcon::Locked) return RowReading::Locked;
    return table.At(row).comm ? RowReading::Read : RowReading::NotRead;
}

bool IsTypedGatewayAddress(std::string_view text) {
    text = TrimBlanks(text);
    constexpr std::string_view kMark = "(DHCP)";
    if (text.ends_with(kMark)) text = TrimBlanks(text.substr(0, text.size() - kMark.size()));
    return text.empty() || IsDhcpWord(text) || IsTypedAddress(text);
}

std::optional<FieldRefusal> CheckTypedValues(const SetConfigForm& form) {
    const std::string ip = form.IpText();
    if (!IsTypedGatewayAddress(ip)) return Refusal(FormField::Ip, formcheck::kBadGatewayIp, ip);
    const std::string mask = form.SubnetMask();
    if (!mask.empty() && !IsTypedSubnetMask(mask))
        return Refusal(FormField::SubnetMask, formcheck::kBadMask, mask);
    const std::string gateway = form.DefaultGateway();
    if (!gateway.empty() && !IsTypedAddress(gateway))
        return Refusal(FormField::DefaultGateway, formcheck::kBadDefaultGateway, gateway);

    struct Text {
        FormField field;
        std::string value;
        bool (*valid)(std::string_view);
        int message;
    };
    const std::array<Text, 3> texts{{
        {FormField::Port, form.Port(), IsTypedPort, formcheck::kBadPort},
        {FormField::RemoteIp, form.RemoteIp(), IsTypedAddress, formcheck::kBadAddress},
        {FormField::AllowedMask, form.AllowedMask(), IsTypedAddress, formcheck::kBadAddress},
    }};
    for (const Text& t : texts) {
        // A field the form does not offer is never refused, whatever it still holds.
        if (form.Offers(t.field) && !t.value.empty() && !t.valid(t.value))
            return Refusal(t.field, t.message, t.value);
    }
    return std::nullopt;
}

std::optional<FieldRefusal> CheckFilledIn(const SetConfigForm& form, RowReading reading) {
    const int missing = reading == RowReading::Locked    ? formcheck::kMissingLocked
                        : reading == RowReading::NotRead ? formcheck::kMissingNotRead
                                                         : formcheck::kMissing;
    const bool unread = reading != RowReading::Read;
    if (unread && form.Offers(FormField::Mode) && form.ModeIndex() < 0)
        return Refusal(FormField::Mode, missing);
    const std::array<std::pair<FormField, std::string>, 3> texts{{
        {FormField::Port, form.Port()},
        {FormField::RemoteIp, form.RemoteIp()},
        {FormField::AllowedMask, form.AllowedMask()},
    }};
    for (const auto& [field, value] : texts) {
        // Blanks alone count as missing here.
        if (form.Offers(field) && TrimBlanks(value).empty()) return Refusal(field, missing);
    }
    // For a row that was read, lists without a choice are accepted.
    if (!unread) return std::nullopt;
    const std::array<std::pair<FormField, bool>, 5> lists{{
        {FormField::Baud, !form.Baud().empty()},
        {FormField::DataBits, !form.DataBits().empty()},
        {FormField::StopBits, !form.StopBits().empty()},
        {FormField::Parity, form.ParityIndex() >= 0},
        {FormField::Flow, form.FlowIndex() >= 0},
    }};
    for (const auto& [field, chosen] : lists) {
        if (form.Offers(field) && !chosen) return Refusal(field, missing);
    }
    return std::nullopt;
}

}  // namespace lanvero
