#pragma once
// How the command line fills the gateway table before it looks at it: the one
// place that chooses the read. The fast read unless --sequential asks for the
// window's own list refresh, telegram for telegram.
#include "core/GatewayReader.h"

namespace lanvero::cli {

enum class ReadStrategy {
    Fast,   // every gateway at once, with retries (core/FastRead.h); the same table
    Exact,  // the window's list refresh: two searches, then every row in turn
};

// Empties the window's table, searches both families and reads every row found.
// Every later refresh of this window (the one that ends a set) reads the same way.
void ReadGateways(GatewayReader& window, ReadStrategy strategy);

}  // namespace lanvero::cli
