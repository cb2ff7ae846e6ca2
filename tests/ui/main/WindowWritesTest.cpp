// What Set configuration in the window writes beyond the list's choices: a baud
// rate the list does not offer is kept, and an address that two gateways answer
// at is written only after the user said so.
#include <gtest/gtest.h>

#include <string>

#include "MainWindowFixture.h"
#include "platform/dialog/UiServices.h"
#include "protocol/AddressText.h"
#include "sim/LanDescription.h"

namespace lanvero::test {
namespace {

sim::GatewayDescription Gateway(uint8_t sixth, const char* ip) {
    sim::GatewayDescription d;
    sim::GatewaySettings& g = d.gateway;
    g.family = 0;
    g.typeCode = 0x00000001;
    g.mac = {0x02, 0x4C, 0x56, 0x00, 0x01, sixth};
    g.ip = ParseDottedIPv4(ip);
    g.mask = 0xFFFFFF00u;
    g.defaultGateway = ParseDottedIPv4("192.168.1.1");
    g.firmwareMajor = 2;
    g.firmwareMinor = 1;
    g.oemText = std::string(OemIdentificationText());
    g.latencyMs = 2;
    g.config.port = 10001;
    return d;
}

class WindowWritesTest : public MainWindowTest {
protected:
    WindowWritesTest() { SetUiServices(&ui); }
    ~WindowWritesTest() override { SetUiServices(nullptr); }

    void Start(const sim::LanDescription& description) {
        lan.Build(description);
        Open(0);
        PumpMessages();
        ASSERT_EQ(window->Table().RowCount(), static_cast<int>(description.gateways.size()));
        lan.ClearLogs();
    }
    int RowOf(const char* mac) const { return window->Table().FindFirstByMac(mac); }
    bool ConfigWriteSent() const {
        for (const auto& d : lan.HostLog()) {
            if (sim::Classify(d.bytes.data(), d.bytes.size(), 0) == sim::Telegram::ConfigWrite)
                return true;
        }
        return false;
    }

    RecordingUiServices ui;
};

sim::LanDescription OneLan(sim::GatewayDescription gateway) {
    sim::LanDescription lan;
    lan.adapters.push_back({ParseDottedIPv4("192.168.1.1"), 0xFFFFFF00u, 0});
    lan.gateways.push_back(std::move(gateway));
    return lan;
}

TEST_F(WindowWritesTest, ABaudRateOutsideTheListIsWrittenBackUnlessAnotherIsChosen) {
    sim::GatewayDescription odd = Gateway(0x20, "192.168.1.20");
    odd.gateway.config.baud = 14400;
    Start(OneLan(odd));
    Select(RowOf("024C56000120"));
    ASSERT_EQ(M().CurText(idc::kBaud), "14400");

    M().SetText(idc::kPort, "4321");
    window->OnOK();
    ASSERT_TRUE(ConfigWriteSent());
    EXPECT_EQ(lan.Gateway(0).Config().port, 4321);
    EXPECT_EQ(lan.Gateway(0).Config().baud, 14400);

    // Listed again with its own rate; a rate chosen from the list replaces it.
    Select(RowOf("024C56000120"));
    ASSERT_EQ(M().CurText(idc::kBaud), "14400");
    M().SetSelection(idc::kBaud, M().FindExact(idc::kBaud, "38400"));
    window->OnOK();
    EXPECT_EQ(lan.Gateway(0).Config().baud, 38400);
    Select(RowOf("024C56000120"));
    EXPECT_EQ(M().EntryCount(idc::kBaud), 13);
}

struct SharedCase {
    Language language;
    bool yes;
};

class SharedAddressTest : public WindowWritesTest,
                          public ::testing::WithParamInterface<SharedCase> {};

// Two gateways with their own MAC addresses answer at one address: the writes to
// it could land on either, so the window asks; No (the default) sends nothing.
TEST_P(SharedAddressTest, SetConfigurationAsksBeforeWritingToASharedAddress) {
    SetUiLanguage(GetParam().language);
    sim::LanDescription description = OneLan(Gateway(0x20, "192.168.1.20"));
    description.gateways.push_back(Gateway(0x21, "192.168.1.20"));
    description.gateways.push_back(Gateway(0x22, "192.168.1.22"));
    Start(description);
    ui.answer = GetParam().yes;

    Select(RowOf("024C56000120"));
    M().SetText(idc::kPort, "4321");
    window->OnOK();

    ASSERT_EQ(ui.messages.size(), 1u);
    const RecordingUiServices::Message& asked = ui.messages[0];
    EXPECT_TRUE(asked.question);
    EXPECT_EQ(asked.caption, "Tavrix IP-Gateway Admin");
    const std::string expected =
        GetParam().language == Language::German
            ? "Unter der Adresse 192.168.1.20 melden sich mehrere Gateways: 02-4C-56-00-01-20 und "
              "02-4C-56-00-01-21. \"Konfiguration setzen\" schreibt an diese Adresse, die "
              "Einstellungen können also auch 02-4C-56-00-01-21 erreichen.\n\nTrotzdem an "
              "02-4C-56-00-01-20 senden?"
            : "More than one gateway answers at the address 192.168.1.20: 02-4C-56-00-01-20 and "
              "02-4C-56-00-01-21. \"Set configuration\" writes to this address, so the settings "
              "may reach 02-4C-56-00-01-21 as well.\n\nSend to 02-4C-56-00-01-20 anyway?";
    EXPECT_EQ(asked.text, expected);
    EXPECT_EQ(ConfigWriteSent(), GetParam().yes);
    if (!GetParam().yes) {
        EXPECT_TRUE(lan.HostLog().empty());
        EXPECT_EQ(M().Text(idc::kPort), "4321");  // what was typed stays for another try
    }

    // A gateway alone at its address is written without a question.
    ui.messages.clear();
    lan.ClearLogs();
    Select(RowOf("024C56000122"));
    window->OnOK();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ConfigWriteSent());
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, SharedAddressTest,
    ::testing::Values(SharedCase{Language::German, false}, SharedCase{Language::German, true},
                      SharedCase{Language::English, false}, SharedCase{Language::English, true}),
    [](const auto& info) {
        return std::string(info.param.language == Language::German ? "de" : "en") +
               (info.param.yes ? "_yes" : "_no");
    });

}  // namespace
}  // namespace lanvero::test

