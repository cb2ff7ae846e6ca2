/*
 * Sets the window's default refresh from the strategy, then runs the refresh.
 */
#include "cli/ReadStrategy.h"

namespace lanvero::cli {

void ReadGateways(GatewayReader& window, ReadStrategy strategy) {
    window.SetFastRefreshDefault(strategy == ReadStrategy::Fast);
    window.ListRefresh();
}

}  // namespace lanvero::cli
