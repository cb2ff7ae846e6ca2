#include "protocol/TypeCatalogue.h"

namespace lanvero {

const std::array<GatewayType, 10> kGatewayTypes = {{
    {0x00000001u, 153, 0xFu},  // Arvel Gateway
    {0x00020001u, 154, 0x8u},  // Brisa IP Gateway
    {0x00000003u, 155, 0x8u},  // Cendo
    {0x00010001u, 156, 0x8u},  // Dorval IP Gateway
    {0x00030001u, 157, 0x2u},  // Eskar IP Gateway
    {0x00030002u, 158, 0xAu},  // Feldo IP Gateway
    {0x01100200u, 159, 0x8u},  // Garno Gateway
    {0x01100100u, 160, 0xFu},  // Halvo Gateway
    {0x02100300u, 161, 0x8u},  // Ilvar LAN
    {0x02100400u, 162, 0x8u},  // Jesmo Analyzer
}};

int LookupTypeName(uint32_t typeCode, uint32_t typeFilter) {
    int name = 0;
    for (const GatewayType& type : kGatewayTypes) {
        if (type.code != typeCode) continue;
        // An edition that is bound to one type rejects every other one.
        if (typeFilter != 0 && typeFilter != typeCode) return 0;
        name = type.nameString;
    }
    return name;
}

uint32_t LookupModeMask(uint32_t typeCode) {
    for (const GatewayType& type : kGatewayTypes) {
        if (type.code == typeCode) return type.modeMask;
    }
    return 0;
}

uint32_t ModeBit(int modeIndex) {
    if (modeIndex < 0 || modeIndex > 3) return 0;
    return 8u >> modeIndex;
}

}  // namespace lanvero
