#pragma once
// The gateway table: the program's only store of gateway data. Rows of 15 text
// cells, item data (type code) and a row image; one selected row at most. A list
// control shows it as its ListSource. Plain C++.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/ListSource.h"
#include "protocol/Telegrams.h"

namespace lanvero {

inline constexpr int kColumnCount = 15;
namespace col {
inline constexpr int kType = 0, kIp = 1, kMac = 2, kMode = 3, kPort = 4, kRemoteIp = 5, kMask = 6,
                     kFirmware = 7, kSubnet = 8, kBaud = 9, kDataBits = 10, kStopBits = 11,
                     kParity = 12, kFlow = 13, kFamily = 14;
}

class GatewayTable final : public ListSource {
public:
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    // Out-of-range rows and columns read as empty / 0 / Found and ignore writes.
    const std::string& Text(int row, int column) const override;
    void SetText(int row, int column, std::string text);
    uint32_t ItemData(int row) const;
    void SetItemData(int row, uint32_t value);
    RowIcon Image(int row) const;
    void SetImage(int row, RowIcon image);
    int ImageIndex(int row) const override { return static_cast<int>(Image(row)); }

    // Appends a row with column 0 text, image and item data; returns its index,
    // or -1 when the table already holds its row limit (then the row is counted
    // in RowsRefused).
    int AppendRow(std::string column0, RowIcon image, uint32_t itemData);
    // Appends a copy of another table's row (cells, item data, image) with one
    // RowInserted; its index, or -1 as AppendRow gives it.
    int AppendCopy(const GatewayTable& from, int row);
    // Also sets RowsRefused back to 0.
    void DeleteAll();
    // The most rows the table takes; none (the default) is -1.
    void SetRowLimit(int limit) { rowLimit_ = limit; }
    int RowsRefused() const { return refused_; }

    int Selected() const override { return selected_; }
    void Select(int row) override;  // -1 clears the selection

    // First / last row whose column 2 without blanks and '-' equals the text exactly.
    int FindFirstByMac(std::string_view strippedMac) const;
    int FindLastByMac(std::string_view strippedMac) const;

    // Notifications: RowInserted on AppendRow and AppendCopy; RowChanged on every
    // SetText, SetItemData and SetImage of an existing row; Reset (row -1) on
    // DeleteAll, which also clears the selection; SelectionChanged when Select
    // changes the selected row.
    void SetListener(Listener listener) override { listener_ = std::move(listener); }

private:
    struct Row {
        std::array<std::string, kColumnCount> cells;
        uint32_t itemData = 0;
        RowIcon image = RowIcon::Found;
    };
    bool Valid(int row) const { return row >= 0 && row < RowCount(); }
    int Append(Row row);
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
