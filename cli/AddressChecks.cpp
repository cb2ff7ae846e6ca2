#include "cli/AddressChecks.h"

#include "cli/ValueParsers.h"

namespace lanvero::cli {

// Fills in only what the request itself says; `where`, `line` and `besideDhcp` are left for the
// caller.
AddressRequest AddressRequestOf(const SetRequest& request, int gateway) {
    AddressRequest r;
    r.gateway = gateway;
    if (request.ip == "DHCP") {
        r.dhcp = true;
    } else if (request.ip) {
        r.address = ParseStrictIPv4(*request.ip);
    }
    if (request.mask) r.mask = ParseStrictIPv4(*request.mask);
    return r;
}

}  // namespace lanvero::cli
