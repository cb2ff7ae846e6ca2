// The configuration write, built from any values, and read back: it is a
// configuration write of its family with a correct checksum, a gateway stores it,
// and the configuration reply that gateway then gives is accepted with the
// program's password (and only with it, when locked), giving back the values.
#include <algorithm>
#include <array>
#include <memory>

#include "FuzzInput.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"

using namespace lanvero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const int family = in.Byte() & 1;
    std::array<uint8_t, 6> mac{};
    for (auto& b : mac) b = in.Byte();
    const uint32_t typeCode = in.U32();
    ConfigValues values;
    values.mode = in.Byte();
    values.port = static_cast<uint16_t>(in.U32());
    values.remoteIp = in.U32();
    const uint32_t mask = in.U32();
    if (values.mode != kRecordModeTcpClient || in.Flag()) values.allowedMask = mask;
    values.baud = static_cast<int32_t>(in.U32());
    values.dataBits = in.Byte();
    values.stopBits = in.Byte();
    values.parity = in.Byte();
    values.flow = in.Byte();
    const bool protection = in.Flag();
    const std::string password = in.Text(40);
    // The filler: the rest of the input, then zeros.
    auto filler = std::make_shared<fuzz::Reader>(in);
    const RandomByteSource random = [filler]() { return filler->Byte(); };

    const auto write =
        BuildConfigWrite(family, mac, typeCode, values, protection, password, random);
    FUZZ_CHECK(sim::Classify(write.data(), write.size(), family) == sim::Telegram::ConfigWrite);
    FUZZ_CHECK(write[rec::kChecksum] == RecordChecksum(write.data()));
    const ConfigRecord record(write.data());
    FUZZ_CHECK(record.Marker() == 1);
    FUZZ_CHECK(record.TypeCode() == typeCode);
    FUZZ_CHECK(record.Digest() == (protection ? PasswordDigest(write.data(), password) : 0u));
    FUZZ_CHECK(std::equal(mac.begin(), mac.end(), record.Mac()));

    // A gateway of that family, MAC and type takes the write as sent to it, not by broadcast.
    sim::GatewaySettings settings;
    settings.family = family;
    settings.typeCode = typeCode;
    std::copy(record.Mac(), record.Mac() + 6, settings.mac.begin());
    sim::SimGateway broadcastOnly(settings);
    FUZZ_CHECK(broadcastOnly.Handle(write.data(), write.size(), true).empty());
    FUZZ_CHECK(broadcastOnly.Settings() == sim::SimGateway(settings).Settings());
    sim::SimGateway gateway(settings);
    FUZZ_CHECK(gateway.Handle(write.data(), write.size(), false).empty());
    FUZZ_CHECK(gateway.LastTelegram() == sim::Telegram::ConfigWrite && gateway.LastChanged());

    const std::vector<uint8_t> reply = gateway.BuildConfigReply();
    const ConfigCheck check =
        CheckConfigReply(reply.data(), reply.size(), mac, typeCode, protection, password);
    FUZZ_CHECK(check.result == ConfigCheck::Result::Accepted);
    FUZZ_CHECK(check.passwordMatched == (record.Digest() != 0));
    // Every value comes back; a TCP-Client record carries no mask.
    ConfigValues expected = values;
    if (values.mode == kRecordModeTcpClient) expected.allowedMask.reset();
    if (values.mode != kRecordModeTcpClient && !values.allowedMask)
        expected.allowedMask = record.AllowedMask();  // the filler went out in its place
    FUZZ_CHECK(check.values == expected);

    // Locked: another password does not open it, and neither does protection off.
    if (record.Digest() != 0) {
        std::string other = password;
        if (other.empty()) {
            other.push_back(static_cast<char>(reply[rec::kPasswordArea] ^ 1));
        } else {
            other[0] = static_cast<char>(other[0] ^ 1);
        }
        FUZZ_CHECK(
            CheckConfigReply(reply.data(), reply.size(), mac, typeCode, true, other).result ==
            ConfigCheck::Result::Locked);
        FUZZ_CHECK(
            CheckConfigReply(reply.data(), reply.size(), mac, typeCode, false, password).result ==
            ConfigCheck::Result::Locked);
    }
    return 0;
}
