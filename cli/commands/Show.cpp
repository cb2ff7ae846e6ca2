// Show: one gateway, every field.
#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "cli/Session.h"

namespace lanvero::cli {

int Show(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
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
