/*
 * Carries out the chosen strategy on the window; Exact runs its list refresh.
 */
#include "cli/Reading.h"

namespace lanvero::cli {

void ReadGateways(CMainWindowCore& window, ReadStrategy strategy) {
    switch (strategy) {
        case ReadStrategy::Exact:
            window.ListRefresh();
            return;
    }
}

}  // namespace lanvero::cli
