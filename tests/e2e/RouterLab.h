#pragma once
// A LAN with a router (routerlab.sh): the program's host at 192.168.79.10/24 with
// gateway l0 (family 0) beside it, and behind the router the subnet 10.79.5.0/24
// with r0 (family 0) and r1 (family 1), which no broadcast of the program reaches,
// and s0, a stranger's host that runs no gateway.
#include <cstdint>
#include <string>
#include <vector>

#include "NetLab.h"
#include "sim/LanDescription.h"

namespace lanvero::e2e {

class RouterLab : public NetLab {
public:
    static constexpr const char* kPc = "192.168.79.10";
    static constexpr const char* kRange = "10.79.5.0/28";  // the router and r0, r1
    static constexpr const char* kMacL0 = "00-20-4A-4F-00-14";
    static constexpr const char* kMacR0 = "00-20-4A-05-00-02";
    static constexpr const char* kMacR1 = "00-20-4A-05-00-03";
    static constexpr const char* kR0 = "10.79.5.2";
    static constexpr const char* kR1 = "10.79.5.3";

    RouterLab();
    // Builds the LAN and moves this thread into the program's host.
    Result<void> Up();
    // s0 (10.79.5.50) sends these bytes to the program's port 30718, ten times a
    // second for the next 5 s.
    Result<void> Stranger(const std::vector<uint8_t>& bytes);
};

}  // namespace lanvero::e2e
