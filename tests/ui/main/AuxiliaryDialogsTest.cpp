// The three dialog buttons of the main window: what each dialog's OK leads to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/dialog/UiServices.h"
#include "protocol/AddressText.h"
#include "resources/Dialog140.h"
#include "resources/Dialog149.h"
#include "resources/Dialog152.h"
#include "sim/LanDescription.h"
#include "ui/dialogs/ModalRunner.h"

namespace lanvero::test {
namespace {

// Two adapters and no gateways. Each test installs a modal runner that fills in the dialog and
// notifies OK or Cancel, clicks the main window's button, then reads the window's state and the
// datagrams in the host log.
class AuxiliaryDialogsTest : public MainWindowTest {
protected:
    AuxiliaryDialogsTest() {
        sim::LanDescription d;
        d.adapters.push_back({ParseDottedIPv4("192.168.1.1"), 0xFFFFFF00u, 0});
        d.adapters.push_back({ParseDottedIPv4("10.0.0.1"), 0xFF000000u, 1});
        lan.Build(d);
        Open(0);
        PumpMessages();  // the first refresh posted by the set-up
        // Must come after the pump: the searches of the first refresh would otherwise count in
        // tests that expect an empty log or an exact list.
        lan.ClearLogs();
    }
    // The runner is set program-wide, not per window, so it is taken out again before the next
    // test.
    ~AuxiliaryDialogsTest() override { SetModalRunner(nullptr); }

