// Apply: every gateway of an export set as the file says.
#include <deque>
#include <map>

#include "cli/ApplyFile.h"
#include "cli/Diff.h"
#include "cli/Session.h"
#include "cli/WriteResults.h"
#include "core/GatewayLookup.h"
#include "protocol/Families.h"

namespace lanvero::cli {

int Apply(Session& s) {
    const Invocation& in = s.In();
    const Result<std::string> text = ReadApplyText(in.file);
    if (!text) {
        s.Error(text.error().text);
        return kExitUsage;
    }
    const auto entries = ReadApplyFile(*text, in.file, in.edition, in.lock);
    if (!entries) {
        s.Error(entries.error().text);
        return kExitUsage;
    }
    for (const ApplyEntry& entry : *entries) {
        if (entry.lock == true && !entry.notRead) {
            s.LockAskedAt(in.file + ":" + std::to_string(entry.line));
            break;
        }
    }

    if (const int rc = s.Start()) return rc;
    s.Read();
    if (in.dryRun) {
        if (const auto listed = ReadGatewayList(*text, in.file)) {
            PlantDiff diff = DiffPlant(*listed, PlantGateways(s.Table()));
            diff.added.clear();  // apply leaves the gateways it does not name alone
            if (!diff.Empty()) s.Output(DiffTable(diff, in.file, listed->size()));
        }
    }
    std::vector<SetLine> lines;
    std::vector<std::size_t> entryOfLine;
    std::deque<SetRequest> firstSteps;  // the lines below point into it
    std::map<std::size_t, GatewayResult> skipped;
    // The results in the file's order, the lines of one gateway made one.
    auto collect = [&] {
        for (std::size_t e = 0; e < entries->size(); ++e) {
            if (const auto it = skipped.find(e); it != skipped.end()) {
                s.AddResult(it->second);
                continue;
            }
            std::vector<GatewayResult> ofEntry;
            for (std::size_t i = 0; i < entryOfLine.size() && i < s.LineResults().size(); ++i) {
                if (entryOfLine[i] == e) ofEntry.push_back(s.LineResults()[i]);
            }
            if (!ofEntry.empty()) s.AddResult(Merged(ofEntry));
        }
    };
    for (std::size_t e = 0; e < entries->size(); ++e) {
        const ApplyEntry& entry = (*entries)[e];
        const std::string where = in.file + ":" + std::to_string(entry.line) + ": ";
        // What an export could not read it cannot restore: one line, and no failure.
        if (entry.notRead) {
            s.Result(where + entry.target.Text() + ": " + Msg(txt::kSkippedNotRead));
            GatewayResult& r = skipped[e];
            r.target = entry.target.Text();
            r.line = entry.line;
            r.outcome = "skipped";
            r.reasons.push_back(Msg(txt::kSkippedNotRead));
            continue;
        }
        // A change to DHCP sends no network parameter write after it: a gateway on a
        // fixed address now gets the mask and default gateway it keeps for DHCP first,
        // at the address it has, then the rest.
        const int row = FindTarget(s.Table(), entry.target).row;
        const SetRequest* request = &entry.request;
        if (entry.request.ip == "DHCP" && (entry.request.mask || entry.request.gateway) &&
            row >= 0 && FamilyTraitsOf(s.Table().At(row).family).reportsDhcp &&
            !s.Table().At(row).dhcpMark) {
            SetRequest network;
            network.mask = entry.request.mask;
            network.gateway = entry.request.gateway;
            firstSteps.push_back(network);
            lines.push_back(
                {&entry.target, &firstSteps.back(), where, true, entry.lock, entry.line});
            entryOfLine.push_back(e);
            SetRequest rest = entry.request;
            rest.mask.reset();
            rest.gateway.reset();
            firstSteps.push_back(rest);
            request = &firstSteps.back();
        }
        lines.push_back({&entry.target, request, where, true, entry.lock, entry.line});
        entryOfLine.push_back(e);
    }
    if (!AddressesSafe(s, lines, *entries)) {
        collect();
        return kExitUsage;
    }
    const bool atOnce = !in.dryRun && in.read == ReadStrategy::Fast && entries->size() > 1;
    int applied = 0;
    int failed = 0;
    // A gateway counts once, set when each of its lines was.
    std::map<std::size_t, bool> doneOf;
    const std::vector<bool> results = s.SetAll(lines, atOnce);
    collect();
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto [it, added] = doneOf.emplace(entryOfLine[i], results[i]);
        if (!added) it->second = it->second && results[i];
    }
    for (const auto& [entry, done] : doneOf) ++(done ? applied : failed);
    s.Result(Msg(in.dryRun ? txt::kApplyDrySummary : txt::kApplySummary,
                 {std::to_string(applied), std::to_string(failed)}));
    // Status 2 when the rules refused every gateway that was not set.
    if (failed == 0) return s.SweepCut() ? kExitFailed : kExitOk;
    return s.RuleRefusals() == failed ? kExitUsage : kExitFailed;
}

}  // namespace lanvero::cli
