#pragma once
// The result of `set`, `apply` and `reset-ip` for scripts (--format json): what
// became of each gateway, taken from core's typed write outcome, and one JSON
// document per run with a summary. The keys are stable; README and the man page
// list them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Json.h"
#include "core/SetConfiguration.h"

namespace lanvero::cli {

// What became of one gateway.
struct GatewayResult {
    std::string target;         // as the command line or the file names it
    std::optional<int> line;    // the apply file's line
    std::string mac;            // "" when no gateway listed answers to the target
    std::string addressBefore;  // as listed before the writes, "" unknown
    std::string addressAfter;   // where it answers after them, "" unknown
    // "verified", "not-verified", "not-confirmed", "sent", "nothing-sent", "dry-run", "failed",
    // "refused", "interrupted", "skipped".
    std::string outcome;
    std::vector<std::string> reasons;  // the lines said on standard error, in order
    std::vector<std::string> asked;    // the keys of the fields the change names
    // The gateway as listed before and as read after (GatewayObject); the fields
    // that differ between them are the result's "changed".
    std::optional<JsonObject> before, after;
    struct Difference {
        std::string field, read, expected;
    };
    std::vector<Difference> differences;       // the read-back's, when not verified
    std::vector<std::string> sent;             // the writes that went out ("config-write")
    std::vector<SetConfigTelegram> telegrams;  // a dry run's
};

// `lines` of one gateway made one: the first one's before, the last one's after,
// everything said and sent in order, the first outcome that is not a success.
GatewayResult Merged(const std::vector<GatewayResult>& lines);

// The run's document: {"command", "dryRun", "gateways": [one line each], "summary"}.
std::string WriteResultsJson(std::string_view command, bool dryRun,
                             const std::vector<GatewayResult>& gateways, int exitStatus);

}  // namespace lanvero::cli
