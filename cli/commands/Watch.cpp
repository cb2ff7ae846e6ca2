// Watch: the plant read again every period, its changes as they come.
#include "cli/Watch.h"

#include <functional>
#include <optional>

#include "cli/Interrupt.h"
#include "cli/Session.h"

namespace lanvero::cli {

// watch reads again and again: a coarser step keeps it well under 1 % of a core.
void WatchReach(const Invocation&, SearchReach& out) { out.stepMs = 4; }

int Watch(Session& s) {
    Environment& env = s.Env();
    if (const int rc = s.Start()) return rc;
    WatchSettings settings;
    settings.periodMs = s.In().periodS * 1000;
    // A terminal: standard output has a width.
    settings.table = s.In().format == Format::Table && env.outColumns > 0;
    settings.inPlace = settings.table;
    std::optional<InterruptScope> signals;
    if (!env.interrupted) signals.emplace();
    const std::function<bool()> interrupted =
        env.interrupted ? env.interrupted : [] { return Interrupted(); };
    // A read that could not bind the gateways' ports (a writing command runs beside
    // this watch) saw nothing: the round is skipped, not a plant that vanished.
    GatewayTable last;
    const int rc = RunWatch(
        settings,
        [&s, &last]() -> const GatewayTable& {
            s.Read();
            if (!s.PortsWereOpen()) {
                s.Error(Msg(txt::kWatchPortTaken));
                return last;
            }
            last.DeleteAll();
            for (int row = 0; row < s.Table().RowCount(); ++row) last.AppendCopy(s.Table(), row);
            return last;
        },
        *env.out, interrupted);
    ClearInterrupt();  // a signal is how watch is meant to end
    return rc;
}

}  // namespace lanvero::cli
