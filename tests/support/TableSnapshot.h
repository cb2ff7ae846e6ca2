#pragma once
// A gateway table as one text per row (image, item data, then every cell), for
// comparing whole tables.
#include <string>
#include <vector>

#include "core/GatewayTable.h"

namespace lanvero::test {

inline std::vector<std::string> Snapshot(const GatewayTable& table) {
    std::vector<std::string> rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        std::string line = std::to_string(static_cast<int>(table.Image(r))) + "|" +
                           std::to_string(table.ItemData(r));
        for (int c = 0; c < kColumnCount; ++c) line += "|" + table.Text(r, c);
        rows.push_back(line);
    }
    return rows;
}

}  // namespace lanvero::test
