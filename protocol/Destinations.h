#pragma once
// Where broadcasts go: the broadcast address setting against the adapter list.
#include <string>
#include <string_view>
#include <vector>

namespace lanvero {

struct AdapterAddress {
    std::string address;  // dotted text, "0.0.0.0" for an adapter without IPv4
    std::string mask;
};

// address | ~mask as inet_ntoa gives it, both converted with inet_addr.
std::string AdapterBroadcast(std::string_view addressText, std::string_view maskText);

// One entry per adapter in the given order; never empty ("255.255.255.255" alone
// when no adapter is listed).
std::vector<std::string> BuildAdapterBroadcastList(const std::vector<AdapterAddress>& adapters);

// The one address of the setting when inet_addr gives anything but all ones (as
// inet_ntoa prints it, so any form inet_addr reads comes out dotted);
// otherwise every entry of the adapter broadcast list, in order.
std::vector<std::string> ChooseDestinations(std::string_view broadcastSetting,
                                            const std::vector<std::string>& adapterBroadcasts);

}  // namespace lanvero
