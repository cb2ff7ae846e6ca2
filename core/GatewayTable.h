#pragma once
// The gateway table: the program's only store of gateway data. One typed gateway
// per row (core/Gateway.h), shown in 15 text cells with the row's state as its
// image; one selected row at most. A list control shows it as its ListSource. The
// cells are a view: they are made from the gateway whenever it changes, and
// nothing reads a value back from them. Plain C++.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Gateway.h"
#include "platform/dialog/ListSource.h"

namespace lanvero {

inline constexpr int kColumnCount = 15;
namespace col {
inline constexpr int kType = 0, kIp = 1, kMac = 2, kMode = 3, kPort = 4, kRemoteIp = 5, kMask = 6,
                     kFirmware = 7, kSubnet = 8, kBaud = 9, kDataBits = 10, kStopBits = 11,
                     kParity = 12, kFlow = 13, kFamily = 14;
}

// A cell's text for a gateway. The allowed-IP mask is the one listed (a TCP-Client
// record leaves the earlier one); port and remote address read "???" while the
// gateway is read again.
std::string CellText(const Gateway& gateway, int column);
// The value a column of numbers or addresses (address, port, remote address, mask)
// sorts by; none for a cell without one and for the other columns.
std::optional<uint32_t> CellSortValue(const Gateway& gateway, int column);

class GatewayTable final : public ListSource {
public:
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    // Out-of-range rows and columns read as empty and ignore changes.
    const std::string& Text(int row, int column) const override;
    const Gateway& At(int row) const;
    // Changes the row's gateway; its cells then show the new values.
    void Update(int row, const std::function<void(Gateway&)>& change);
    uint32_t ItemData(int row) const { return At(row).typeCode; }
    void SetItemData(int row, uint32_t value);
    RowIcon Image(int row) const { return At(row).state; }
    void SetImage(int row, RowIcon image);
    int ImageIndex(int row) const override { return static_cast<int>(Image(row)); }

    // Appends a row; returns its index, or -1 when the table already holds its row
    // limit (then the row is counted in RowsRefused).
    int Append(Gateway gateway);
    // A row with only a type name, state and type code.
    int AppendRow(std::string typeName, RowIcon image, uint32_t typeCode);
    // Appends a copy of another table's row with one RowInserted; its index, or -1
    // as Append gives it.
    int AppendCopy(const GatewayTable& from, int row);
    // Also sets RowsRefused back to 0.
    void DeleteAll();
    // The most rows the table takes; none (the default) is -1.
    void SetRowLimit(int limit) { rowLimit_ = limit; }
    int RowsRefused() const { return refused_; }

    int Selected() const override { return selected_; }
    void Select(int row) override;  // -1 clears the selection

    // First / last row of the MAC address given as 12 hex digits; -1 for none and
    // for a text that is not 12 hex digits.
    int FindFirstByMac(std::string_view macDigits) const;
    int FindLastByMac(std::string_view macDigits) const;

    // Notifications: RowInserted on Append, AppendRow and AppendCopy; RowChanged on
    // every Update, SetItemData and SetImage of an existing row; Reset (row -1) on
    // DeleteAll, which also clears the selection; SelectionChanged when Select
    // changes the selected row.
    void SetListener(Listener listener) override { listener_ = std::move(listener); }

private:
    struct Row {
        Gateway gateway;
        std::array<std::string, kColumnCount> cells;
    };
    bool Valid(int row) const { return row >= 0 && row < RowCount(); }
    int AppendShown(Row row);
    static void Show(Row& row);
    void Notify(Change change, int row) {
        if (listener_) listener_(change, row);
    }
    std::vector<Row> rows_;
    int selected_ = -1;
    int rowLimit_ = -1;
    int refused_ = 0;
    Listener listener_;
};

}  // namespace lanvero
