#pragma once
// The command line's row order, the same in every format and every run: family,
// then address (as a number), then MAC address. The window keeps the order the
// gateways answered in.
#include "core/GatewayTable.h"

namespace lanvero::cli {

void SortRowsForOutput(GatewayTable& table);

}  // namespace lanvero::cli
