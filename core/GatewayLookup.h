#pragma once
// Finding gateways in the table by MAC or address, and reading one gateway again
// at an address, as edition 5's set configuration does. For callers that name a
// gateway instead of selecting a row (the command line, a verify after a write).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/GatewayReader.h"
#include "core/GatewayTable.h"

namespace lanvero {

// A MAC text in any usual spelling ("02-4C-56-00-01-01", "02:4c:56:00:01:01",
// "024C56000101", blanks allowed) as 12 upper-case hex digits; empty when the text
// is no MAC address.
std::string CanonicalMac(std::string_view text);

// Rows of this MAC (any spelling), in table order.
std::vector<int> RowsWithMac(const GatewayTable& table, std::string_view macText);
// Rows listed at this address, DHCP or not.
std::vector<int> RowsWithAddress(const GatewayTable& table, uint32_t address);

// How a gateway answered the read sequence.
enum class ReadAnswer {
    Complete,    // identity, network and configuration accepted
    NoIdentity,  // no accepted identity reply (silent, or a type the edition does not know)
    BadRecord,   // its configuration record failed a check
    Locked,      // its record's password is not the one set
    NoConfig,    // identity accepted, but no configuration reply
};

// Reads the row again at the address (which becomes its address first, with the
// DHCP mark or without): port and remote address unknown ("???"), type code 0 and
// the image UnknownType until the replies fill them, then the read sequence with
// its 1000 ms wait. A row without an accepted identity keeps UnknownType. The
// row's MAC and family choose what is checked and the port asked.
ReadAnswer RereadRowAt(GatewayReader& core, int row, uint32_t address, bool dhcpMark);
// Its two halves, for callers that show progress in between: the row made ready
// for the read at the address, and the answer the row holds once the read has run.
void PrepareReread(GatewayTable& table, int row, uint32_t address, bool dhcpMark);
ReadAnswer AnswerOfRead(GatewayTable& table, int row);

// The same for a gateway known by MAC and family: its first row, or a row appended
// as a search reply would leave it (not identified, MAC, family; no firmware). The
// row read.
int ReadGatewayAt(GatewayReader& core, std::string_view macText, int family, uint32_t address,
                  ReadAnswer* answer = nullptr);
// Its first half, for callers that run the read themselves: that row, made ready
// for the read at the address.
int RowToReadAt(GatewayTable& table, std::string_view macText, int family, uint32_t address);

}  // namespace lanvero