namespace lanvero::test {
namespace {

// An address the guard refuses: typed into the form of one gateway, Set
// configuration shows one message box naming why (the gateway that holds the
// address), in the edition's title and the chosen language, and sends nothing at
// all; the other gateway keeps its settings.
struct RefusedCase {
    const char* what;
    const char* ip;
    const char* english;  // the line before "Nothing was sent."
};
TEST_F(WindowWritesTest, SetConfigurationRefusesAnAddressTheGuardRefusesAndSendsNothing) {
    sim::LanDescription description = OneLan(Gateway(0x20, "192.168.1.20"));
    description.gateways.push_back(Gateway(0x21, "192.168.1.21"));
    Start(description);
    const std::string brisa = "02-4C-56-00-01-21 (192.168.1.21): ";
    const RefusedCase cases[] = {
        {"another gateway's address", "192.168.1.20",
         "192.168.1.20 is the address of 02-4C-56-00-01-20 (192.168.1.20)"},
        {"this computer's address", "192.168.1.1", "192.168.1.1 is an address of this computer"},
        {"multicast", "224.0.0.1", "224.0.0.1 is a multicast address"},
        {"the subnet's broadcast", "192.168.1.255",
         "192.168.1.255 is the broadcast address of 192.168.1.0/24"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (Language language : {Language::English, Language::German}) {
            SetUiLanguage(language);
            ui.messages.clear();
            lan.ClearLogs();
            Select(RowOf("024C56000121"));
            M().SetText(idc::kIp, c.ip);
            M().SetText(idc::kPort, "4001");
            window->OnOK();
            ASSERT_EQ(ui.messages.size(), 1u);
            const RecordingUiServices::Message& shown = ui.messages[0];
            EXPECT_FALSE(shown.question);
            EXPECT_EQ(shown.icon, MessageIcon::Warning);
            EXPECT_EQ(shown.caption, "Tavrix IP-Gateway Admin");
            if (language == Language::English) {
                EXPECT_EQ(shown.text, brisa + c.english + "\n\nNothing was sent.");
            } else {
                EXPECT_TRUE(shown.text.starts_with(brisa)) << shown.text;
                EXPECT_TRUE(shown.text.ends_with("\n\nNichts wurde gesendet.")) << shown.text;
            }
            EXPECT_TRUE(lan.HostLog().empty());
        }
    }
    SetUiLanguage(Language::German);
    EXPECT_EQ(lan.Gateway(0).Config().port, 10001);
    EXPECT_EQ(lan.Gateway(1).Config().port, 10001);
    EXPECT_EQ(lan.Gateway(1).Ip(), ParseDottedIPv4("192.168.1.21"));

    // A free address goes out as ever: the IP-SETUP, then the configuration write.
    ui.messages.clear();
    Select(RowOf("024C56000121"));
    M().SetText(idc::kIp, "192.168.1.40");
    window->OnOK();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ConfigWriteSent());
    EXPECT_EQ(lan.Gateway(1).Ip(), ParseDottedIPv4("192.168.1.40"));
}

}  // namespace
}  // namespace lanvero::test
