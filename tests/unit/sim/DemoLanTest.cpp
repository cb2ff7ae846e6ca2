// The demo LAN seen through the program's own codecs: a list refresh done by hand
// must give every row state the demo promises.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "SimTestUtil.h"
#include "platform/Clock.h"
#include "protocol/AddressText.h"
#include "protocol/Destinations.h"
#include "protocol/Telegrams.h"
#include "protocol/TypeCatalogue.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"

namespace lanvero::sim {
namespace {

using test::HostSocket;
using test::PostQueue;

// A row's state as the window's row image tells it.
enum class RowIcon { Found, UnknownType, NoPassword, Locked, Unlocked, BadRecord };

// The search reply fills in family, address and MAC; type, icon and dhcp are added later by
// ReadRow.
struct Row {
    std::string name;  // of the simulated gateway, for messages
    int family = 0;
    std::string address;
    std::array<uint8_t, 6> mac{};
    uint32_t type = 0;
    RowIcon icon = RowIcon::Found;
    bool dhcp = false;
};

// Gives the dashed upper-case form by which the simulation looks up its gateways, such as
// 02-4C-56-00-09-0A. That is 17 characters, and the buffer has one more for the terminator.
std::string MacOf(const std::array<uint8_t, 6>& mac) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return buf;
}

// Does a list refresh against the simulated LAN: a broadcast search per family, then identity,
// network and config requests to each gateway found. Time is virtual, so waiting means moving the
// clock in steps and running the posted work after each one.
class DemoRefresh {
public:
    DemoRefresh() : lan(clock, posts.Poster(), DemoLan()) {}

    // Sends and waits 1000 virtual ms, like one reply wait.
    std::vector<test::Received> Exchange(HostSocket& s, const std::vector<uint8_t>& bytes,
                                         uint32_t address, uint16_t port) {
        // Drops what earlier exchanges left behind, so a late reply to them is not returned as an
        // answer to this request.
        s.received.clear();
        s.Send(bytes, address, port);
        for (int i = 0; i < 100; ++i) {
            clock.SleepMs(10);
            posts.RunAll();
        }
        return s.received;
    }

    // The search is finished for both families before any row is read. Each reply that decodes
    // adds a row, without looking for duplicates, so a gateway that answered twice would appear
    // twice.
    std::vector<Row> Refresh(bool protection, const std::string& password) {
        std::vector<Row> rows;
        const auto destinations =
            ChooseDestinations("255.255.255.255", BuildAdapterBroadcastList(lan.Adapters()));
        for (int family : {0, 1}) {
            // Lives for one pass of the loop only, so it is gone before ReadRow opens its own
            // socket on the same port.
            HostSocket s(lan, FamilyPort(family));
            s.AllowBroadcast();
            auto header = RequestHeader(Request::Search, family);
            std::vector<uint8_t> request(header.begin(), header.end());
            s.received.clear();
            // The request goes to all destinations first and one wait then collects the replies to
            // all of them.
            for (const auto& d : destinations) s.Send(request, InetAddr(d), FamilyPort(family));
            for (int i = 0; i < 100; ++i) {
                clock.SleepMs(10);
                posts.RunAll();
            }
            for (const auto& r : s.received) {
                auto reply = DecodeSearchReply(r.bytes.data(), r.bytes.size());
                if (!reply) continue;
                Row row;
                row.family = reply->family;
                row.address = InetNtoa(r.address);
                row.mac = reply->mac;
                row.name = lan.FindGateway(MacOf(row.mac))->Name();
                rows.push_back(row);
            }
        }
        for (auto& row : rows) ReadRow(row, protection, password);
        return rows;
    }

    // The order of the requests matters: the config check needs the type code that the identity
    // reply delivers, and a gateway that is not identified is asked nothing further.
    void ReadRow(Row& row, bool protection, const std::string& password) {
        const uint16_t port = FamilyPort(row.family);
        const uint32_t address = InetAddr(row.address);
        HostSocket s(lan, port);
        auto request = [&](Request r) {
            auto h = RequestHeader(r, row.family);
            return std::vector<uint8_t>(h.begin(), h.end());
        };
        bool identified = false;
        for (const auto& r : Exchange(s, request(Request::Identity), address, port)) {
            auto id = DecodeIdentityReply(r.bytes.data(), r.bytes.size());
            // A reply counts only if its type has a name in the catalogue, where 0 means none, and
            // its OEM text fits. Family 1 carries no text and passes the last test regardless.
            if (id && LookupTypeName(id->typeCode, 0) != 0 &&
                IdentityOemMatches(r.bytes.data(), r.bytes.size(), OemIdentificationText())) {
                row.type = id->typeCode;
                // Provisional: the config reply may replace it, but a gateway that sends none
                // keeps this state.
                row.icon = RowIcon::NoPassword;
                identified = true;
            }
        }
        if (!identified) {
            row.icon = RowIcon::UnknownType;
            return;
        }
        for (const auto& r : Exchange(s, request(Request::Network), address, port)) {
            if (auto net = DecodeNetworkReply(r.bytes.data(), r.bytes.size()))
                row.dhcp = net->family == 0 && net->dhcp;
        }
        for (const auto& r : Exchange(s, request(Request::Config), address, port)) {
            auto check = CheckConfigReply(r.bytes.data(), r.bytes.size(), row.mac, row.type,
                                          protection, password);
            switch (check.result) {
                // A telegram that is no config reply leaves the state as it was, so a stray one
                // does no harm.
                case ConfigCheck::Result::NotThisReply:
                    break;
                case ConfigCheck::Result::BadRecord:
                    row.icon = RowIcon::BadRecord;
                    break;
                case ConfigCheck::Result::Locked:
                    row.icon = RowIcon::Locked;
                    break;
                case ConfigCheck::Result::Accepted:
                    // An accepted record need not be protected. Only a password that matched
                    // counts as unlocked; a record without protection is accepted too and shows as
                    // NoPassword.
                    row.icon = check.passwordMatched ? RowIcon::Unlocked : RowIcon::NoPassword;
                    break;
            }
        }
    }

