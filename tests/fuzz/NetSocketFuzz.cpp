// The socket class, the list refresh, the fast read and the writes on the simulated
// LAN under the virtual clock, while datagrams from the input arrive at the host's
// sockets: the refresh, the fast read and the read of a row leave the table exactly
// as the refresh does without them, and the
// writes reach only the gateway they address, with the effect the form asks for.
// Datagrams that some parser takes as a reply come from hosts that are not the
// addressed gateway (a search reply from anyone would be a real gateway); any
// other bytes may come from the gateways themselves.
#include <QCoreApplication>
#include <cstdlib>
#include <memory>

#include "FuzzInput.h"
#include "core/CTavrix_NetSocket.h"
#include "core/FastRead.h"
#include "core/GatewayReader.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"
#include "tests/support/TableSnapshot.h"

using namespace lanvero;
using lanvero::test::Snapshot;

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}
constexpr uint32_t kNobody = Ip(192, 168, 1, 250);
constexpr int kJunkSpanMs = 1500;

class Owner final : public GatewayReader {
public:
    std::string ControlText(int id) const override {
        switch (id) {
            case ctl::kPort:
                return "4001";
            case ctl::kRemoteIp:
                return "10.0.0.9";
            case ctl::kAllowedMask:
                return "255.255.0.0";
            case ctl::kBaud:
                return "57600";
            case ctl::kDataBits:
                return "8";
            case ctl::kStopBits:
                return "1";
            case ctl::kOemType:
                return "00 00 00 01 (type)";
            case ctl::kSubnetMask:
                return "255.255.0.0";
            case ctl::kDefaultGateway:
                return "192.168.1.254";
            default:
                return {};
        }
    }
    int ControlSelection(int id) const override {
        switch (id) {
            case ctl::kMode:
                return 3;
            case ctl::kParity:
                return 2;
            case ctl::kFlow:
                return 1;
            default:
                return -1;
        }
    }
};

// True for bytes that a parser of some receive mode would act on.
bool IsAReply(const std::vector<uint8_t>& d) {
    const uint8_t* p = d.data();
    const std::size_t n = d.size();
    return DecodeSearchReply(p, n) || DecodeIdentityReply(p, n) || DecodeNetworkReply(p, n) ||
           IsNetworkUpdateAck(p, n) ||
           CheckConfigReply(p, n, {}, 0, false, "").result != ConfigCheck::Result::NotThisReply;
}

struct World {
    VirtualClock clock;
    std::unique_ptr<sim::SimulatedLan> lan;
    std::unique_ptr<Owner> owner;
    std::vector<uint32_t> gatewayIps;
    std::vector<sim::GatewaySettings> gatewaysBefore;
    std::vector<std::string> reference;

    World() {
        static int argc = 1;
        static char name[] = "lanvero_fuzz_net_socket";
        static char* argv[] = {name, nullptr};
        // The plain Unix event dispatcher: the reply wait pumps events hundreds of
        // times per run, and it is the cheaper one.
        ::setenv("QT_NO_GLIB", "1", 0);
        static QCoreApplication app(argc, argv);
        UseClock(&clock);
        lan = std::make_unique<sim::SimulatedLan>(clock, PostToUiThread);
        UseNetwork(lan.get());
        lan->AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        auto add = [this](int family, uint8_t last, uint32_t type, int latency) {
            sim::GatewaySettings s;
            s.family = family;
            s.typeCode = type;
            s.mac = {0x02, 0x4C, 0x56, 0x00, static_cast<uint8_t>(family + 1), last};
            s.ip = Ip(192, 168, 1, last);
            s.defaultGateway = Ip(192, 168, 1, 1);
            if (family == 0) s.oemText = std::string(OemIdentificationText());
            s.config.mode = 2;
            s.config.remoteIp = Ip(192, 168, 1, 5);
            s.latencyMs = latency;
            gatewayIps.push_back(s.ip);
            return lan->AddGateway(s, 0);
        };
        add(0, 20, 0x00000001, 0);
        lan->Gateway(add(0, 21, 0x00030002, 15)).LockWithPassword("pw");
        add(1, 22, 0x01100100, 5);
        lan->Gateway(add(1, 23, 0x01100200, 0)).Faults().badChecksum = true;
        add(0, 24, 0x00000002, 30);
        for (int g = 0; g < lan->GatewayCount(); ++g)
            gatewaysBefore.push_back(lan->Gateway(g).Settings());

        owner = std::make_unique<Owner>();
        owner->SetPasswordProtection(1);
        owner->SetConfigPassword("pw");
        owner->BuildAdapterBroadcastList();
        owner->ListRefresh();
        reference = Snapshot(owner->Table());
        Settle();
        FUZZ_CHECK(reference.size() == 5);
    }

