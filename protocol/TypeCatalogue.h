#pragma once
// The fixed catalogue of gateway types the program knows.
#include <array>
#include <cstdint>

namespace lanvero {

struct GatewayType {
    uint32_t code;
    int nameString;     // string table number of the type's name
    uint32_t modeMask;  // 8 TCP-Server, 4 TCP-Client, 2 UDP active, 1 UDP passive
};

extern const std::array<GatewayType, 10> kGatewayTypes;

// Name string of an accepted type, 0 when the type is unknown or the edition's
// non-zero filter differs from it.
int LookupTypeName(uint32_t typeCode, uint32_t typeFilter);

// Allowed-mode mask of a catalogued type, 0 for an unknown one.
uint32_t LookupModeMask(uint32_t typeCode);

// Mask bit of a mode index 0..3 (8 >> index); 0 for any other index.
uint32_t ModeBit(int modeIndex);

}  // namespace lanvero
