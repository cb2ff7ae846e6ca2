#include "cli/Targets.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "cli/TextIds.h"
#include "cli/ValueParsers.h"
#include "core/SavedListText.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

namespace {

// A targets file is a short list, never a dump of something else.
constexpr std::streamsize kMostFileBytes = 1 << 20;

}  // namespace

Result<std::vector<uint32_t>> ParseTargetsOption(const std::string& value) {
    if (!value.starts_with("@")) return ParseTargetList(value, "--targets");
    const std::string path = value.substr(1);
    // As an apply file: a FIFO or a device is refused before it is waited on.
    const Result<std::string> read = ReadUserFile(path, static_cast<std::size_t>(kMostFileBytes));
    if (!read) {
        if (read.error().Is(UserFileProblem::TooLarge))
            return Error(TargetListProblem::FileTooLarge, 0,
                         Msg(txt::kTargetsFileTooLarge, {path, std::to_string(kMostFileBytes)}));
        return Error(TargetListProblem::FileUnreadable, read.error().sysError, read.error().text);
    }
    const std::string& text = *read;
    std::vector<uint32_t> out;
    TargetCollector collector(out);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string_view entry = line;
        entry = entry.substr(0, entry.find('#'));  // the list trims each entry
        if (Result<void> added = collector.AddList(entry, path + ":" + std::to_string(number));
            !added)
            return std::move(added.error());
    }
    return out;
}

Result<void> CheckReach(const Invocation& in) {
    if (in.read != ReadStrategy::Exact) return Ok();
    const std::pair<bool, const char*> options[] = {{in.targets.has_value(), "--targets"},
                                                    {in.noBroadcast, "--no-broadcast"},
                                                    {in.searchMs.has_value(), "--search-ms"},
                                                    {in.expect.has_value(), "--expect"}};
    for (const auto& [given, name] : options) {
        if (given)
            return Error(UsageProblem::BadCommandLine, 0, Msg(txt::kNotWithSequential, {name}));
    }
    return Ok();
}

Result<SearchReach> BuildReach(const Invocation& in, const std::string& profileTargets,
                               const std::vector<std::pair<uint32_t, uint32_t>>& subnets) {
    SearchReach out;
    if (in.targets) {
        out.targets = *in.targets;
    } else if (!profileTargets.empty()) {
        Result<std::vector<uint32_t>> parsed = ParseTargetList(profileTargets, "Targets");
        if (!parsed)
            return Error(ReachProblem::BadProfileTargets, 0, std::move(parsed.error().text));
        out.targets = std::move(*parsed);
    }
    // What the command reads of the search: its row says.
    if (const CommandRow* row = FindCommand(in.command.name); row && row->reach)
        row->reach(in, out);
    DropSubnetEdges(out.targets, subnets);
    out.broadcast = !in.noBroadcast;
    if (!out.broadcast && out.targets.empty())
        return Error(ReachProblem::NoBroadcastNoTargets, 0, Msg(txt::kNoBroadcastNoTargets));
    out.searchWindowMs = in.searchMs.value_or(0);
    out.expect = in.expect.value_or(0);
    out.localSubnets = subnets;
    return out;
}

}  // namespace lanvero::cli
