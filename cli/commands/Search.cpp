// Search: the gateways that answer, as a table, JSON or CSV.
#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "cli/Session.h"

namespace lanvero::cli {

int Search(Session& s) {
    if (const int rc = s.Start()) return rc;
    s.Read();
    const GatewayTable& table = s.Table();
    switch (s.In().format) {
        case Format::Json:
            s.Output(GatewaysJson(table));
            break;
        case Format::Csv:
            s.Output(GatewaysCsv(table));
            break;
        default:
            s.Output(GatewaysTable(table, s.TableWidth()));
            break;
    }
    if (const auto met = s.ExpectMet(); !met) {
        s.Error(met.error().text);
        return kExitFailed;
    }
    if (s.SweepCut()) return kExitFailed;
    return s.ListCut() ? kExitListCut : kExitOk;
}

}  // namespace lanvero::cli
