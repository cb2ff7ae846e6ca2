#pragma once
// IP-SETUP to one destination in both families, for gateways that are not listed:
// nothing tells their family, so each gets the family-0 telegram and, 250 ms
// later, the family-1 telegram. Blocks for the pauses without pumping messages.
#include <cstdint>
#include <string_view>

namespace lanvero {

void BroadcastIpSetup(std::string_view newAddressText, std::string_view destination, uint8_t mac5,
                      uint8_t mac6);

}  // namespace lanvero
