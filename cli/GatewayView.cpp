/*
 * Prints the gateways of a table for the command line. The table and the details view share
 * ShownCells, which turns one gateway into cells with translated headers; CSV and JSON take the
 * language-free fields of GatewayObject instead. Duplicate addresses can only be told from the
 * whole table, so each view asks for the flags first and picks them by row number. Text in columns
 * needs two passes, as the widths must be known for all lines before the first one is written.
 */
#include "cli/GatewayView.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "cli/Csv.h"
#include "cli/Options.h"
#include "cli/TextIds.h"
#include "cli/ValueParsers.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "resources/Strings.h"

namespace lanvero::cli {

namespace {

constexpr const char* kDhcpMark = " (DHCP)";

// Column headers the window uses, and ours for what it shows only in its form.
constexpr int kHeadType = 135, kHeadAddress = 136, kHeadMac = 137, kHeadMode = 138, kHeadPort = 139,
              kHeadRemote = 140, kHeadMask = 141, kHeadFirmware = 142, kHeadBaud = 185,
              kHeadDataBits = 186, kHeadStopBits = 187, kHeadParity = 188, kHeadFlow = 189;

// A list's words for a record byte; a byte the list does not hold shows as its number.
std::string ListWords(uint8_t index, int firstString, int count) {
    // The words must have consecutive string numbers in the order of the byte's values. With a
    // count of 3, byte 2 gives the string at firstString + 2, and byte 3 gives "3".
    if (index < count) return Str(firstString + index);
    return std::to_string(index);
}

// Characters, not bytes, so that German headers line up.
std::size_t Width(const std::string& text) {
    // In UTF-8 each byte after a character's first has 10 as its top bits, so those are left out.
    // "ü" has two bytes and counts as 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A null becomes an empty CSV field, so in CSV it looks the same as an empty string.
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

// The header is a string number, looked up only when it is printed.
struct Shown {
    int header;
    std::string value;
};

// The plain-table cells of one row, in the chosen language.
std::vector<Shown> ShownCells(const Gateway& g, bool duplicate) {
    std::string state = StateWords(g);
    if (duplicate) state += ", " + Str(txt::kDuplicateMark);
    auto cell = [&g](int column) { return CellText(g, column); };
    return {
        {kHeadType, cell(col::kType)},
        {kHeadAddress, cell(col::kIp)},
        {kHeadMac, cell(col::kMac)},
        {txt::kHeadFamily, std::to_string(FamilyOf(g.family))},
        {kHeadFirmware, cell(col::kFirmware)},
        {kHeadMode, cell(col::kMode)},
        {kHeadPort, cell(col::kPort)},
        {kHeadRemote, cell(col::kRemoteIp)},
        {kHeadMask, cell(col::kMask)},
        {txt::kHeadSubnetMask, g.network ? SubnetMaskText(g.network->hostBits) : ""},
        {txt::kHeadDefaultGateway, g.network ? DefaultGatewayText(*g.network) : ""},
        {kHeadBaud, cell(col::kBaud)},
        {kHeadDataBits, cell(col::kDataBits)},
        {kHeadStopBits, cell(col::kStopBits)},
        {kHeadParity, g.comm ? ListWords(g.comm->parity, txt::kParityNone, 3) : ""},
        {kHeadFlow, g.comm ? ListWords(g.comm->flow, txt::kFlowNone, 2) : ""},
        {txt::kHeadState, state},
    };
}

}  // namespace

namespace {
bool NotRead(const Gateway& g) { return g.state == RowIcon::NoPassword && !g.comm; }
}  // namespace

std::string StateWords(const Gateway& gateway) {
    if (NotRead(gateway)) return Str(txt::kStateNotRead);
    // The state's number is added to the first string, so the state strings must be consecutive
    // and in the order of RowIcon's values.
    return Str(txt::kStateFound + static_cast<int>(gateway.state));
}

std::string WithoutDhcpMark(const std::string& addressText) {
    const std::size_t mark = addressText.find(kDhcpMark);
    return mark == std::string::npos ? addressText : addressText.substr(0, mark);
}

std::vector<std::string> DuplicateWarnings(const GatewayTable& table) {
    std::map<std::optional<uint32_t>, std::vector<MacAddress>> macsByAddress;
    // The map sorts by address, so this list remembers the order in which the table first names
    // them, and the warnings follow it.
    std::vector<std::optional<uint32_t>> order;
    for (int row = 0; row < table.RowCount(); ++row) {
        const Gateway& g = table.At(row);
        auto& macs = macsByAddress[g.address];
        // An empty list means the address is new. The test must stay ahead of the push below, or
        // no address would enter `order`.
        if (macs.empty()) order.push_back(g.address);
        // A MAC is kept once per address. Rows from A, B and A give "A, B", and two rows of one
        // gateway give no warning.
        if (std::find(macs.begin(), macs.end(), g.mac) == macs.end()) macs.push_back(g.mac);
    }
    std::vector<std::string> warnings;
    for (const auto& address : order) {
        const auto& macs = macsByAddress[address];
        if (macs.size() < 2) continue;
        std::string list;
        for (const MacAddress& mac : macs) list += (list.empty() ? "" : ", ") + MacText(mac);
        warnings.push_back(
            Msg(txt::kDuplicateWarning, {address ? FormatDotted(*address) : "", list}));
    }
    return warnings;
}

std::string GatewaysCsv(const GatewayTable& table) {
    const std::vector<bool> duplicate = DuplicateAddresses(table);
    // The header and the rows come from different functions, so the names must be in the order in
    // which GatewayObject gives its fields.
    std::string out = CsvLine(GatewayFieldNames());
    for (int row = 0; row < table.RowCount(); ++row) {
        std::vector<std::string> fields;
        for (const auto& [name, value] :
             GatewayObject(table.At(row), duplicate[static_cast<std::size_t>(row)]))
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
// These positions follow the order of ShownCells. A cell added or moved there shifts them, and the
// terminal would show other columns.
constexpr std::size_t kTerminalColumns[] = {kType, kAddress, kMac, kFamily, kMode, kPort, kState};
constexpr std::size_t kGiveWay[] = {kFamily, kPort, kMode, kType};

std::size_t LineWidth(const std::vector<std::size_t>& widths, const std::vector<bool>& shown) {
    std::size_t total = 0, columns = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (!shown[i]) continue;
        total += widths[i];
        ++columns;
    }
    // Two blanks stand between neighbours: widths 10, 17 and 4 make 31 + 4 = 35. Without the test
    // for 0, columns - 1 would wrap to a huge unsigned number.
    return columns == 0 ? 0 : total + 2 * (columns - 1);
}

}  // namespace

std::string GatewaysTable(const GatewayTable& table, std::size_t width) {
    const std::vector<bool> duplicate = DuplicateAddresses(table);
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> header;
    // An empty gateway serves only to get the headers. As the first line they also count for the
    // widths, so a column is never narrower than its title.
    for (const Shown& s : ShownCells(Gateway{}, false)) header.push_back(Str(s.header));
    lines.push_back(header);
    for (int row = 0; row < table.RowCount(); ++row) {
        std::vector<std::string> cells;
        for (const Shown& s : ShownCells(table.At(row), duplicate[static_cast<std::size_t>(row)]))
            cells.push_back(s.value);
        lines.push_back(cells);
    }
    const std::vector<std::size_t> widths = ColumnWidths(lines);
    std::vector<bool> shown(header.size(), width == 0);
    if (width > 0) {
        for (std::size_t column : kTerminalColumns) shown[column] = true;
        for (std::size_t column : kGiveWay) {
            // Measured again before each column is dropped, so no more go than needed. A line of
            // 90 that loses a family column of 6 and its two blanks is 82 wide; for a terminal of
            // 80 the port goes next.
            if (LineWidth(widths, shown) <= width) break;
            shown[column] = false;
        }
    }
    return TextColumns(lines, widths, shown);
}

std::vector<std::size_t> ColumnWidths(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length; the widths grow to the longest one.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
    }
    return widths;
}

// `widths` must come from ColumnWidths over the same rows. A cell wider than its column would make
// the unsigned difference wrap and ask for a huge run of blanks. `shown` is either empty or has an
// entry for each width.
std::string TextColumns(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<std::size_t>& widths, const std::vector<bool>& shown) {
    auto isShown = [&](std::size_t i) { return shown.empty() || shown[i]; };
    std::size_t last = 0;
    for (std::size_t i = 0; i < widths.size(); ++i)
        if (isShown(i)) last = i;
    std::string out;
    for (const auto& row : rows) {
        std::string text;
        for (std::size_t i = 0; i <= last && i < row.size(); ++i) {
            if (!isShown(i)) continue;
            text += row[i];
            // The last shown column is not padded, so lines that reach it carry no padding at the
            // end. Elsewhere "TCP" in a column of 6 gets 3 + 2 blanks.
            if (i < last) text.append(widths[i] - Width(row[i]) + 2, ' ');
        }
        out += text + "\n";
    }
    return out;
}

std::string GatewayJson(const GatewayTable& table, int row) {
    // The flags are worked out for the whole table although one row is printed, since a duplicate
    // shows only against the other rows. The row must exist, as the index is not checked.
    const bool duplicate = DuplicateAddresses(table)[static_cast<std::size_t>(row)];
    return WriteJsonObject(GatewayObject(table.At(row), duplicate)) + "\n";
}

std::string GatewayDetails(const GatewayTable& table, int row) {
    const bool duplicate = DuplicateAddresses(table)[static_cast<std::size_t>(row)];
    const std::vector<Shown> cells = ShownCells(table.At(row), duplicate);
    std::size_t width = 0;
    for (const Shown& s : cells) width = std::max(width, Width(Str(s.header)));
    std::string out;
    for (const Shown& s : cells) {
        const std::string& header = Str(s.header);
        // Aligns the values one blank after the longest header and its colon. If that header has
        // 12 characters, one of 4 gets 12 - 4 + 1 = 9 blanks.
        out += header + ":" + std::string(width - Width(header) + 1, ' ') + s.value + "\n";
    }
    return out;
}

}  // namespace lanvero::cli
