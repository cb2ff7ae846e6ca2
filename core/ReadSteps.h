#pragma once
// The steps of the search and of the read sequence on one gateway table row: the
// row a search reply makes, and the checks and writes of the identity, network and
// configuration replies. The socket class runs them one row per socket and sends the
// next request itself; the fast read runs them for many rows and schedules the next
// request. A step touches only the row it is given and never reads past the length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/GatewayTable.h"
#include "protocol/Telegrams.h"

namespace lanvero {

enum class StepOutcome {
    NotThisReply,  // wrong length or header: nothing changed, the step still waits
    Rejected,      // the step's reply, but a check failed: the chain stops here
    Accepted,      // the row holds the reply; the next request follows (the
                   // configuration step: the row is complete)
};

// Appends the row of one search reply: not identified, Found, with the sender's
// address, MAC, firmware and family. Returns its index.
int AppendSearchRow(GatewayTable& table, uint32_t source, const SearchReply& reply);

// Type looked up with the edition's filter and, in family 0, the OEM text checked;
// accepted: type name and code, and NoPassword.
StepOutcome ApplyIdentityReply(GatewayTable& table, int row, uint32_t typeFilter,
                               const uint8_t* data, std::size_t length);

// The sender's address (with the DHCP mark where it applies) and the network
// settings; never rejected.
StepOutcome ApplyNetworkReply(GatewayTable& table, int row, uint32_t source, const uint8_t* data,
                              std::size_t length);

// Marker, MAC, type, checksum and password checks in their order; a failed check sets
// BadRecord or Locked and rejects, an accepted record gives the row its values.
StepOutcome ApplyConfigReply(GatewayTable& table, int row, bool passwordProtection,
                             std::string_view password, const uint8_t* data, std::size_t length);

}  // namespace lanvero