    // The simulation is built from the clock and the queue, so these two must be declared before
    // it: members are constructed in this order and destroyed in reverse.
    VirtualClock clock;
    PostQueue posts;
    SimulatedLan lan;
};

// Rows with the same name collapse into one entry, so a test that cares about duplicates has to
// compare the number of rows as well.
std::map<std::string, RowIcon> Icons(const std::vector<Row>& rows) {
    std::map<std::string, RowIcon> out;
    for (const auto& r : rows) out[r.name] = r.icon;
    return out;
}

// Two different causes end in UnknownType: a type code missing from the catalogue and a foreign
// OEM text. Without a password both protected gateways show as Locked.
TEST(DemoLan, RefreshGivesEveryRowState) {
    DemoRefresh demo;
    auto rows = demo.Refresh(false, "");
    const std::map<std::string, RowIcon> expected = {
        {"Arvel", RowIcon::NoPassword},
        {"Brisa", RowIcon::NoPassword},
        {"Dorval DHCP", RowIcon::NoPassword},
        {"Eskar locked", RowIcon::Locked},
        {"Feldo serial", RowIcon::Locked},
        {"Halvo", RowIcon::NoPassword},
        {"Garno bad checksum", RowIcon::BadRecord},
        {"Unknown type", RowIcon::UnknownType},
        {"Cendo foreign OEM", RowIcon::UnknownType},
        {"Ilvar bad marker", RowIcon::BadRecord},
    };
    EXPECT_EQ(Icons(rows), expected);
    EXPECT_EQ(rows.size(), expected.size());  // each answers once; the outside gateway not at all

    std::set<int> families;
    for (const auto& r : rows) {
        families.insert(r.family);
        if (r.name == "Dorval DHCP") {
            EXPECT_TRUE(r.dhcp);
        }
        if (r.name == "Feldo serial") {
            EXPECT_EQ(r.type, 0x00030002u);
        }
        if (r.name == "Ilvar bad marker") {
            EXPECT_EQ(r.address, "10.1.0.20");
        }
    }
    EXPECT_EQ(families, (std::set<int>{0, 1}));
}

TEST(DemoLan, DemoPasswordUnlocksOnlyItsGateway) {
    DemoRefresh demo;
    // Looking up a missing name in this map creates an entry with the value Found. None of the
    // expectations below asks for Found, so a gateway that did not answer still fails the test.
    auto icons = Icons(demo.Refresh(true, kDemoPassword));
    EXPECT_EQ(icons["Feldo serial"], RowIcon::Unlocked);
    EXPECT_EQ(icons["Eskar locked"], RowIcon::Locked);
    EXPECT_EQ(icons["Arvel"], RowIcon::NoPassword);
}

// The gateway is addressed by the last two bytes of its MAC, 09 0A, passed as 0x090A. The telegram
// goes out through every adapter broadcast and in both families, as its sender cannot know which
// of them reaches the device.
TEST(DemoLan, OutsideGatewayIsReachedByResetIpAndThenFound) {
    DemoRefresh demo;
    SimGateway* outside = demo.lan.FindGateway("02-4C-56-00-09-0A");
    ASSERT_NE(outside, nullptr);
    const auto destinations = BuildAdapterBroadcastList(demo.lan.Adapters());
    for (const auto& d : destinations) {
        for (int family : {0, 1}) {
            HostSocket s(demo.lan, FamilyPort(family));
            s.AllowBroadcast();
            s.Send(BuildIpSetup(family, ParseDottedIPv4("192.168.10.40"), 0x090A), InetAddr(d),
                   FamilyPort(family));
        }
    }
    // The clock has not been moved since the sends, so the gateway must take over the address as
    // the telegram is delivered.
    EXPECT_EQ(outside->Ip(), ParseDottedIPv4("192.168.10.40"));
    auto icons = Icons(demo.Refresh(false, ""));
    // Must come before the lookup below, which would itself create the entry.
    EXPECT_EQ(icons.count("Jesmo outside"), 1u);
    EXPECT_EQ(icons["Jesmo outside"], RowIcon::NoPassword);
}

// Looks only at the demo's configuration and runs no simulation. Further types may be added
// freely, as only the listed ones are required.
TEST(DemoLan, CoversTheCatalogueTypesTheDemoPromises) {
    std::set<uint32_t> types;
    for (const auto& g : DemoLan().gateways) types.insert(g.gateway.typeCode);
    for (uint32_t t :
         {0x00000001u, 0x00020001u, 0x00010001u, 0x00030001u, 0x00030002u, 0x01100100u}) {
        EXPECT_EQ(types.count(t), 1u) << std::hex << t;
    }
}

}  // namespace
}  // namespace lanvero::sim
