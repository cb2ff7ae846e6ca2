#include "GatewayLookup.h"

#include <cctype>
#include <cstdio>

#include "protocol/AddressText.h"

namespace lanvero {

std::string CanonicalMac(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c == '-' || c == ':' || c == ' ' || c == '\t') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return digits.size() == 12 ? digits : std::string();
}

std::vector<int> RowsWithMac(const GatewayTable& table, std::string_view macText) {
    std::vector<int> rows;
    const std::string wanted = CanonicalMac(macText);
    if (wanted.empty()) return rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        if (CanonicalMac(table.Text(row, col::kMac)) == wanted) rows.push_back(row);
    }
    return rows;
}

std::vector<int> RowsWithAddress(const GatewayTable& table, uint32_t address) {
    std::vector<int> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        const std::string& text = table.Text(row, col::kIp);
        // The column holds the dotted sender address, perhaps with the DHCP mark.
        if (text.empty() || text.starts_with("DHCP")) continue;
        if (ParseDottedIPv4(text) == address) rows.push_back(row);
    }
    return rows;
}

void PrepareReread(GatewayTable& table, int row, std::string_view ipText) {
    // The read sequence addresses the row's IP column.
    table.SetText(row, col::kIp, std::string(ipText));
    table.SetText(row, col::kPort, "???");
    table.SetText(row, col::kRemoteIp, "???");
    table.SetItemData(row, 0);
    table.SetImage(row, RowIcon::UnknownType);
}

ReadAnswer RereadRowAt(MainWindowCore& core, int row, std::string_view ipText) {
    PrepareReread(core.Table(), row, ipText);
    core.ReadGatewayRow(row);
    return AnswerOfRead(core.Table(), row);
}

ReadAnswer AnswerOfRead(GatewayTable& table, int row) {
    if (table.ItemData(row) == 0) {
        table.SetImage(row, RowIcon::UnknownType);
        return ReadAnswer::NoIdentity;
    }
    switch (table.Image(row)) {
        case RowIcon::BadRecord:
            return ReadAnswer::BadRecord;
        case RowIcon::Locked:
            return ReadAnswer::Locked;
        default:
            break;
    }
    // The configuration reply replaces the "???" of the port column.
    return table.Text(row, col::kPort) == "???" ? ReadAnswer::NoConfig : ReadAnswer::Complete;
}

int RowToReadAt(GatewayTable& table, std::string_view macText, int family,
                std::string_view ipText) {
    const std::vector<int> rows = RowsWithMac(table, macText);
    int row = rows.empty() ? -1 : rows.front();
    if (row < 0) {
        const std::string mac = CanonicalMac(macText);
        std::string dashed;
        for (std::size_t i = 0; i < mac.size(); i += 2) {
            if (i > 0) dashed += '-';
            dashed += mac.substr(i, 2);
        }
        row = table.AppendRow("???", RowIcon::Found, 0);
        table.SetText(row, col::kMac, dashed);
        table.SetText(row, col::kFamily, std::to_string(family == 1 ? 1 : 0));
    }
    PrepareReread(table, row, ipText);
    return row;
}

int ReadGatewayAt(MainWindowCore& core, std::string_view macText, int family,
                  std::string_view ipText, ReadAnswer* answer) {
    const int row = RowToReadAt(core.Table(), macText, family, ipText);
    core.ReadGatewayRow(row);
    const ReadAnswer got = AnswerOfRead(core.Table(), row);
    if (answer) *answer = got;
    return row;
}

}  // namespace lanvero
