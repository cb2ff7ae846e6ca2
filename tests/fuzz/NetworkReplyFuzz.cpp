// Network replies of both families and the network update built from them: the
// reply decodes only at its exact length and header, the update exists exactly
// then, a gateway of the family takes it as an update and applies what it carries,
// and the acknowledgement is any 4-byte datagram ending in FB.
#include <cstring>

#include "FuzzInput.h"
#include "protocol/AddressText.h"
#include "protocol/ByteOrder.h"
#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"

using namespace lanvero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const bool family0 = size == 124 && std::memcmp(data, "\x00\x00\x00\xF9", 4) == 0;
    const bool family1 = size == 16 && std::memcmp(data, "\x00\x01\x01\xBD", 4) == 0;
    FUZZ_CHECK(IsNetworkUpdateAck(data, size) == (size == 4 && data[3] == 0xFB));

    const auto reply = DecodeNetworkReply(data, size);
    FUZZ_CHECK(reply.has_value() == (family0 || family1));

    // Masks and gateways as the form gives them, a broken mask among them.
    struct Form {
        uint32_t mask, gateway;
    };
    for (const Form form :
         {Form{0xFFFFFF00u, 0xC0A80101u}, Form{0u, 0u}, Form{0xFF00FF00u, 0xFFFFFFFFu},
          Form{size >= 8 ? ReadBe32(data + 4) : 1u, size >= 4 ? ReadLe32(data) : 2u}}) {
        const auto update = BuildNetworkUpdate(data, size, form.mask, form.gateway);
        FUZZ_CHECK(update.has_value() == reply.has_value());
        if (!update) continue;
        const int family = reply->family;
        FUZZ_CHECK(update->port == FamilyPort(family));
        FUZZ_CHECK(update->bytes.size() == (family == 1 ? 18u : 124u));
        FUZZ_CHECK(sim::Classify(update->bytes.data(), update->bytes.size(), family) ==
                   sim::Telegram::NetworkUpdate);
        FUZZ_CHECK(sim::Classify(update->bytes.data(), update->bytes.size(), 1 - family) ==
                   sim::Telegram::Unknown);
        if (family == 0) {
            // Only the host bits and the gateway change; the rest goes back as received.
            for (std::size_t i = 4; i < 124; ++i) {
                if (i == 10 || (i >= 16 && i < 20)) continue;
                FUZZ_CHECK(update->bytes[i] == data[i]);
            }
        }

        sim::GatewaySettings settings;
        settings.family = family;
        sim::SimGateway gateway(settings);
        const auto answers = gateway.Handle(update->bytes.data(), update->bytes.size(), false);
        FUZZ_CHECK(answers.size() == 1);
        FUZZ_CHECK(IsNetworkUpdateAck(answers[0].bytes.data(), answers[0].bytes.size()));
        FUZZ_CHECK(gateway.DefaultGateway() == form.gateway);
        if (family == 1) {
            FUZZ_CHECK(gateway.Mask() == form.mask);
        } else {
            FUZZ_CHECK(gateway.HostBits() == HostBitsOfMask(form.mask));
        }
        // Never applied from a broadcast.
        sim::SimGateway untouched(settings);
        untouched.Handle(update->bytes.data(), update->bytes.size(), true);
        FUZZ_CHECK(untouched.Settings() == sim::SimGateway(settings).Settings());
    }
    if (!reply) return 0;

    if (reply->family == 0) FUZZ_CHECK(reply->dhcp == (ReadLe32(data + 4) == 0));
    if (reply->family == 1) FUZZ_CHECK(reply->hostBits == MaskToHostBits(ReadBe32(data + 8)));
    return 0;
}
