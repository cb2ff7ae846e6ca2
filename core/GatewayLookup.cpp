#include "core/GatewayLookup.h"

#include <cctype>

#include "protocol/AddressText.h"

namespace lanvero {

std::string CanonicalMac(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c == '-' || c == ':' || c == ' ' || c == '\t') continue;
        // The cast matters: passing a negative char to the character functions is undefined.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return digits.size() == 12 ? digits : std::string();
}

std::vector<int> RowsWithMac(const GatewayTable& table, std::string_view macText) {
    std::vector<int> rows;
    const auto wanted = MacFromDigits(CanonicalMac(macText));
    // Text that is no MAC gives no rows, rather than matching a row whose MAC is all zeros.
    if (!wanted) return rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        if (table.At(row).mac == *wanted) rows.push_back(row);
    }
    return rows;
}

std::vector<int> RowsWithAddress(const GatewayTable& table, uint32_t address) {
    std::vector<int> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        if (table.At(row).address == address) rows.push_back(row);
    }
    return rows;
}

void PrepareReread(GatewayTable& table, int row, uint32_t address, bool dhcpMark) {
    // The old record in comm is left in place; the rereading flag is what marks its port and
    // remote address as unknown.
    table.Update(row, [&](Gateway& g) {
        // The read sequence addresses the row's address.
        g.address = address;
        g.dhcpMark = dhcpMark;
        g.rereading = true;
        g.typeCode = 0;
        g.state = RowIcon::UnknownType;
        g.reads = {};
    });
}

ReadAnswer RereadRowAt(GatewayReader& core, int row, uint32_t address, bool dhcpMark) {
    PrepareReread(core.Table(), row, address, dhcpMark);
    core.ReadGatewayRow(row);
    return AnswerOfRead(core.Table(), row);
}

ReadAnswer AnswerOfRead(GatewayTable& table, int row) {
    // Identity is judged first, then the image, and the rereading flag last. A bad or locked
    // record is therefore reported as such, not as a missing configuration.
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
    return table.At(row).rereading ? ReadAnswer::NoConfig : ReadAnswer::Complete;
}

int RowToReadAt(GatewayTable& table, std::string_view macText, int family, uint32_t address) {
    const std::vector<int> rows = RowsWithMac(table, macText);
    int row = rows.empty() ? -1 : rows.front();
    if (row < 0) {
        Gateway gateway;
        gateway.mac = MacFromDigits(CanonicalMac(macText)).value_or(MacAddress{});
        gateway.family = FamilyOf(family);
        row = table.Append(std::move(gateway));
    }
    PrepareReread(table, row, address, false);
    return row;
}

int ReadGatewayAt(GatewayReader& core, std::string_view macText, int family, uint32_t address,
                  ReadAnswer* answer) {
    const int row = RowToReadAt(core.Table(), macText, family, address);
    core.ReadGatewayRow(row);
    const ReadAnswer got = AnswerOfRead(core.Table(), row);
    if (answer) *answer = got;
    return row;
}

}  // namespace lanvero
