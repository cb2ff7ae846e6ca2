#include "cli/ReadStrategy.h"

namespace lanvero::cli {

void ReadGateways(MainWindowCore& window, ReadStrategy strategy) {
    window.SetFastRefreshDefault(strategy == ReadStrategy::Fast);
    window.ListRefresh();
}

}  // namespace lanvero::cli
