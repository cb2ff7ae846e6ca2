// Search replies of both families: a datagram decodes only at the exact length and
// header of a reply, its fields are the bytes at their offsets, and what it
// decodes to comes back unchanged from a simulated gateway with those values.
#include <algorithm>
#include <cstring>

#include "FuzzInput.h"
#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"

using namespace lanvero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto reply = DecodeSearchReply(data, size);
    const bool family0 = size == 30 && std::memcmp(data, "\x00\x00\x00\xF7", 4) == 0;
    const bool family1 = size == 12 && std::memcmp(data, "\x00\x01\x01\xBB", 4) == 0;
    FUZZ_CHECK(reply.has_value() == (family0 || family1));
    if (!reply) return 0;

    FUZZ_CHECK(reply->family == (family1 ? 1 : 0));
    const uint8_t* mac = family1 ? data + 4 : data + 24;
    FUZZ_CHECK(std::equal(reply->mac.begin(), reply->mac.end(), mac));
    FUZZ_CHECK(reply->firmwareMajor == (family1 ? data[10] : data[7]));
    FUZZ_CHECK(reply->firmwareMinor == (family1 ? data[11] : data[6]));

    sim::GatewaySettings settings;
    settings.family = reply->family;
    settings.mac = reply->mac;
    settings.firmwareMajor = reply->firmwareMajor;
    settings.firmwareMinor = reply->firmwareMinor;
    const std::vector<uint8_t> again = sim::SimGateway(settings).BuildSearchReply();
    const auto decoded = DecodeSearchReply(again.data(), again.size());
    FUZZ_CHECK(decoded && decoded->family == reply->family && decoded->mac == reply->mac &&
               decoded->firmwareMajor == reply->firmwareMajor &&
               decoded->firmwareMinor == reply->firmwareMinor);
    return 0;
}
