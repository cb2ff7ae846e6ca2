// Show: one gateway, every field.
#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "cli/Session.h"
#include "core/GatewayLookup.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

void ShowReach(const Invocation& in, SearchReach& out) {
    if (!in.target) return;
    const Target target = *in.target;
    if (target.kind == Target::Kind::Address &&
        std::find(out.targets.begin(), out.targets.end(), target.address) == out.targets.end())
        out.targets.insert(out.targets.begin(), target.address);
    out.endsWith = [target](int, const std::array<uint8_t, 6>& mac, uint32_t from) {
        if (target.kind == Target::Kind::Address) return from == target.address;
        return NormaliseMac(MacText(mac)) == target.mac;
    };
    // The search reply names every gateway: only the one shown is read.
    out.reads = out.endsWith;
}

int Show(Session& s) {
    if (const int rc = s.Start()) return rc;
    s.Read();
    const GatewayTable& table = s.Table();
    const Found found = FindTarget(table, *s.In().target);
    if (found.row < 0) {
        s.Error(found.error);
        return kExitFailed;
    }
    switch (s.In().format) {
        case Format::Json:
            s.Output(GatewayJson(table, found.row));
            break;
        case Format::Csv: {
            // search's columns, for this one gateway.
            GatewayTable one;
            one.AppendCopy(table, found.row);
            s.Output(GatewaysCsv(one));
            break;
        }
        default:
            s.Output(GatewayDetails(table, found.row));
            break;
    }
    return kExitOk;
}

}  // namespace lanvero::cli