    // Lets every datagram still on its way arrive (at closed sockets) and forgets the logs.
    void Settle() {
        for (int i = 0; i < kJunkSpanMs / 100 + 2 && lan->InFlight() > 0; ++i) {
            clock.SleepMs(100);
            PumpMessages();
        }
        PumpMessages();
        lan->ClearLogs();
    }

    bool IsGateway(uint32_t address) const {
        for (uint32_t ip : gatewayIps)
            if (ip == address) return true;
        return false;
    }

    // The input's datagrams, sent to the host's gateway ports from the op's start on.
    void Inject(fuzz::Reader& in) {
        for (int i = 0; i < 24 && !in.Empty(); ++i) {
            const uint8_t how = in.Byte();
            uint32_t from = in.U32();
            const int delay = in.U16() % kJunkSpanMs;
            std::vector<uint8_t> bytes = in.LongBytes(4096);
            if (how & 0x08) {
                // A real reply of one of the gateways, with the input's bytes over its body.
                const sim::SimGateway& gw = lan->Gateway((how >> 4) % lan->GatewayCount());
                std::vector<uint8_t> real;
                switch (how & 0x03) {
                    case 0:
                        real = gw.BuildIdentityReply();
                        break;
                    case 1:
                        real = gw.BuildNetworkReply();
                        break;
                    case 2:
                        real = gw.BuildConfigReply();
                        break;
                    default:
                        real = {0x00, 0x00, 0x00, 0xFB};
                        break;
                }
                for (std::size_t k = 0; k < bytes.size() && 4 + k < real.size() && (how & 0x04);
                     ++k)
                    real[4 + k] ^= bytes[k];
                bytes = std::move(real);
            }
            if (DecodeSearchReply(bytes.data(), bytes.size())) bytes[3] ^= 0x40;
            if (how & 0x80) from = gatewayIps[from % gatewayIps.size()];
            if (IsAReply(bytes) && (IsGateway(from) || from == kNobody)) from = Ip(192, 168, 1, 99);
            const uint16_t port = (how & 0x40) ? kPortFamily1 : kPortFamily0;
            lan->InjectToHost(from, port, port, std::move(bytes), delay);
        }
    }

    int HostSends() const { return static_cast<int>(lan->HostLog().size()); }

