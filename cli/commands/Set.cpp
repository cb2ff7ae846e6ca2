// Set: the settings the options name, on the gateway TARGET names.
#include "cli/Session.h"
#include "cli/ValueParsers.h"
#include "core/EditionTraits.h"
#include "core/GatewayLookup.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

// set reads only its gateway, but hears the whole search: the address checks
// look at every address that answered.
void SetReach(const Invocation& in, SearchReach& out) {
    if (!in.target) return;
    const Target target = *in.target;
    out.reads = [target](int, const std::array<uint8_t, 6>& mac, uint32_t from) {
        if (target.kind == Target::Kind::Address) return from == target.address;
        return NormaliseMac(MacText(mac)) == target.mac;
    };
}

Result<void> SetCheck(const Invocation& in) {
    // A lock or unlock alone is a change: the configuration write as read, with
    // or without the password's digest.
    if (in.set.Empty() && !in.lock.has_value())
        return Error(UsageProblem::BadCommandLine, 0, Msg(txt::kNothingToSet));
    if (in.set.oemType && !EditionTraitsOf(in.edition).oemControls)
        return Error(UsageProblem::BadCommandLine, 0, Msg(txt::kOemAdminOnly));
    return Ok();
}

std::string SetHelp() {
    return Msg(txt::kHelpSet, {ModeList(0).Spellings(), WrapList(BaudList().Spellings(), "|", 24),
                               ParityList().Spellings(), FlowList().Spellings()}) +
           Msg(txt::kHelpReading);
}

int Set(Session& s) {
    if (const int rc = s.Start()) return rc;
    s.Read();
    const std::vector<SetLine> lines = {{&*s.In().target, &s.In().set, "", false, std::nullopt}};
    if (!AddressesSafe(s, lines)) {
        s.AddResult(s.LineResults().front());
        return kExitUsage;
    }
    const std::vector<bool> done = s.SetAll(lines, false);
    s.AddResult(s.LineResults().front());
    if (done.front()) return kExitOk;
    return s.RuleRefusals() > 0 ? kExitUsage : kExitFailed;
}

}  // namespace lanvero::cli
