#include "protocol/Destinations.h"

#include "protocol/AddressText.h"

namespace lanvero {

namespace {
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr const char* kLimitedBroadcast = "255.255.255.255";
}  // namespace

std::string AdapterBroadcast(std::string_view addressText, std::string_view maskText) {
    uint32_t address = InetAddr(addressText);
    uint32_t mask = InetAddr(maskText);
    return InetNtoa(address | ~mask);
}

std::vector<std::string> BuildAdapterBroadcastList(const std::vector<AdapterAddress>& adapters) {
    std::vector<std::string> list;
    list.reserve(adapters.size());
    for (const AdapterAddress& adapter : adapters)
        list.push_back(AdapterBroadcast(adapter.address, adapter.mask));
    if (list.empty()) list.emplace_back(kLimitedBroadcast);
    return list;
}

std::vector<std::string> ChooseDestinations(std::string_view broadcastSetting,
                                            const std::vector<std::string>& adapterBroadcasts) {
    // inet_addr gives all ones both for "255.255.255.255" and for a text it cannot
    // read, so the default setting means every adapter's own broadcast address.
    uint32_t setting = InetAddr(broadcastSetting);
    if (setting == kAllOnes) return adapterBroadcasts;
    return {InetNtoa(setting)};
}

}  // namespace lanvero
