// Diff: the plant against an export, gateway by gateway.
#include "cli/Diff.h"

#include "cli/ApplyFile.h"
#include "cli/Session.h"

namespace lanvero::cli {

int DiffWithFile(Session& s) {
    const Invocation& in = s.In();
    const Result<std::string> text = ReadApplyText(in.file);
    if (!text) {
        s.Error(text.error().text);
        return kExitUsage;
    }
    const auto listed = ReadGatewayList(*text, in.file);
    if (!listed) {
        s.Error(listed.error().text);
        return kExitUsage;
    }
    if (const int rc = s.Start()) return rc;
    s.Read();
    const PlantDiff diff = DiffPlant(*listed, PlantGateways(s.Table()));
    s.Output(in.format == Format::Json ? DiffJson(diff) : DiffTable(diff, in.file, listed->size()));
    if (const auto met = s.ExpectMet(); !met) s.Error(met.error().text);
    return diff.Empty() && !s.SweepCut() ? kExitOk : kExitFailed;
}

}  // namespace lanvero::cli
