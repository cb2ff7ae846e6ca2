// The three dialog buttons of the main window: what each dialog's OK leads to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "protocol/AddressText.h"
#include "resources/Dialog140.h"
#include "resources/Dialog149.h"
#include "resources/Dialog152.h"
#include "sim/LanDescription.h"
#include "ui/dialogs/ModalRunner.h"

namespace lanvero::test {
namespace {

// Opens the window on a LAN with two adapters in different subnets, so that a test can tell one
// search from one per adapter. Each test installs a modal runner that plays the user: it fills in
// the dialog's model and notifies OK or Cancel.
class AuxiliaryDialogsTest : public MainWindowTest {
protected:
    AuxiliaryDialogsTest() {
        sim::LanDescription d;
        d.adapters.push_back({ParseDottedIPv4("192.168.1.1"), 0xFFFFFF00u, 0});
        d.adapters.push_back({ParseDottedIPv4("10.0.0.1"), 0xFF000000u, 1});
        lan.Build(d);
        Open(0);
        PumpMessages();  // the first refresh posted by the set-up
        // Cleared only after the pump. The first refresh would otherwise leave its searches in the
        // log and break the tests that expect it empty.
        lan.ClearLogs();
    }
    // The runner is set through a free function and would stay in place for later tests, so it is
    // reset here.
    ~AuxiliaryDialogsTest() override { SetModalRunner(nullptr); }

    // Destinations of the family-0 search requests the host sent.
    std::vector<std::string> SearchDestinations() const {
        std::vector<std::string> out;
        for (const auto& d : lan.HostLog()) {
            // Matches the whole four-byte datagram. Longer ones, or those with another last byte
            // such as the 0xFC of the address setup, are left out.
            if (d.bytes == std::vector<uint8_t>{0x00, 0x00, 0x00, 0xF6})
                out.push_back(FormatDotted(d.dstAddress));
        }
        return out;
    }
};

TEST_F(AuxiliaryDialogsTest, BroadcastOkSearchesAtOnceWithTheNewSetting) {
    // Must be installed before the click, because the dialog runs while the button's notification
    // is being handled.
    SetModalRunner([](DialogCore& d) {
        d.Model().SetText(idc::kBroadcastAddress, "192.168.1.255");
        d.Notify(kIdOk, Notification::Ok);
    });
    window->Dialog().Notify(idc::kBroadcast, Notification::Clicked);
    EXPECT_EQ(window->BroadcastSetting(), "192.168.1.255");
    // One destination although there are two adapters: a specific setting replaces the search per
    // adapter that the reset test sees.
    EXPECT_EQ(SearchDestinations(), std::vector<std::string>{"192.168.1.255"});
}

TEST_F(AuxiliaryDialogsTest, BroadcastCancelChangesNothingAndDoesNotSearch) {
    SetModalRunner([](DialogCore& d) {
        d.Model().SetText(idc::kBroadcastAddress, "192.168.1.255");
        d.Notify(kIdCancel, Notification::Cancel);
    });
    window->Dialog().Notify(idc::kBroadcast, Notification::Clicked);
    // The runner did type a new address, so the unchanged value shows that Cancel drops the edit.
    EXPECT_EQ(window->BroadcastSetting(), "255.255.255.255");
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(AuxiliaryDialogsTest, PasswordOkSetsTheStatusTextWithoutARefresh) {
    // Pins the text before the dialog, so that Str(197) afterwards is a real change.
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
        d.Model().SetText(idc::kMacByte5, "44");
        d.Model().SetText(idc::kMacByte6, "55");
        d.Model().SetText(idc::kNewAddress, "192.168.1.20");
        d.Notify(kIdOk, Notification::Ok);
    });
    window->Dialog().Notify(idc::kResetIp, Notification::Clicked);

    std::vector<std::string> ipSetup;
    for (const auto& d : lan.HostLog()) {
        // The size check comes first to keep bytes[3] in range. A datagram counts with 0xFC there
        // at any length from four, or with 0xCD if it is exactly ten bytes long. Searches carry
        // 0xF6 there and drop out.
        if (d.bytes.size() >= 4 &&
            (d.bytes[3] == 0xFC || (d.bytes.size() == 10 && d.bytes[3] == 0xCD))) {
            ipSetup.push_back(FormatDotted(d.dstAddress) + ":" + std::to_string(d.dstPort));
        }
    }
    EXPECT_EQ(ipSetup, (std::vector<std::string>{"192.168.1.255:30718", "192.168.1.255:15556",
                                                 "10.255.255.255:30718", "10.255.255.255:15556"}));
    EXPECT_EQ(SearchDestinations(), (std::vector<std::string>{"192.168.1.255", "10.255.255.255"}));
}

}  // namespace
}  // namespace lanvero::test
