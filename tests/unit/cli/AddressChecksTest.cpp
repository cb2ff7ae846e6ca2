/*
 * Runs the address check and the wording of its refusals against a fixed table of gateways and
 * adapters, with no network and no command line. Each row of the case table turns a few dotted
 * addresses into requests, hands them to CheckAddresses in one call and compares the refusals, in
 * order, with the expected ones as text. Requests and refusals name gateways by their index in the
 * plant table, so the enum and that table must stay in step. A second test feeds real refusals to
 * RefusalLine and compares whole sentences in both languages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/AddressChecks.h"
#include "cli/ValueParsers.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero::cli {
namespace {

using P = AddressProblem;

// The parse result is dereferenced without a test, so the text must be a well-formed dotted
// address. G and To keep the empty string away from it.
uint32_t A(const char* dotted) { return *ParseStrictIPv4(dotted); }

// The plant as read: two family-0 gateways with one MAC tail, a family-1 gateway
// with the tail of a family-0 one, a gateway on DHCP (no mask reported), two
// family-1 gateways listed at one address, and one gateway answering from a
// second address.
enum : int { kTailA, kTailB, kD, kE, kDhcp, kTwinG, kTwinH, kDAgain };
// The MAC serves as the name too, which is why the expected sentences below print MACs. An empty
// mask text becomes 0, the value for a gateway that reported none.
AddressedGateway G(const char* mac, int family, const char* ip, bool dhcp, const char* mask) {
    AddressedGateway g;
    g.mac = mac;
    g.name = mac;
    g.family = family;
    g.address = A(ip);
    g.dhcp = dhcp;
    g.mask = *mask ? A(mask) : 0;
    return g;
}
// The rows stand in the enum's order: kD is 2, the third row. A row put in the middle without its
// enum entry would make later cases ask about the wrong gateway. The last row repeats kD's MAC
// with a second address.
const std::vector<AddressedGateway> kPlant = {
    G("001122334401", 0, "192.168.1.20", false, "255.255.255.0"),
    G("00AABBCC4401", 0, "192.168.1.30", false, "255.255.255.0"),
    G("001122334402", 0, "192.168.1.21", false, "255.255.255.0"),
    G("00DDEEFF4402", 1, "192.168.1.22", false, "255.255.255.0"),
    G("001122334404", 0, "192.168.1.23", true, ""),
    G("001122334407", 1, "192.168.1.50", false, "255.255.255.0"),
    G("001122334408", 1, "192.168.1.50", false, "255.255.255.0"),
    G("001122334402", 0, "192.168.1.99", false, "255.255.255.0"),
};
const std::vector<std::pair<uint32_t, uint32_t>> kAdapters = {
    {A("192.168.1.10"), A("255.255.255.0")}, {A("10.0.0.5"), A("255.255.0.0")}};

AddressRequest To(int gateway, const char* ip, const char* mask = "") {
    AddressRequest r;
    r.gateway = gateway;
    r.line = gateway + 2;
    if (std::string(ip) == "DHCP") {
        r.dhcp = true;
    } else if (*ip) {
        r.address = A(ip);
    }
    if (*mask) r.mask = A(mask);
    return r;
}
// Models a row that gives an address together with DHCP: the address goes to besideDhcp, not to
// address, and the cases accept it if it is the gateway's own.
AddressRequest DhcpBeside(int gateway, const char* ip) {
    AddressRequest r = To(gateway, "DHCP");
    r.besideDhcp = A(ip);
    return r;
}

// Comparing text makes a failed case print readable refusals. The numbers after "line" and
// "earlier" are indexes into the requests, not lines of a file.
std::string Describe(const AddressRefusal& r) {
    return std::to_string(static_cast<int>(r.problem)) + " line " + std::to_string(r.request) +
           " other " + std::to_string(r.other) + " earlier " + std::to_string(r.otherRequest) +
           " " + FormatDotted(r.address) + "/" + FormatDotted(r.mask);
}
// The defaults fit a refusal that involves no other gateway and no address. An earlier request of
// 0 is also a real index, so the SameInFile cases write it out.
AddressRefusal R(P problem, std::size_t request, int other = -1, const char* address = "0.0.0.0",
                 const char* mask = "0.0.0.0", std::size_t earlier = 0) {
    return {problem, request, other, earlier, A(address), A(mask)};
}

struct Case {
    const char* what;
    std::vector<AddressRequest> requests;
    std::vector<AddressRefusal> refused;
};

TEST(CheckAddresses, Cases) {
    const char* slash24 = "255.255.255.0";
    const Case cases[] = {
        {"a free address", {To(kD, "192.168.1.40")}, {}},
        {"its own address: no IP-SETUP", {To(kD, "192.168.1.21")}, {}},
        {"no address asked", {To(kTailA, "")}, {}},
        {"the address it answers from too", {To(kD, "192.168.1.99")}, {}},
        {"IP-SETUP to a shared MAC tail",
         {To(kTailA, "192.168.1.40")},
         {R(P::SharedMacTail, 0, kTailB)}},
        {"DHCP by a shared MAC tail", {To(kTailB, "DHCP")}, {R(P::SharedMacTail, 0, kTailA)}},
        {"a shared MAC tail but its own address: nothing sent by tail",
         {To(kTailA, "192.168.1.20")},
         {}},
        {"the tail shared with the other family", {To(kE, "DHCP"), To(kD, "DHCP")}, {}},
        {"DHCP for a gateway on DHCP", {To(kDhcp, "DHCP")}, {}},
        {"another gateway's address",
         {To(kD, "192.168.1.30")},
         {R(P::HeldByGateway, 0, kTailB, "192.168.1.30")}},
        {"the computer's address",
         {To(kD, "192.168.1.10")},
         {R(P::HeldByComputer, 0, -1, "192.168.1.10")}},
        {"the computer's other adapter",
         {To(kD, "10.0.0.5")},
         {R(P::HeldByComputer, 0, -1, "10.0.0.5")}},
        {"loopback",
         {To(kD, "127.0.0.1"), To(kE, "127.200.3.4")},
         {R(P::Loopback, 0, -1, "127.0.0.1"), R(P::Loopback, 1, -1, "127.200.3.4")}},
        {"the limited broadcast",
         {To(kD, "255.255.255.255")},
         {R(P::NoHostAddress, 0, -1, "255.255.255.255")}},
        {"the gateway's subnet broadcast",
         {To(kD, "192.168.1.255")},
         {R(P::BroadcastAddress, 0, -1, "192.168.1.255", slash24)}},
        {"the gateway's network address",
         {To(kD, "192.168.7.0")},
         {R(P::NetworkAddress, 0, -1, "192.168.7.0", slash24)}},
        {"a host of the new, wider mask", {To(kD, "192.168.1.255", "255.255.0.0")}, {}},
        {"the new mask's network",
         {To(kD, "192.168.0.0", "255.255.0.0")},
         {R(P::NetworkAddress, 0, -1, "192.168.0.0", "255.255.0.0")}},
        {"a /31 has no broadcast", {To(kD, "192.168.1.255", "255.255.255.254")}, {}},
        {"no mask reported: the adapter's subnet",
         {To(kDhcp, "192.168.1.255")},
         {R(P::BroadcastAddress, 0, -1, "192.168.1.255", slash24)}},
        {"no mask reported and no adapter's subnet", {To(kDhcp, "172.16.0.255")}, {}},
        {"a fixed address for a gateway on DHCP", {To(kDhcp, "192.168.1.23")}, {}},
        {"two lines, one new address",
         {To(kD, "192.168.1.40"), To(kDhcp, "192.168.1.40")},
         {R(P::SameInFile, 1, -1, "192.168.1.40", "0.0.0.0", 0)}},
        {"two lines, an address one holds and one is given",
         {To(kTwinG, "192.168.1.50"), To(kD, "192.168.1.50")},
         {R(P::HeldByGateway, 1, kTwinG, "192.168.1.50"),
          R(P::SameInFile, 1, -1, "192.168.1.50", "0.0.0.0", 0)}},
        {"two lines keeping the address both hold",
         {To(kTwinG, "192.168.1.50"), To(kTwinH, "192.168.1.50")},
         {}},
        {"a swap",
         {To(kD, "192.168.1.22"), To(kE, "192.168.1.21")},
         {R(P::HeldByGateway, 0, kE, "192.168.1.22"), R(P::HeldByGateway, 1, kD, "192.168.1.21")}},
        {"dhcp beside the address it has", {DhcpBeside(kDhcp, "192.168.1.23")}, {}},
        {"dhcp beside its fixed address", {DhcpBeside(kD, "192.168.1.21")}, {}},
        {"dhcp beside another address",
         {DhcpBeside(kDhcp, "192.168.1.60")},
         {R(P::AddressAndDhcp, 0, -1, "192.168.1.60")}},
        {"a gateway not listed", {To(-1, "127.0.0.1")}, {}},
    };
    // The requests of a case go in together, since duplicates and swaps only show between them.
    // The order of the refusals counts as well.
    for (const Case& c : cases) {
        std::vector<std::string> got, want;
        for (const auto& r : CheckAddresses(kPlant, kAdapters, c.requests))
            got.push_back(Describe(r));
        for (const auto& r : c.refused) want.push_back(Describe(r));
        EXPECT_EQ(got, want) << c.what;
    }
}

// Both refusals concern the second request: first its shared MAC tail, then the address the first
// request already asks for. Only that request has a place in a file, which therefore opens both
// sentences.
TEST(RefusalLine, NamesTheGatewaysInBothLanguages) {
    std::vector<AddressRequest> requests = {To(kD, "192.168.1.40"), To(kTailA, "192.168.1.40")};
    requests[1].where = "plant.csv:3: ";
    const auto refused = CheckAddresses(kPlant, kAdapters, requests);
    ASSERT_EQ(refused.size(), 2u);
    SetUiLanguage(Language::English);
    EXPECT_EQ(RefusalLine(refused[0], kPlant, requests),
              "plant.csv:3: 001122334401: IP-SETUP names the gateway by its MAC tail 44-01 only, "
              "which 00AABBCC4401 (family 0) has too: both would take the address; change one "
              "while the other is disconnected");
    EXPECT_EQ(RefusalLine(refused[1], kPlant, requests),
              "plant.csv:3: 001122334401: 192.168.1.40 is given to 001122334402 too (line 4)");
    SetUiLanguage(Language::German);
    EXPECT_EQ(RefusalLine(refused[1], kPlant, requests),
              "plant.csv:3: 001122334401: 192.168.1.40 bekommt auch 001122334402 (Zeile 4)");
    // The language outlives the test, so it is set back for those that run after it.
    SetUiLanguage(Language::English);
}

}  // namespace
}  // namespace lanvero::cli
