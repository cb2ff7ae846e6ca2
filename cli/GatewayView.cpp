#include "cli/GatewayView.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "cli/Csv.h"
#include "cli/Options.h"
#include "cli/Texts.h"
#include "cli/Values.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "resources/Strings.h"

namespace lanvero::cli {

namespace {

constexpr const char* kDhcpMark = " (DHCP)";
constexpr const char* kUnidentified = "???";

// Column headers the window uses, and ours for what it shows only in its form.
constexpr int kHeadType = 135, kHeadAddress = 136, kHeadMac = 137, kHeadMode = 138, kHeadPort = 139,
              kHeadRemote = 140, kHeadMask = 141, kHeadFirmware = 142, kHeadBaud = 185,
              kHeadDataBits = 186, kHeadStopBits = 187, kHeadParity = 188, kHeadFlow = 189;

std::optional<int64_t> Number(const std::string& cell) {
    const bool negative = cell.starts_with('-');
    const std::string_view digits = std::string_view(cell).substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int64_t value = std::stoll(std::string(digits));
    return negative ? -value : value;
}

JsonField NumberOrNull(const std::string& cell) {
    const auto n = Number(cell);
    return n ? JsonField::Number(*n) : JsonField::Null();
}

// A cell that holds an address, or nothing ("???" while a row is read again).
JsonField AddressOrNull(const std::string& cell) {
    return ParseStrictIPv4(cell) ? JsonField::String(cell) : JsonField::Null();
}

std::optional<int> HostBits(const std::string& column8) {
    const std::size_t colon = column8.find(':');
    if (colon == std::string::npos) return std::nullopt;
    return LeadingInt(std::string_view(column8).substr(colon + 1));
}

std::string ListName(const std::string& cell, std::string (*name)(int)) {
    const auto index = Number(cell);
    return index ? name(static_cast<int>(*index)) : std::string();
}

std::string ListWords(const std::string& cell, int firstString, int count) {
    const auto index = Number(cell);
    if (!index) return cell;
    if (*index >= 0 && *index < count) return Str(firstString + static_cast<int>(*index));
    return cell;
}

// Characters, not bytes, so that German headers line up.
std::size_t Width(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string FieldText(const JsonField& field) {
    switch (field.kind) {
        case JsonField::Kind::Null:
            return "";
        case JsonField::Kind::Bool:
            return field.boolean ? "true" : "false";
        case JsonField::Kind::Number:
            return std::to_string(field.number);
        case JsonField::Kind::String:
            return field.text;
    }
    return "";
}

struct Shown {
    int header;
    std::string value;
};

// The plain-table cells of one row, in the chosen language.
std::vector<Shown> ShownCells(const GatewayTable& table, int row, bool duplicate) {
    const HostBitsTexts network = SplitHostBitsText(table.Text(row, col::kSubnet));
    std::string state = StateWords(table.Image(row));
    if (duplicate) state += ", " + Str(txt::kDuplicateMark);
    return {
        {kHeadType, table.Text(row, col::kType)},
        {kHeadAddress, table.Text(row, col::kIp)},
        {kHeadMac, table.Text(row, col::kMac)},
        {txt::kHeadFamily, std::to_string(FamilyFromColumn(table.Text(row, col::kFamily)))},
        {kHeadFirmware, table.Text(row, col::kFirmware)},
        {kHeadMode, table.Text(row, col::kMode)},
        {kHeadPort, table.Text(row, col::kPort)},
        {kHeadRemote, table.Text(row, col::kRemoteIp)},
        {kHeadMask, table.Text(row, col::kMask)},
        {txt::kHeadSubnetMask, network.mask},
        {txt::kHeadDefaultGateway, network.gateway},
        {kHeadBaud, table.Text(row, col::kBaud)},
        {kHeadDataBits, table.Text(row, col::kDataBits)},
        {kHeadStopBits, table.Text(row, col::kStopBits)},
        {kHeadParity, ListWords(table.Text(row, col::kParity), txt::kParityNone, 3)},
        {kHeadFlow, ListWords(table.Text(row, col::kFlow), txt::kFlowNone, 2)},
        {txt::kHeadState, state},
    };
}

}  // namespace

std::string StateName(RowIcon icon) {
    switch (icon) {
        case RowIcon::Found:
            return "found";
        case RowIcon::UnknownType:
            return "unknown-type";
        case RowIcon::NoPassword:
            return "no-password";
        case RowIcon::Locked:
            return "wrong-password";
        case RowIcon::Unlocked:
            return "password-matches";
        case RowIcon::BadRecord:
            return "bad-record";
    }
    return "";
}

std::string StateWords(RowIcon icon) { return Str(txt::kStateFound + static_cast<int>(icon)); }

std::optional<int> ModeIndexOfText(const std::string& column3) {
    for (int mode = 0; mode < 4; ++mode) {
        for (Language language : {Language::German, Language::English}) {
            if (column3 == LoadString(kStringFirstMode + mode, language)) return mode;
        }
    }
    return std::nullopt;
}

std::string AddressOfColumn(const std::string& column1) {
    const std::size_t mark = column1.find(kDhcpMark);
    return mark == std::string::npos ? column1 : column1.substr(0, mark);
}

std::vector<bool> DuplicateAddresses(const GatewayTable& table) {
    std::map<std::string, std::set<std::string>> macsByAddress;
    for (int row = 0; row < table.RowCount(); ++row) {
        macsByAddress[AddressOfColumn(table.Text(row, col::kIp))].insert(
            table.Text(row, col::kMac));
    }
    std::vector<bool> duplicate;
    for (int row = 0; row < table.RowCount(); ++row) {
        duplicate.push_back(macsByAddress[AddressOfColumn(table.Text(row, col::kIp))].size() > 1);
    }
    return duplicate;
}

std::vector<std::string> DuplicateWarnings(const GatewayTable& table) {
    std::map<std::string, std::vector<std::string>> macsByAddress;
    std::vector<std::string> order;
    for (int row = 0; row < table.RowCount(); ++row) {
        const std::string address = AddressOfColumn(table.Text(row, col::kIp));
        auto& macs = macsByAddress[address];
        if (macs.empty()) order.push_back(address);
        const std::string& mac = table.Text(row, col::kMac);
        if (std::find(macs.begin(), macs.end(), mac) == macs.end()) macs.push_back(mac);
    }
    std::vector<std::string> warnings;
    for (const std::string& address : order) {
        const auto& macs = macsByAddress[address];
        if (macs.size() < 2) continue;
        std::string list;
        for (const std::string& mac : macs) list += (list.empty() ? "" : ", ") + mac;
        warnings.push_back(Msg(txt::kDuplicateWarning, {address, list}));
    }
    return warnings;
}

std::string TypeCodeText(uint32_t typeCode) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", typeCode);
    return text;
}

JsonObject GatewayObject(const GatewayTable& table, int row, bool duplicateAddress) {
    auto cell = [&](int column) -> const std::string& { return table.Text(row, column); };
    const std::string& ip = cell(col::kIp);
    const std::string& type = cell(col::kType);
    const HostBitsTexts network = SplitHostBitsText(cell(col::kSubnet));
    const auto hostBits = HostBits(cell(col::kSubnet));
    const auto mode = ModeIndexOfText(cell(col::kMode));
    const uint32_t typeCode = table.ItemData(row);
    return {
        {"mac", JsonField::String(cell(col::kMac))},
        {"ip", JsonField::String(AddressOfColumn(ip))},
        {"dhcp", JsonField::Bool(ip.find(kDhcpMark) != std::string::npos)},
        {"family", JsonField::Number(FamilyFromColumn(cell(col::kFamily)))},
        // As the options and the help spell it.
        {"typeCode", typeCode != 0 ? JsonField::String(TypeCodeText(typeCode)) : JsonField::Null()},
        {"typeName", type != kUnidentified ? JsonField::StringOrNull(type) : JsonField::Null()},
        {"firmware", JsonField::StringOrNull(cell(col::kFirmware))},
        {"state", JsonField::String(StateName(table.Image(row)))},
        {"duplicateAddress", JsonField::Bool(duplicateAddress)},
        {"mode", mode ? JsonField::String(ModeName(*mode)) : JsonField::Null()},
        {"port", NumberOrNull(cell(col::kPort))},
        {"remoteIp", AddressOrNull(cell(col::kRemoteIp))},
        {"allowedMask", AddressOrNull(cell(col::kMask))},
        {"hostBits", hostBits ? JsonField::Number(*hostBits) : JsonField::Null()},
        {"subnetMask", JsonField::StringOrNull(network.mask)},
        {"defaultGateway", JsonField::StringOrNull(network.gateway)},
        {"baud", NumberOrNull(cell(col::kBaud))},
        {"dataBits", NumberOrNull(cell(col::kDataBits))},
        {"stopBits", NumberOrNull(cell(col::kStopBits))},
        {"parity", JsonField::StringOrNull(ListName(cell(col::kParity), ParityName))},
        {"flow", JsonField::StringOrNull(ListName(cell(col::kFlow), FlowName))},
    };
}

std::vector<std::string> GatewayFieldNames() {
    GatewayTable empty;
    empty.AppendRow("", RowIcon::Found, 0);
    std::vector<std::string> names;
    for (const auto& [name, value] : GatewayObject(empty, 0, false)) names.push_back(name);
    return names;
}

std::string GatewaysJson(const GatewayTable& table) {
    const std::vector<bool> duplicate = DuplicateAddresses(table);
    std::vector<JsonObject> objects;
    for (int row = 0; row < table.RowCount(); ++row)
        objects.push_back(GatewayObject(table, row, duplicate[static_cast<std::size_t>(row)]));
    return WriteJsonArray(objects);
}

std::string GatewaysCsv(const GatewayTable& table) {
    const std::vector<bool> duplicate = DuplicateAddresses(table);
    std::string out = CsvLine(GatewayFieldNames());
    for (int row = 0; row < table.RowCount(); ++row) {
        std::vector<std::string> fields;
        for (const auto& [name, value] :
             GatewayObject(table, row, duplicate[static_cast<std::size_t>(row)]))
            fields.push_back(FieldText(value));
        out += CsvLine(fields);
    }
    return out;
}

namespace {

// Positions in ShownCells: the terminal's columns, and the order in which they give
// way when the terminal is narrower still (address, MAC and state always stay).
constexpr std::size_t kType = 0, kAddress = 1, kMac = 2, kFamily = 3, kMode = 5, kPort = 6,
                      kState = 16;
constexpr std::size_t kTerminalColumns[] = {kType, kAddress, kMac, kFamily, kMode, kPort, kState};
constexpr std::size_t kGiveWay[] = {kFamily, kPort, kMode, kType};

std::size_t LineWidth(const std::vector<std::size_t>& widths, const std::vector<bool>& shown) {
    std::size_t total = 0, columns = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (!shown[i]) continue;
        total += widths[i];
        ++columns;
    }
    return columns == 0 ? 0 : total + 2 * (columns - 1);
}

}  // namespace

