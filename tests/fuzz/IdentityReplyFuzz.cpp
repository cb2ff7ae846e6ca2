// Identity replies of both families: decoded only at the exact length and header,
// the type code in the family's byte order, and the OEM text check never reads past
// the reply whatever the length of the text it looks for.
#include <cstring>

#include "FuzzInput.h"
#include "protocol/ByteOrder.h"
#include "protocol/Telegrams.h"
#include "resources/Strings.h"
#include "sim/GatewayModel.h"

using namespace lanvero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const bool family0 = size == 130 && std::memcmp(data, "\x00\x00\x00\xD5", 4) == 0;
    const bool family1 = size == 10 && std::memcmp(data, "\x00\x01\x01\xBC", 4) == 0;
    const auto reply = DecodeIdentityReply(data, size);
    FUZZ_CHECK(reply.has_value() == (family0 || family1));

    // Texts from the reply's own bytes, so that matching ones are found too.
    const std::string_view own = OemIdentificationText();
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, own.size(), std::size_t{121},
                          std::size_t{122}, std::size_t{200}}) {
        std::string text(n, 'T');
        if (family0)
            text.assign(reinterpret_cast<const char*>(data) + 8,
                        std::min<std::size_t>(n, size - 8));
        const bool matches = IdentityOemMatches(data, size, text);
        if (family1) FUZZ_CHECK(matches);
        if (!family0 && !family1) FUZZ_CHECK(!matches);
        if (family0) FUZZ_CHECK(matches);  // its own bytes always match
    }
    if (family0) {
        const bool ownMatches = IdentityOemMatches(data, size, own);
        FUZZ_CHECK(ownMatches == (std::memcmp(data + 8, own.data(), own.size()) == 0));
    }
    if (!reply) return 0;

    FUZZ_CHECK(reply->family == (family1 ? 1 : 0));
    FUZZ_CHECK(reply->typeCode == (family1 ? ReadBe32(data + 4) : ReadLe32(data + 4)));

    // A gateway of this type with the program's text gives a reply that matches.
    sim::GatewaySettings settings;
    settings.family = reply->family;
    settings.typeCode = reply->typeCode;
    settings.oemText = std::string(own);
    const std::vector<uint8_t> again = sim::SimGateway(settings).BuildIdentityReply();
    const auto decoded = DecodeIdentityReply(again.data(), again.size());
    FUZZ_CHECK(decoded && decoded->family == reply->family && decoded->typeCode == reply->typeCode);
    FUZZ_CHECK(IdentityOemMatches(again.data(), again.size(), own));
    return 0;
}
