// Writes the built-in demo LAN as a LAN file, for the simulator's examples.
#include <cstdio>
#include <string>

#include "sim/LanDescription.h"
#include "sim/LanJson.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    if (const auto saved = lanvero::sim::SaveLanJson(argv[1], lanvero::sim::DemoLan()); !saved) {
        std::fprintf(stderr, "%s\n", saved.error().text.c_str());
        return 1;
    }
    return 0;
}
