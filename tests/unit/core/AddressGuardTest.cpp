// The write guard every writer calls: which addresses and targets it refuses
// before anything is sent, on a plant as read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AddressGuard.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

using P = AddressProblem;

// Feeds the write guard a small made-up plant and checks exactly which refusals come back. Plant
// builds the gateways and the computer's own addresses, To and Reset build the requests, and R
// builds an expected refusal. The main test runs a table of single requests and compares refusals
// as text through Describe. Two more tests cover one MAC seen in both families and the sentences
// shown to the user.
uint32_t A(const char* dotted) { return ParseDottedIPv4(dotted); }

// Two gateways whose tail 44-01 is shared across the families, a DHCP gateway whose
// tail another of its family has, and one MAC answering from two addresses.
enum : int { kA, kB, kC, kDhcp, kTail, kTwin, kTwinAgain };
// The name is the bare MAC, which is why the expected messages further down begin with it. A DHCP
// gateway gets mask 0.
AddressedGateway G(const char* mac, int family, const char* ip, bool dhcp = false) {
    AddressedGateway g;
    g.mac = mac;
    g.name = mac;
    g.family = family;
    g.address = A(ip);
    g.dhcp = dhcp;
    g.mask = dhcp ? 0 : A("255.255.255.0");
    return g;
}
// The rows must stay in the order of the enum above, because its values are used as indexes into
// listed. Either argument, when not zero, makes the list count as not whole: cutAt is the row
// count it was cut at, unread the number of rows not read.
PlantAsRead Plant(int cutAt = 0, int unread = 0) {
    PlantAsRead plant;
    plant.listed = {
        G("001122334401", 0, "192.168.1.20"), G("001122334402", 0, "192.168.1.21"),
        G("00DDEEFF4401", 1, "192.168.1.22"), G("001122334404", 0, "192.168.1.23", true),
        G("00AABBCC4404", 0, "192.168.1.30"), G("001122334405", 0, "192.168.1.24"),
        G("001122334405", 0, "192.168.1.99"),
    };
    // A secondary address on the first adapter counts as the computer's too.
    plant.hosts = {{A("192.168.1.10"), A("255.255.255.0")},
                   {A("192.168.1.11"), A("255.255.255.0")},
                   {A("10.0.0.5"), A("255.255.0.0")}};
    plant.cutAt = cutAt;
    plant.unread = unread;
    return plant;
}

// An empty text leaves both address and dhcp unset, which asks for a write without an address
// change. A gateway of -1 stands for one that is not listed.
AddressRequest To(int gateway, const char* ip) {
    AddressRequest r;
    r.gateway = gateway;
    if (std::string(ip) == "DHCP") {
        r.dhcp = true;
    } else if (*ip) {
        r.address = A(ip);
    }
    return r;
}
AddressRequest Reset(uint16_t tail, const char* mac, const char* ip) {
    // Uses the rows of a default Plant. That also fits the cases with a cut or partly read plant,
    // since those arguments do not alter the rows.
    return ResetRequest(Plant().listed, tail, mac, A(ip));
}

// Turns a refusal into text so that a failed comparison shows its values. The problem appears as
// its enum number, and other is the index of the gateway in conflict, or -1.
std::string Describe(const AddressRefusal& r) {
    return std::to_string(static_cast<int>(r.problem)) + " request " + std::to_string(r.request) +
           " other " + std::to_string(r.other) + " " + FormatDotted(r.address) + "/" +
           FormatDotted(r.mask);
}
// The request index is fixed at 0 because each case in the table passes a single request. A mask
// is only given where the refusal names a subnet.
AddressRefusal R(P problem, int other = -1, const char* address = "0.0.0.0",
                 const char* mask = "0.0.0.0") {
    return {problem, 0, other, 0, A(address), A(mask)};
}

struct Case {
    const char* what;
    PlantAsRead plant;
    AddressRequest request;
    std::vector<AddressRefusal> refused;
};

