#include "GatewayTable.h"

#include "protocol/AddressText.h"

namespace lanvero {

namespace {
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
bool ValidColumn(int column) { return column >= 0 && column < kColumnCount; }
}  // namespace

const std::string& GatewayTable::Text(int row, int column) const {
    if (!Valid(row) || !ValidColumn(column)) return EmptyText();
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

void GatewayTable::SetText(int row, int column, std::string text) {
    if (!Valid(row) || !ValidColumn(column)) return;
    rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] = std::move(text);
    Notify(Change::RowChanged, row);
}

uint32_t GatewayTable::ItemData(int row) const {
    return Valid(row) ? rows_[static_cast<std::size_t>(row)].itemData : 0;
}

void GatewayTable::SetItemData(int row, uint32_t value) {
    if (!Valid(row)) return;
    rows_[static_cast<std::size_t>(row)].itemData = value;
    Notify(Change::RowChanged, row);
}

RowIcon GatewayTable::Image(int row) const {
    return Valid(row) ? rows_[static_cast<std::size_t>(row)].image : RowIcon::Found;
}

void GatewayTable::SetImage(int row, RowIcon image) {
    if (!Valid(row)) return;
    rows_[static_cast<std::size_t>(row)].image = image;
    Notify(Change::RowChanged, row);
}

int GatewayTable::AppendRow(std::string column0, RowIcon image, uint32_t itemData) {
    Row row;
    row.cells[col::kType] = std::move(column0);
    row.image = image;
    row.itemData = itemData;
    return Append(std::move(row));
}

int GatewayTable::AppendCopy(const GatewayTable& from, int row) {
    // An out-of-range row copies as an empty one, as its reads give it.
    return Append(from.Valid(row) ? from.rows_[static_cast<std::size_t>(row)] : Row{});
}

int GatewayTable::Append(Row row) {
    if (rowLimit_ >= 0 && RowCount() >= rowLimit_) {
        ++refused_;
        return -1;
    }
    rows_.push_back(std::move(row));
    const int index = RowCount() - 1;
    Notify(Change::RowInserted, index);
    return index;
}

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

int GatewayTable::FindFirstByMac(std::string_view strippedMac) const {
    for (int row = 0; row < RowCount(); ++row) {
        if (StripMacSeparators(Text(row, col::kMac)) == strippedMac) return row;
    }
    return -1;
}

int GatewayTable::FindLastByMac(std::string_view strippedMac) const {
    for (int row = RowCount() - 1; row >= 0; --row) {
        if (StripMacSeparators(Text(row, col::kMac)) == strippedMac) return row;
    }
    return -1;
}

}  // namespace lanvero
