#pragma once
// How the command line fills the gateway table before it looks at it: the one
// place that chooses the read. Today's choice is the window's own list refresh,
// telegram for telegram.
#include "core/MainWindowCore.h"

namespace lanvero::cli {

enum class ReadStrategy {
    Exact,  // the window's list refresh: two searches, then every row in turn
};

// Empties the window's table, searches both families and reads every row found.
void ReadGateways(CMainWindowCore& window, ReadStrategy strategy);

}  // namespace lanvero::cli
