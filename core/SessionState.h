#pragma once
// What the commands of one window or one command-line run work with besides the
// gateway table: the edition and its type filter, the password state and the
// broadcast destinations.
#include <cstdint>
#include <string>
#include <vector>

namespace lanvero {

struct SessionState {
    int edition = 0;
    uint32_t typeFilter = 0;  // 0 accepts every catalogued type
    int passwordProtection = 0;
    std::string password;
    std::string broadcastSetting = "255.255.255.255";
    std::vector<std::string> adapterBroadcasts{"255.255.255.255"};
};

}  // namespace lanvero