    // Destinations of the family-0 search requests the host sent.
    std::vector<std::string> SearchDestinations() const {
        std::vector<std::string> out;
        for (const auto& d : lan.HostLog()) {
            // The whole datagram is compared, so a longer one that begins with these four bytes
            // does not count. Log order and repeats are kept.
            if (d.bytes == std::vector<uint8_t>{0x00, 0x00, 0x00, 0xF6})
                out.push_back(FormatDotted(d.dstAddress));
        }
        return out;
    }
};

TEST_F(AuxiliaryDialogsTest, BroadcastOkSearchesAtOnceWithTheNewSetting) {
    // Has to be in place before the click below: the runner takes the part of the user and ends
    // the dialog from inside that notification.
    SetModalRunner([](DialogCore& d) {
        d.Model().SetText(idc::kBroadcastAddress, "192.168.1.255");
        d.Notify(kIdOk, Notification::Ok);
    });
    window->Dialog().Notify(idc::kBroadcast, Notification::Clicked);
    EXPECT_EQ(window->BroadcastSetting(), "192.168.1.255");
    // One entry despite two adapters: a specific address is searched once. With the setting left
    // alone, the reset test below sees one search per adapter.
    EXPECT_EQ(SearchDestinations(), std::vector<std::string>{"192.168.1.255"});
}

TEST_F(AuxiliaryDialogsTest, BroadcastCancelChangesNothingAndDoesNotSearch) {
    SetModalRunner([](DialogCore& d) {
        // The address is typed before Cancel, so the test shows that an edited field is dropped,
        // not merely that an untouched one stays.
        d.Model().SetText(idc::kBroadcastAddress, "192.168.1.255");
        d.Notify(kIdCancel, Notification::Cancel);
    });
    window->Dialog().Notify(idc::kBroadcast, Notification::Clicked);
    EXPECT_EQ(window->BroadcastSetting(), "255.255.255.255");
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(AuxiliaryDialogsTest, PasswordOkSetsTheStatusTextWithoutARefresh) {
    // Pins the text before the dialog, so that text 197 further down is known to come from its OK.
    ASSERT_EQ(M().Text(idc::kPasswordStatus), Str(196));
    SetModalRunner([](DialogCore& d) {
        d.Model().SetChecked(idc::kUsePassword, true);
        d.Model().SetText(idc::kPasswordEdit, "secret");
        d.Notify(kIdOk, Notification::Ok);
    });
    window->Dialog().Notify(idc::kPassword, Notification::Clicked);
    EXPECT_EQ(window->PasswordProtection(), 1);
    EXPECT_EQ(window->ConfigPassword(), "secret");
    EXPECT_EQ(M().Text(idc::kPasswordStatus), Str(197));
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(AuxiliaryDialogsTest, ResetIpOkSendsToEveryAdapterThenSearches) {
    SetModalRunner([](DialogCore& d) {
        // Only the last two MAC bytes are entered. No gateway is on this LAN, so the tail 44-55
        // matches none and the reset goes out all the same.
        d.Model().SetText(idc::kMacByte5, "44");
        d.Model().SetText(idc::kMacByte6, "55");
        d.Model().SetText(idc::kNewAddress, "192.168.1.20");
        d.Notify(kIdOk, Notification::Ok);
    });
    window->Dialog().Notify(idc::kResetIp, Notification::Clicked);

    std::vector<std::string> ipSetup;
    for (const auto& d : lan.HostLog()) {
        // The size is tested first because byte 3 is read next. 0xFC counts at any length, 0xCD
        // only in a datagram of exactly ten bytes; a search request has 0xF6 there and is passed
        // over.
        if (d.bytes.size() >= 4 &&
            (d.bytes[3] == 0xFC || (d.bytes.size() == 10 && d.bytes[3] == 0xCD))) {
            ipSetup.push_back(FormatDotted(d.dstAddress) + ":" + std::to_string(d.dstPort));
        }
    }
    // Order matters here: adapters as they were described, and for each one port 30718 before
    // 15556. The second adapter gets its pair although the new address lies in the first one's
    // network.
    EXPECT_EQ(ipSetup, (std::vector<std::string>{"192.168.1.255:30718", "192.168.1.255:15556",
                                                 "10.255.255.255:30718", "10.255.255.255:15556"}));
    EXPECT_EQ(SearchDestinations(), (std::vector<std::string>{"192.168.1.255", "10.255.255.255"}));
}

// The reset names its gateway by the MAC tail alone, in both families: it is
// checked on the list before anything is sent. A refusal is one message box in
// the edition's title; the dialog stays open and nothing goes out.
class ResetGuardTest : public MainWindowTest {
protected:
    ResetGuardTest() {
        SetUiServices(&ui);
        sim::LanDescription d;
        d.adapters.push_back({ParseDottedIPv4("192.168.1.1"), 0xFFFFFF00u, 0});
        // One gateway per family. The MAC byte is hexadecimal and the address decimal, but both
        // read alike: 0x20 appears as 01-20 and goes with 192.168.1.20.
        for (uint8_t sixth : {uint8_t{0x20}, uint8_t{0x21}}) {
            sim::GatewayDescription g;
            g.gateway.family = sixth == 0x20 ? 0 : 1;
            g.gateway.typeCode = 0x00000001;
            g.gateway.mac = {0x02, 0x4C, 0x56, 0x00, 0x01, sixth};
            g.gateway.ip = ParseDottedIPv4(sixth == 0x20 ? "192.168.1.20" : "192.168.1.21");
            g.gateway.mask = 0xFFFFFF00u;
            g.gateway.oemText = std::string(OemIdentificationText());
            d.gateways.push_back(g);
        }
        lan.Build(d);
        Open(0);
        PumpMessages();
        lan.ClearLogs();
    }
    // Runs before the member ui is destroyed, so the service pointer never outlives its object,
    // not even while the base class is torn down. The last runner also refers to locals of the
    // finished test.
    ~ResetGuardTest() override {
        SetModalRunner(nullptr);
        SetUiServices(nullptr);
    }
    RecordingUiServices ui;
};

TEST_F(ResetGuardTest, AnAddressTheGuardRefusesIsNotSentAndTheDialogStaysOpen) {
    // The refusals are compared word for word, so the language is fixed first and set back at the
    // end.
    SetUiLanguage(Language::English);
    struct Case {
        const char* tail;
        const char* address;
        const char* said;  // empty: sent
    };
    // Byte 5 is always 01, so tail 44 means 01-44, which no listed gateway has, and the message
    // can only name the tail. Tail 21 finds the family-1 gateway, and the message gives its full
    // MAC and address.
    const Case cases[] = {
        {"44", "192.168.1.1",
         "gateway with the MAC tail 01-44: 192.168.1.1 is an address of "
         "this computer"},
        {"44", "192.168.1.21",
         "gateway with the MAC tail 01-44: 192.168.1.21 is the address of 02-4C-56-00-01-21 "
         "(192.168.1.21)"},
        {"44", "127.0.0.1", "gateway with the MAC tail 01-44: 127.0.0.1 is a loopback address"},
        {"44", "192.168.1.0",
         "gateway with the MAC tail 01-44: 192.168.1.0 is the network address of 192.168.1.0/24"},
        // The listed gateway with the tail is the one meant: its own address is free to it.
        {"21", "192.168.1.20",
         "02-4C-56-00-01-21 (192.168.1.21): 192.168.1.20 is the address of 02-4C-56-00-01-20 "
         "(192.168.1.20)"},
        {"44", "192.168.1.60", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Messages and log pile up over the loop; without clearing, the second refusal would find
        // two messages instead of one.
        ui.messages.clear();
        lan.ClearLogs();
        bool open = false;
        SetModalRunner([&](DialogCore& d) {
            d.Model().SetText(idc::kMacByte5, "01");
            d.Model().SetText(idc::kMacByte6, c.tail);
            d.Model().SetText(idc::kNewAddress, c.address);
            d.Notify(kIdOk, Notification::Ok);
            // Read between OK and Cancel: after Cancel a refused dialog would look the same as an
            // accepted one. The Cancel is only there to close a dialog that OK left open.
            open = !d.Ended();
            if (open) d.Notify(kIdCancel, Notification::Cancel);
        });
        window->Dialog().Notify(idc::kResetIp, Notification::Clicked);
        // An empty string starts with its terminating zero, so the last case takes the else
        // branch.
        if (*c.said) {
            EXPECT_TRUE(open);
            // Asserted, not just expected, because element 0 is read next.
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].caption, "Tavrix IP-Gateway Admin");
            EXPECT_EQ(ui.messages[0].text, std::string(c.said) + "\n\nNothing was sent.");
            EXPECT_TRUE(lan.HostLog().empty());
        } else {
            EXPECT_FALSE(open);
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_FALSE(lan.HostLog().empty());
        }
    }
    SetUiLanguage(Language::German);
}

}  // namespace
}  // namespace lanvero::test
