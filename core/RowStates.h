#pragma once
// What a gateway table row's state means to the person looking at it: a hint per
// row image that says what it means and what to do, and the gateways that answer
// at one address. Plain C++ over the table; the window shows them as tooltips.
#include <string>
#include <vector>

#include "core/GatewayTable.h"

namespace lanvero {

// String number of the hint for the row's image. An identified row whose
// configuration reply never came has a hint of its own.
int RowStateHint(const GatewayTable& table, int row);

// The MAC texts (as listed) of the other rows at the row's address whose MAC
// address is not the row's own, in table order: empty for a row alone at its
// address, for a gateway listed twice under one MAC (both families answered)
// and for an address of 0.
std::vector<std::string> OtherMacsAtAddress(const GatewayTable& table, int row);

// The hint for a row whose address is shared (OtherMacsAtAddress not empty),
// naming the address and the other MAC addresses; empty otherwise.
std::string SharedAddressHint(const GatewayTable& table, int row);

// The addresses (dotted) that the row's MAC address answered from besides the row's
// own, in table order: empty for a MAC listed at one address only (in one family or
// both). One of them is not the gateway.
std::vector<std::string> OtherAddressesOfMac(const GatewayTable& table, int row);

// The hint for a row whose MAC address answered from other addresses too, naming
// the MAC address and the other addresses; empty otherwise.
std::string SharedMacHint(const GatewayTable& table, int row);

// Each MAC address that answered from more than one address, with those addresses,
// in table order.
struct MacAtAddresses {
    std::string mac;
    std::vector<std::string> addresses;
};
std::vector<MacAtAddresses> MacsAtSeveralAddresses(const GatewayTable& table);

}  // namespace lanvero
