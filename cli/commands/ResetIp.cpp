// Reset-ip: a new address by IP-SETUP for a gateway by its MAC, wherever it is on
// the adapters' subnets, then the search that checks it.
#include "cli/AddressChecks.h"
#include "cli/GatewayView.h"
#include "cli/Interrupt.h"
#include "cli/Json.h"
#include "cli/Session.h"
#include "cli/WriteResults.h"
#include "core/BroadcastIpSetup.h"
#include "core/GatewayLookup.h"
#include "platform/Clock.h"
#include "protocol/AddressText.h"
#include "protocol/Families.h"

namespace lanvero::cli {

// reset-ip's read after the IP-SETUP looks for its gateway only.
void ResetIpReach(const Invocation& in, SearchReach& out) {
    if (!in.resetMac) return;
    const std::array<uint8_t, 6> wanted = *in.resetMac;
    out.reads = [wanted](int, const std::array<uint8_t, 6>& mac, uint32_t) {
        return mac == wanted;
    };
    out.endsWith = out.reads;
}

namespace {

// The reset dialog's pause for the gateway to take its new address.
constexpr int kResetPauseMs = 5000;
constexpr int kResetPauseStepMs = 10;

}  // namespace

int ResetIp(Session& s) {
    // The reset dialog's job: every adapter's broadcast, both families each.
    if (const int rc = s.Start()) return rc;
    const Invocation& in = s.In();
    const std::array<uint8_t, 6>& mac = *in.resetMac;
    const std::string macText = MacText(mac);
    const bool dhcp = in.resetAddress == "DHCP";
    const std::string addressText = dhcp ? std::string("0.0.0.0") : in.resetAddress;
    // What became of the gateway, for the JSON result.
    GatewayResult result;
    result.target = macText;
    result.mac = macText;
    result.asked = {"ip"};
    auto end = [&](const char* outcome, int rc, std::vector<std::string> said = {}) {
        result.outcome = outcome;
        result.reasons.insert(result.reasons.end(), said.begin(), said.end());
        s.AddResult(std::move(result));
        return rc;
    };
    // Targets behind a router are no way to it: said once, and nothing sent.
    const auto subnets = AdapterSubnets();
    for (uint32_t target : in.targets.value_or(std::vector<uint32_t>{})) {
        if (OnLocalSubnet(target, subnets)) continue;
        const std::string message = Msg(txt::kResetNotLocal, {FormatDotted(target)});
        s.Error(message);
        return end("refused", kExitUsage, {message});
    }
    const uint16_t tail = static_cast<uint16_t>(mac[4] << 8 | mac[5]);
    const uint32_t address = dhcp ? 0 : ParseStrictIPv4(in.resetAddress).value_or(0);
    // What the guard refuses of the address itself it refuses without a search; a new
    // address on no subnet of this computer puts the gateway where the search after
    // the reset cannot see it. Both before anything is sent.
    {
        PlantAsRead unlisted;
        unlisted.hosts = HostAddresses();
        std::vector<std::string> said;
        if (!GuardSays(s, unlisted, {ResetRequest({}, tail, MacDigits(mac), address)}, &said))
            return end("refused", kExitUsage, said);
    }
    if (!dhcp && !OnLocalSubnet(address, subnets)) {
        const std::string message = Msg(txt::kResetAddressNotLocal, {in.resetAddress});
        s.Error(message);
        return end("refused", kExitUsage, {message});
    }
    // The gateway lay outside the subnet: nothing was read of it before.
    auto journal = [&](const char* outcome, const std::string& detail,
                       std::optional<JsonObject> after) {
        JournalRecord record;
        record.mac = macText;
        record.address = in.resetAddress;
        record.sent = {JournalStepName(SetConfigStep::IpSetup)};
        record.outcome = outcome;
        record.detail = detail;
        record.after = std::move(after);
        s.Journaled(std::move(record));
    };
    // The tail reaches every gateway that has it: the plant is read first and the
    // reset checked on it, as every write is.
    s.ReadWhole();
    if (const std::vector<int> rows = RowsWithMac(s.Table(), macText); !rows.empty()) {
        result.addressBefore = UnicastAddressText(s.Table().At(rows.front()));
        result.before = GatewayObject(s.Table().At(rows.front()), false);
    }
    {
        const PlantAsRead plant = s.Plant();
        std::vector<std::string> said;
        if (!GuardSays(s, plant, {ResetRequest(plant.listed, tail, MacDigits(mac), address)},
                       &said))
            return end("refused", kExitUsage, said);
    }
    if (Interrupted()) {
        const std::string message = macText + ": " + Msg(txt::kInterruptedNothingSent);
        s.Error(message);
        return end("interrupted", kExitFailed, {message});
    }
    s.ProgressLine().Phase(Msg(txt::kProgressWaitingReset, {macText}));
    for (const std::string& destination : s.State().adapterBroadcasts) {
        if (!Interrupted()) BroadcastIpSetup(addressText, destination, mac[4], mac[5]);
    }
    result.sent = {JournalStepName(SetConfigStep::IpSetup)};
    const int steps = kResetPauseMs / kResetPauseStepMs;
    s.ProgressLine().WaitBegins(steps);
    for (int step = 0; step < steps && !Interrupted(); ++step) {
        ActiveClock().SleepMs(kResetPauseStepMs);
        s.ProgressLine().WaitStep(step);
    }
    // The search that checks the address would be new telegrams.
    if (Interrupted()) {
        const std::string message = Msg(txt::kInterruptedResetSent, {macText});
        s.Error(message);
        journal("interrupted", "", std::nullopt);
        return end("interrupted", kExitFailed, {message});
    }
    s.Read();

    const GatewayTable& table = s.Table();
    const std::vector<int> rows = RowsWithMac(table, macText);
    if (rows.empty()) {
        const std::string message = Msg(txt::kResetNoAnswer, {macText});
        s.Error(message);
        journal("failed", message, std::nullopt);
        return end("failed", kExitFailed, {message});
    }
    const JsonObject after = GatewayObject(table.At(rows.front()), false);
    const std::string listed = AddressText(table.At(rows.front()));
    // DHCP is shown by the family-0 mark; a family-1 gateway reports none.
    const Gateway& found = table.At(rows.front());
    result.after = after;
    result.addressAfter = UnicastAddressText(found);
    if (dhcp ? (!FamilyTraitsOf(found.family).reportsDhcp || found.dhcpMark)
             : UnicastAddressText(found) == in.resetAddress) {
        s.Result(Msg(txt::kResetAnswers, {macText, listed}));
        journal("verified", "", after);
        return end("verified", kExitOk);
    }
    const std::string message = Msg(txt::kResetElsewhere, {macText, listed, in.resetAddress});
    s.Error(message);
    journal("not-verified", message, after);
    return end("not-verified", kExitFailed, {message});
}

}  // namespace lanvero::cli
