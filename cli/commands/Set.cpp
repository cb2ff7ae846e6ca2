// Set: the settings the options name, on the gateway TARGET names.
#include "cli/Session.h"
#include "cli/Values.h"

namespace lanvero::cli {

std::string SetHelp() {
    return Msg(txt::kHelpSet, {ModeList(0).Spellings(), WrapList(BaudList().Spellings(), "|", 24),
                               ParityList().Spellings(), FlowList().Spellings()}) +
           Msg(txt::kHelpReading);
}

int Set(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const std::vector<SetLine> lines = {{&*s.In().target, &s.In().set, "", false, std::nullopt}};
    if (!AddressesSafe(s, lines)) return kExitUsage;
    const std::vector<bool> done = s.SetAll(lines, false);
    if (done.front()) return kExitOk;
    return s.RuleRefusals() > 0 ? kExitUsage : kExitFailed;
}

}  // namespace lanvero::cli
