#include "core/GatewayTable.h"

#include <string>

#include "protocol/AddressText.h"

namespace lanvero {

namespace {
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
const Gateway& EmptyGateway() {
    static const Gateway empty;
    return empty;
}
bool ValidColumn(int column) { return column >= 0 && column < kColumnCount; }

// The column lambdas capture nothing, so they convert to this plain function pointer. Without
// communication values the cell stays empty instead of showing 0.
std::string CommNumber(const Gateway& g, long long (*field)(const ConfigValues&)) {
    return g.comm ? std::to_string(field(*g.comm)) : std::string();
}
}  // namespace

std::string CellText(const Gateway& g, int column) {
    switch (column) {
        case col::kType:
            return g.typeName.empty() ? std::string("???") : g.typeName;
        case col::kIp:
            return AddressText(g);
        case col::kMac:
            return MacText(g.mac);
        case col::kMode:
            return g.comm ? ModeText(g.comm->mode) : std::string();
        case col::kPort:
            return PortText(g);
        case col::kRemoteIp:
            return RemoteIpText(g);
        case col::kMask:
            return g.listedMask ? FormatDotted(*g.listedMask) : std::string();
        case col::kFirmware:
            return g.firmware ? FirmwareText(*g.firmware) : std::string();
        case col::kSubnet:
            return g.network ? SubnetText(*g.network) : std::string();
        case col::kBaud:
            return CommNumber(g, [](const ConfigValues& c) -> long long { return c.baud; });
        case col::kDataBits:
            return CommNumber(g, [](const ConfigValues& c) -> long long { return c.dataBits; });
        case col::kStopBits:
            return CommNumber(g, [](const ConfigValues& c) -> long long { return c.stopBits; });
        case col::kParity:
            return CommNumber(g, [](const ConfigValues& c) -> long long { return c.parity; });
        case col::kFlow:
            return CommNumber(g, [](const ConfigValues& c) -> long long { return c.flow; });
        case col::kFamily:
            return std::to_string(g.family);
        default:
            return {};
    }
}

// While a row is being read again, its old communication values may still be held; port and remote
// address then give no sort value. Address and mask do not depend on that flag.
std::optional<uint32_t> CellSortValue(const Gateway& g, int column) {
    const bool commRead = g.comm && !g.rereading;
    switch (column) {
        case col::kIp:
            return g.address;
        case col::kPort:
            return commRead ? std::optional<uint32_t>(g.comm->port) : std::nullopt;
        case col::kRemoteIp:
            return commRead ? std::optional<uint32_t>(g.comm->remoteIp) : std::nullopt;
        case col::kMask:
            return g.listedMask;
        default:
            return std::nullopt;
    }
}

const std::string& GatewayTable::Text(int row, int column) const {
    if (!Valid(row) || !ValidColumn(column)) return EmptyText();
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

const Gateway& GatewayTable::At(int row) const {
    return Valid(row) ? rows_[static_cast<std::size_t>(row)].gateway : EmptyGateway();
}

// Static because Append fills the cells of a row that is not in the table yet.
void GatewayTable::Show(Row& row) {
    for (int column = 0; column < kColumnCount; ++column)
        row.cells[static_cast<std::size_t>(column)] = CellText(row.gateway, column);
}

// The change works on a reference into rows_, which Show uses again afterwards, so it must not
// append or delete rows in this table. Notify comes last, when the reference is no longer needed.
void GatewayTable::Update(int row, const std::function<void(Gateway&)>& change) {
    if (!Valid(row)) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    change(r.gateway);
    Show(r);
    Notify(Change::RowChanged, row);
}

// Goes through Update, so listeners get RowChanged even when the value is the one already held.
void GatewayTable::SetItemData(int row, uint32_t value) {
    Update(row, [value](Gateway& g) { g.typeCode = value; });
}

void GatewayTable::SetImage(int row, RowIcon image) {
    Update(row, [image](Gateway& g) { g.state = image; });
}

int GatewayTable::Append(Gateway gateway) {
    Row row;
    row.gateway = std::move(gateway);
    Show(row);
    return AppendShown(std::move(row));
}

int GatewayTable::AppendRow(std::string typeName, RowIcon image, uint32_t typeCode) {
    Gateway gateway;
    gateway.typeName = std::move(typeName);
    gateway.state = image;
    gateway.typeCode = typeCode;
    return Append(std::move(gateway));
}

// Append takes its gateway by value, so the copy is finished before rows_ can reallocate, even if
// both tables are the same.
int GatewayTable::AppendCopy(const GatewayTable& from, int row) {
    // An out-of-range row copies as an empty one, as its reads give it.
    return Append(from.At(row));
}

int GatewayTable::AppendShown(Row row) {
    // With a limit of 1000 and 1000 rows held, the next row is dropped, counted and not announced.
    // A limit of 0 refuses all rows; a negative one refuses none.
    if (rowLimit_ >= 0 && RowCount() >= rowLimit_) {
        ++refused_;
        return -1;
    }
    rows_.push_back(std::move(row));
    const int index = RowCount() - 1;
    Notify(Change::RowInserted, index);
    return index;
}

// The selection is already -1 when Reset goes out, and no SelectionChanged follows. The row limit
// stays as set.
void GatewayTable::DeleteAll() {
    rows_.clear();
    refused_ = 0;
    selected_ = -1;
    Notify(Change::Reset, -1);
}

void GatewayTable::Select(int row) {
    if (row != -1 && !Valid(row)) return;
    if (row == selected_) return;
    selected_ = row;
    Notify(Change::SelectionChanged, row);
}

int GatewayTable::FindFirstByMac(std::string_view macDigits) const {
    const auto mac = MacFromDigits(macDigits);
    if (!mac) return -1;
    for (int row = 0; row < RowCount(); ++row) {
        if (At(row).mac == *mac) return row;
    }
    return -1;
}

// Differs from FindFirstByMac only for duplicates: with the same MAC in rows 2 and 5, this gives 5
// and the other 2.
int GatewayTable::FindLastByMac(std::string_view macDigits) const {
    const auto mac = MacFromDigits(macDigits);
    if (!mac) return -1;
    for (int row = RowCount() - 1; row >= 0; --row) {
        if (At(row).mac == *mac) return row;
    }
    return -1;
}

}  // namespace lanvero
