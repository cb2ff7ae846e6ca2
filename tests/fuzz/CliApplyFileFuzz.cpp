// The command line's apply files. Any text is its gateways or one message that names
// the file; no MAC address twice, every line in the text. And what the export writes
// of a table the read sequence filled reads back: CSV and JSON, through a file, to the
// table's gateways in its order.
#include <algorithm>
#include <set>
#include <string>

#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "cli/ApplyFile.h"
#include "cli/GatewayView.h"
#include "core/ReadSteps.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "resources/Strings.h"
#include "sim/GatewayModel.h"

using namespace lanvero;
using fuzz::Reader;

namespace {

constexpr int kEditions = 8;
constexpr int32_t kBauds[] = {300,   600,   1200,   2400,   4800,   9600,  19200,
                              38400, 57600, 115200, 230400, 460800, 921600};
constexpr uint32_t kTypes[2] = {0x00000001, 0x01100100};

void CheckText(const std::string& text, const std::string& name, int edition) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const auto entries = cli::ReadApplyFile(text, name, edition);
    if (!entries) {
        FUZZ_CHECK(entries.error().text.rfind(name + ":", 0) == 0);
        return;
    }
    std::set<std::string> macs;
    for (const cli::ApplyEntry& entry : *entries) {
        FUZZ_CHECK(entry.line >= 1 && entry.line <= lines);
        FUZZ_CHECK(entry.target.kind == cli::Target::Kind::Mac);
        FUZZ_CHECK(macs.insert(entry.target.mac).second);
    }
}

// A gateway as the read sequence lists it, from the simulator's replies.
void AppendRead(GatewayTable& table, Reader& in, int index) {
    sim::GatewaySettings s;
    s.family = in.Flag() ? 1 : 0;
    s.typeCode = kTypes[s.family];
    for (uint8_t& b : s.mac) b = in.Byte();
    s.mac[5] = static_cast<uint8_t>(index);  // one row per gateway
    s.mac[4] = 0xA0;
    s.ip = in.U32();
    s.dhcp = in.Flag();
    s.mask = ~uint32_t{0} << (in.Byte() % 25);
    s.defaultGateway = in.Flag() ? in.U32() : 0;
    s.firmwareMajor = in.Byte() % 16;
    s.firmwareMinor = in.Byte() % 16;
    if (s.family == 0) s.oemText = std::string(OemIdentificationText());
    s.config.mode = in.Byte() % 4;
    s.config.port = in.U16();
    s.config.remoteIp = in.U32();
    s.config.allowedMask = in.U32();
    s.config.baud = kBauds[in.Byte() % std::size(kBauds)];
    s.config.dataBits = in.Flag() ? 8 : 7;
    s.config.stopBits = in.Flag() ? 2 : 1;
    s.config.parity = in.Byte() % 3;
    s.config.flow = in.Byte() % 2;
    const sim::SimGateway gateway(s);

    const std::vector<uint8_t> search = gateway.BuildSearchReply();
    const auto reply = DecodeSearchReply(search.data(), search.size());
    if (!reply) return;
    const int row = AppendSearchRow(table, s.ip, *reply);
    const uint8_t steps = in.Byte() % 4;  // how far the read came
    const std::vector<uint8_t> identity = gateway.BuildIdentityReply();
    if (steps < 1 || ApplyIdentityReply(table, row, 0, identity.data(), identity.size()) !=
                         StepOutcome::Accepted)
        return;
    const std::vector<uint8_t> network = gateway.BuildNetworkReply();
    if (steps < 2 || ApplyNetworkReply(table, row, s.ip, network.data(), network.size()) !=
                         StepOutcome::Accepted)
        return;
    const std::vector<uint8_t> config = gateway.BuildConfigReply();
    if (steps >= 3) ApplyConfigReply(table, row, false, "", config.data(), config.size());
}

void CheckExport(Reader& in, int edition) {
    GatewayTable table;
    const int rows = 1 + in.Byte() % 8;  // an empty file is refused
    for (int i = 0; i < rows; ++i) AppendRead(table, in, i);
    static fuzz::ScratchFolder folder("cli-apply");
    static const std::string file = folder.File("export");
    for (const bool csv : {true, false}) {
        const std::string text = csv ? cli::GatewaysCsv(table) : cli::GatewaysJson(table);
        fuzz::ScratchFolder::Write(file, text);
        const Result<std::string> read = cli::ReadApplyText(file);
        FUZZ_CHECK(read && *read == text);
        const auto entries = cli::ReadApplyFile(*read, "export", edition);
        if (!entries) std::fprintf(stderr, "%s\n%s\n", entries.error().text.c_str(), text.c_str());
        FUZZ_CHECK(static_cast<bool>(entries));
        FUZZ_CHECK(entries->size() == static_cast<std::size_t>(table.RowCount()));
        for (int row = 0; row < table.RowCount(); ++row) {
            const cli::ApplyEntry& entry = (*entries)[static_cast<std::size_t>(row)];
            FUZZ_CHECK(entry.target.mac == MacDigits(table.At(row).mac));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const uint8_t how = in.Byte();
    const int edition = (how >> 1) % kEditions;
    if ((how & 1) == 0) {
        const std::vector<uint8_t> rest = in.Rest();
        const std::string text(rest.begin(), rest.end());
        CheckText(text, "fuzz", edition);
        return 0;
    }
    // The admin edition: the others refuse modes their rules do not offer, whatever
    // the gateway reported.
    CheckExport(in, 0);
    return 0;
}
