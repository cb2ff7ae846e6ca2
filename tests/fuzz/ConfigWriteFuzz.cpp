// The configuration write, built from any form values, and read back: it is a
// configuration write of its family with a correct checksum, a gateway stores it,
// and the configuration reply that gateway then gives is accepted with the
// program's password (and only with it, when locked), showing the form's values
// as the write converted them.
#include <memory>

#include "FuzzInput.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"

using namespace lanvero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const int family = in.Byte() & 1;
    const std::string macText = in.Text(24);
    const uint32_t typeCode = in.U32();
    ConfigFormValues form;
    form.modeIndex = static_cast<int8_t>(in.Byte());
    form.port = in.Text(24);
    form.remoteIp = in.Text(24);
    form.allowedMask = in.Text(24);
    form.baud = in.Text(24);
    form.dataBits = in.Text(24);
    form.stopBits = in.Text(24);
    form.parityIndex = static_cast<int8_t>(in.Byte());
    form.flowIndex = static_cast<int8_t>(in.Byte());
    const bool protection = in.Flag();
    const std::string password = in.Text(40);
    // The filler: the rest of the input, then zeros.
    auto filler = std::make_shared<fuzz::Reader>(in);
    const RandomByteSource random = [filler]() { return filler->Byte(); };

    const auto write =
        BuildConfigWrite(family, macText, typeCode, form, protection, password, random);
    FUZZ_CHECK(sim::Classify(write.data(), write.size(), family) == sim::Telegram::ConfigWrite);
    FUZZ_CHECK(write[rec::kChecksum] == RecordChecksum(write.data()));
    const ConfigRecord record(write.data());
    FUZZ_CHECK(record.Marker() == 1);
    FUZZ_CHECK(record.TypeCode() == typeCode);
    FUZZ_CHECK(record.Digest() == (protection ? PasswordDigest(write.data(), password) : 0u));
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string_view pair =
            2 * i < macText.size() ? std::string_view(macText).substr(2 * i, 2) : "";
        FUZZ_CHECK(record.Mac()[i] == (LeadingHex(pair) & 0xFFu));
    }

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
    const std::string macColumn = gateway.MacText();
    const ConfigCheck check =
        CheckConfigReply(reply.data(), reply.size(), macColumn, typeCode, protection, password);
    FUZZ_CHECK(check.result == ConfigCheck::Result::Accepted);
    FUZZ_CHECK(check.icon == (record.Digest() != 0 ? std::optional<RowIcon>(RowIcon::Unlocked)
                                                   : std::optional<RowIcon>()));
    const uint8_t mode = static_cast<uint8_t>(form.modeIndex);
    FUZZ_CHECK(check.modeIndex == std::min<int>(mode, 3));
    FUZZ_CHECK(check.port ==
               std::to_string(static_cast<uint32_t>(LeadingInt(form.port)) & 0xFFFFu));
    FUZZ_CHECK(check.remoteIp == FormatDotted(ParseDottedIPv4(form.remoteIp)));
    FUZZ_CHECK(check.allowedMask.has_value() == (mode != 1));
    if (check.allowedMask)
        FUZZ_CHECK(*check.allowedMask == FormatDotted(ParseDottedIPv4(form.allowedMask)));
    FUZZ_CHECK(check.baud == std::to_string(LeadingInt(form.baud)));
    FUZZ_CHECK(check.dataBits ==
               std::to_string(static_cast<uint32_t>(LeadingInt(form.dataBits)) & 0xFFu));
    FUZZ_CHECK(check.stopBits ==
               std::to_string(static_cast<uint32_t>(LeadingInt(form.stopBits)) & 0xFFu));
    FUZZ_CHECK(check.parity == std::to_string(static_cast<uint8_t>(form.parityIndex)));
    FUZZ_CHECK(check.flow == std::to_string(static_cast<uint8_t>(form.flowIndex)));

    // Locked: another password does not open it, and neither does protection off.
    if (record.Digest() != 0) {
        std::string other = password;
        if (other.empty()) {
            other.push_back(static_cast<char>(reply[rec::kPasswordArea] ^ 1));
        } else {
            other[0] = static_cast<char>(other[0] ^ 1);
        }
        FUZZ_CHECK(
            CheckConfigReply(reply.data(), reply.size(), macColumn, typeCode, true, other).result ==
            ConfigCheck::Result::Locked);
        FUZZ_CHECK(
            CheckConfigReply(reply.data(), reply.size(), macColumn, typeCode, false, password)
                .result == ConfigCheck::Result::Locked);
    }
    return 0;
}