std::string GatewaysTable(const GatewayTable& table, std::size_t width) {
    const std::vector<bool> duplicate = DuplicateAddresses(table);
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> header;
    GatewayTable empty;
    empty.AppendRow("", RowIcon::Found, 0);
    for (const Shown& s : ShownCells(empty, 0, false)) header.push_back(Str(s.header));
    lines.push_back(header);
    for (int row = 0; row < table.RowCount(); ++row) {
        std::vector<std::string> cells;
        for (const Shown& s : ShownCells(table, row, duplicate[static_cast<std::size_t>(row)]))
            cells.push_back(s.value);
        lines.push_back(cells);
    }
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], Width(line[i]));
    }
    std::vector<bool> shown(header.size(), width == 0);
    if (width > 0) {
        for (std::size_t column : kTerminalColumns) shown[column] = true;
        for (std::size_t column : kGiveWay) {
            if (LineWidth(widths, shown) <= width) break;
            shown[column] = false;
        }
    }
    std::size_t last = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i]) last = i;
    std::string out;
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t i = 0; i <= last; ++i) {
            if (!shown[i]) continue;
            text += line[i];
            if (i < last) text.append(widths[i] - Width(line[i]) + 2, ' ');
        }
        out += text + "\n";
    }
    return out;
}

std::string GatewayJson(const GatewayTable& table, int row) {
    const bool duplicate = DuplicateAddresses(table)[static_cast<std::size_t>(row)];
    return WriteJsonObject(GatewayObject(table, row, duplicate)) + "\n";
}

std::string GatewayDetails(const GatewayTable& table, int row) {
    const bool duplicate = DuplicateAddresses(table)[static_cast<std::size_t>(row)];
    const std::vector<Shown> cells = ShownCells(table, row, duplicate);
    std::size_t width = 0;
    for (const Shown& s : cells) width = std::max(width, Width(Str(s.header)));
    std::string out;
    for (const Shown& s : cells) {
        const std::string& header = Str(s.header);
        out += header + ":" + std::string(width - Width(header) + 1, ' ') + s.value + "\n";
    }
    return out;
}

}  // namespace lanvero::cli