    void CheckGatewaysAsBefore() {
        for (int g = 0; g < lan->GatewayCount(); ++g)
            FUZZ_CHECK(lan->Gateway(g).Settings() == gatewaysBefore[g]);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    World& w = TheWorld();
    fuzz::Reader in(data, size);
    const uint8_t op = in.Byte();
    const uint8_t arg = in.Byte();
    w.Inject(in);
    Owner& owner = *w.owner;

    switch (op % 7) {
        case 0:
            owner.ListRefresh();
            break;
        case 6: {
            // Coarser engine steps than the default keep a run short; the rules are the same.
            FastReadTiming timing;
            timing.stepMs = 5;
            FastRead fast(owner, timing);
            const FastReadResult result =
                fast.Run(owner.BroadcastSetting(), owner.AdapterBroadcasts());
            FUZZ_CHECK(result.found == static_cast<int>(w.reference.size()));
            break;
        }
        case 1:
            owner.ReadGatewayRow(arg % owner.Table().RowCount());
            break;
        case 2: {
            // Network update of a fixed-address gateway of either family: exactly the
            // request and the update go out, both to it, and it takes the form's values.
            const int g = arg & 1 ? 2 : 0;
            sim::SimGateway& gw = w.lan->Gateway(g);
            auto socket = std::make_unique<CTavrix_NetSocket>();
            socket->SetOwner(&owner);
            FUZZ_CHECK(socket->SendNetworkUpdateRequest(FormatDotted(gw.Ip()), gw.Family()) == 1);
            owner.WaitForReply(1000);
            socket->Close();
            FUZZ_CHECK(owner.CompletionFlag());
            FUZZ_CHECK(w.HostSends() == 2);
            for (const auto& sent : w.lan->HostLog()) FUZZ_CHECK(sent.dstAddress == gw.Ip());
            FUZZ_CHECK(gw.Mask() == Ip(255, 255, 0, 0) &&
                       gw.DefaultGateway() == Ip(192, 168, 1, 254));
            gw.SetMask(w.gatewaysBefore[g].mask);
            gw.SetDefaultGateway(w.gatewaysBefore[g].defaultGateway);
            break;
        }
        case 3: {
            // Configuration write to the unlocked gateway: one telegram, stored as the form says.
            sim::SimGateway& gw = w.lan->Gateway(0);
            auto socket = std::make_unique<CTavrix_NetSocket>();
            socket->SetOwner(&owner);
            std::string mac = NormaliseMac(gw.MacText());
            FUZZ_CHECK(socket->SendConfigWrite(FormatDotted(gw.Ip()), mac, gw.TypeCode(), 0) == 1);
            owner.WaitForReply(300);
            socket->Close();
            FUZZ_CHECK(!owner.CompletionFlag() && w.HostSends() == 1);
            const sim::GatewayConfig c = gw.Config();
            FUZZ_CHECK(c.mode == 3 && c.port == 4001 && c.remoteIp == Ip(10, 0, 0, 9) &&
                       c.allowedMask == Ip(255, 255, 0, 0));
            FUZZ_CHECK(c.baud == 57600 && c.dataBits == 8 && c.stopBits == 1 && c.parity == 2 &&
                       c.flow == 1);
            gw.SetConfig(w.gatewaysBefore[0].config);
            break;
        }
        default: {
            // Writes where no gateway listens: one telegram each (IP-SETUP once per
            // destination), no completion, no gateway changed.
            auto socket = std::make_unique<CTavrix_NetSocket>();
            socket->SetOwner(&owner);
            const int family = arg & 1;
            const std::string nobody = FormatDotted(kNobody);
            int expected = 1;
            switch ((op / 7 + arg / 2) % 4) {
                case 0:
                    socket->SendConfigWrite(nobody, "0011223344FF", 1, family);
                    break;
                case 1:
                    socket->SendOemWrite(nobody, family);
                    break;
                case 2:
                    socket->SendNetworkUpdateRequest(nobody, family);
                    break;
                default:
                    socket->SetMacTail(0xFFFF);
                    socket->SetNewAddress(Ip(192, 168, 1, 77));
                    socket->SendIpSetup(owner.BroadcastSetting(), owner.AdapterBroadcasts(),
                                        family);
                    expected = static_cast<int>(owner.AdapterBroadcasts().size());
                    break;
            }
            owner.WaitForReply(300);
            socket->Close();
            FUZZ_CHECK(!owner.CompletionFlag());
            FUZZ_CHECK(w.HostSends() == expected);
            break;
        }
    }
    FUZZ_CHECK(Snapshot(owner.Table()) == w.reference);
    w.Settle();
    w.CheckGatewaysAsBefore();
    return 0;
}
