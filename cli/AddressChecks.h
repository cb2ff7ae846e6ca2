#pragma once
// The write guard (core/AddressGuard.h) in the command line's terms: what a `set`,
// or one line of an apply file, asks of a listed gateway's address.
#include "cli/Options.h"
#include "core/AddressGuard.h"

namespace lanvero::cli {

using lanvero::AddressedGateway;
using lanvero::AddressedGateways;
using lanvero::AddressProblem;
using lanvero::AddressRefusal;
using lanvero::AddressRequest;
using lanvero::CheckAddresses;
using lanvero::RefusalLine;
using lanvero::SendsIpSetup;

// The request of a `set` or a line for the listed gateway `gateway` (-1: none).
AddressRequest AddressRequestOf(const SetRequest& request, int gateway);

}  // namespace lanvero::cli
