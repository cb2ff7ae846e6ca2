/*
 * Sorts row numbers by keys taken from the table, then rebuilds the table in that order from a
 * copy.
 */
#include "cli/RowOrder.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

namespace lanvero::cli {

void SortRowsForOutput(GatewayTable& table) {
    struct Key {
        int family;
        uint32_t address;
        MacAddress mac;
        bool operator<(const Key& o) const {
            return std::tie(family, address, mac) < std::tie(o.family, o.address, o.mac);
        }
    };
    std::vector<Key> keys;
    for (int row = 0; row < table.RowCount(); ++row) {
        const Gateway& g = table.At(row);
        // A row without an address counts as 0, ahead of its family's other addresses.
        keys.push_back({FamilyOf(g.family), g.address.value_or(0), g.mac});
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    // Sorted row numbers mean no row moved, so the table stays untouched.
    if (std::is_sorted(order.begin(), order.end())) return;
    GatewayTable copy;
    for (int row = 0; row < table.RowCount(); ++row) copy.AppendCopy(table, row);
    table.DeleteAll();
    // An order of {2, 0, 1} puts old row 2 first.
    for (int row : order) table.AppendCopy(copy, row);
}

}  // namespace lanvero::cli
