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

// Appends the row of one search reply: "???", Found, item data 0, then the sender as
// column 1, MAC, firmware and family. Returns its index.
int AppendSearchRow(GatewayTable& table, const std::string& source, const SearchReply& reply);

// Type looked up with the edition's filter and, in family 0, the OEM text checked;
// accepted: type name, item data and NoPassword.
StepOutcome ApplyIdentityReply(GatewayTable& table, int row, uint32_t typeFilter,
                               const uint8_t* data, std::size_t length);

// Column 1 (with " (DHCP)" where it applies) and column 8; never rejected.
StepOutcome ApplyNetworkReply(GatewayTable& table, int row, const std::string& source,
                              const uint8_t* data, std::size_t length);

// Marker, MAC, type, checksum and password checks in their order; a failed check sets
// BadRecord or Locked and rejects, an accepted record fills the configuration columns.
StepOutcome ApplyConfigReply(GatewayTable& table, int row, bool passwordProtection,
                             std::string_view password, const uint8_t* data, std::size_t length);

}  // namespace lanvero