// Tails are the last two MAC bytes. Setting kA passes although kC also ends in 44-01, because they
// differ in family; a reset to the same address is refused, since it goes to both. Given only the
// tail, the refusal names kA, the first match; given kA's whole MAC, it names the other one, kC.
TEST(GuardWrites, RefusesWhatWouldHurtThePlantBeforeAnythingIsSent) {
    const char* slash24 = "255.255.255.0";
    const Case cases[] = {
        {"a free address", Plant(), To(kB, "192.168.1.40"), {}},
        {"multicast", Plant(), To(kB, "224.0.0.1"), {R(P::Multicast, -1, "224.0.0.1")}},
        {"the top of multicast",
         Plant(),
         To(kB, "239.255.255.255"),
         {R(P::Multicast, -1, "239.255.255.255")}},
        {"reserved", Plant(), To(kB, "240.0.0.1"), {R(P::Reserved, -1, "240.0.0.1")}},
        {"0.0.0.0/8", Plant(), To(kB, "0.1.2.3"), {R(P::ThisNetwork, -1, "0.1.2.3")}},
        {"the computer's secondary address",
         Plant(),
         To(kB, "192.168.1.11"),
         {R(P::HeldByComputer, -1, "192.168.1.11")}},
        {"another gateway's address",
         Plant(),
         To(kB, "192.168.1.22"),
         {R(P::HeldByGateway, kC, "192.168.1.22")}},
        {"IP-SETUP goes in the gateway's family only", Plant(), To(kA, "192.168.1.40"), {}},
        // The lease kept as a fixed address is an IP-SETUP like any other.
        {"a DHCP gateway kept at its lease as fixed",
         Plant(),
         To(kDhcp, "192.168.1.23"),
         {R(P::SharedMacTail, kTail)}},
        {"a MAC answered from two addresses: any write",
         Plant(),
         To(kTwin, ""),
         {R(P::MacAtSeveralAddresses, kTwinAgain, "192.168.1.24")}},
        {"a cut list: an address change",
         Plant(1000),
         To(kB, "192.168.1.40"),
         {R(P::ListNotWhole)}},
        {"a cut list: no address change", Plant(1000), To(kB, "192.168.1.21"), {}},
        {"rows unread: DHCP", Plant(0, 3), To(kB, "DHCP"), {R(P::ListNotWhole)}},
        {"not listed, named by its MAC: the IP-SETUP by tail",
         Plant(),
         [] {
             // The MAC makes the difference: with it an IP-SETUP can be sent by the tail 44-FF, so
             // the address is judged. The next case asks for the same address without a MAC and is
             // let through.
             AddressRequest r = To(-1, "127.0.0.1");
             r.mac = "0011223344FF";
             return r;
         }(),
         {R(P::Loopback, -1, "127.0.0.1")}},
        {"not listed, no MAC: left to the write", Plant(), To(-1, "127.0.0.1"), {}},
        // The reset goes in both families: the tail two listed gateways have.
        {"a reset by a tail two gateways share",
         Plant(),
         Reset(0x4401, "", "192.168.1.40"),
         {R(P::SharedMacTail, kA)}},
        {"a reset of a listed gateway by its whole MAC",
         Plant(),
         Reset(0x4401, "001122334401", "192.168.1.40"),
         {R(P::SharedMacTail, kC)}},
        {"a reset by the one listed gateway's tail, to its own address",
         Plant(),
         Reset(0x4402, "", "192.168.1.21"),
         {}},
        {"a reset to another gateway's address",
         Plant(),
         Reset(0x4402, "", "192.168.1.20"),
         {R(P::HeldByGateway, kA, "192.168.1.20")}},
        {"a reset to the computer's address",
         Plant(),
         Reset(0x7777, "", "192.168.1.10"),
         {R(P::HeldByComputer, -1, "192.168.1.10")}},
        {"a reset to a local subnet's network address",
         Plant(),
         Reset(0x7777, "", "192.168.1.0"),
         {R(P::NetworkAddress, -1, "192.168.1.0", slash24)}},
        {"a reset to the limited broadcast",
         Plant(),
         Reset(0x7777, "", "255.255.255.255"),
         {R(P::NoHostAddress, -1, "255.255.255.255")}},
        {"a reset to DHCP", Plant(), Reset(0x7777, "", "0.0.0.0"), {}},
        {"a reset on a list not all read",
         Plant(0, 1),
         Reset(0x7777, "", "192.168.1.60"),
         {R(P::ListNotWhole)}},
    };
    // Whole lists are compared, so an extra refusal or a different order fails a case just as a
    // missing one does. An empty list means the request is allowed.
    for (const Case& c : cases) {
        std::vector<std::string> got, want;
        for (const auto& r : GuardWrites(c.plant, {c.request})) got.push_back(Describe(r));
        for (const auto& r : c.refused) want.push_back(Describe(r));
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST(GuardWrites, TheWindowTakesTwinsOfTheOtherFamilyAsOneGateway) {
    PlantAsRead plant = Plant();
    // Moves the second answer of the shared MAC into the other family. By default the pair still
    // counts as one gateway at two addresses and a plain write is refused; with
    // twinsAcrossFamilies off they are two gateways and it passes.
    plant.listed[kTwinAgain].family = 1;
    EXPECT_EQ(GuardWrites(plant, {To(kTwin, "")}).size(), 1u);
    plant.twinsAcrossFamilies = false;
    EXPECT_TRUE(GuardWrites(plant, {To(kTwin, "")}).empty());
}

TEST(GuardWrites, NamesBothAddressesTheGatewayAndWhyTheListIsNotWhole) {
    // The expected sentences are English. The language outlasts this test, so it is set to German
    // at the end; EXPECT does not return early, so a failed comparison still gets there.
    SetUiLanguage(Language::English);
    const PlantAsRead plant = Plant(1000);
    // The first request breaks two rules, its doubled MAC and the cut list, and the second only
    // the latter, hence three lines in request order. No listed gateway ends in 77-77, so that
    // line names the tail instead.
    const std::vector<AddressRequest> requests = {To(kTwin, "192.168.1.50"),
                                                  Reset(0x7777, "", "192.168.1.60")};
    std::vector<std::string> lines;
    for (const auto& r : GuardWrites(plant, requests))
        lines.push_back(RefusalLine(r, plant, requests));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "001122334405: MAC address 00-11-22-33-44-05 answers from 192.168.1.24 and from "
                  "192.168.1.99; one of them is not the gateway, so nothing is written",
                  "001122334405: the list is not whole (cut at 1000 rows): a gateway missing "
                  "from it may hold the address, so no address change is sent",
                  "gateway with the MAC tail 77-77: the list is not whole (cut at 1000 rows): a "
                  "gateway missing from it may hold the address, so no address change is sent"}));
    const PlantAsRead unread = Plant(0, 4);
    // The requests are passed again because a refusal holds only the index of its request. This
    // time the list is whole in length but has 4 unread rows, which changes the reason given in
    // brackets.
    EXPECT_EQ(RefusalBoxText(GuardWrites(unread, {To(kB, "DHCP")}), unread, {To(kB, "DHCP")}),
              "001122334402: the list is not whole (4 rows not read): a gateway missing from it "
              "may hold the address, so no address change is sent\n\nNothing was sent.");
    SetUiLanguage(Language::German);
}

}  // namespace
}  // namespace lanvero
