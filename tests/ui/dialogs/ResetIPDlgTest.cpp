// Dialog 152: the IP-SETUP telegrams of both families to every adapter
// broadcast address, the input messages and the pause before the refresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DialogsFixture.h"
#include "protocol/AddressText.h"
#include "ui/dialogs/CResetIPDlg.h"

namespace lanvero::test {
namespace {

constexpr uint16_t kPort0 = 30718;
constexpr uint16_t kPort1 = 15556;

std::vector<uint8_t> Family0(uint8_t mac5, uint8_t mac6, std::vector<uint8_t> address) {
    std::vector<uint8_t> t = {0x00, 0x00, 0x00, 0xFC, 'I',  'P',  '-',  'S',
                              'E',  'T',  'U',  'P',  0x00, 0x00, mac5, mac6};
    t.insert(t.end(), address.begin(), address.end());
    return t;
}
std::vector<uint8_t> Family1(uint8_t mac5, uint8_t mac6, std::vector<uint8_t> address) {
    std::vector<uint8_t> t = {0x00, 0x01, 0x00, 0xCD, mac5, mac6};
    t.insert(t.end(), address.begin(), address.end());
    return t;
}

class ResetIPDlgTest : public DialogsTest {
protected:
    struct Fields {
        std::string mac5, mac6, address;
    };
    static void Fill(DialogCore& d, const Fields& f) {
        d.Model().SetText(idc::kMacByte5, f.mac5);
        d.Model().SetText(idc::kMacByte6, f.mac6);
        d.Model().SetText(idc::kNewAddress, f.address);
    }
    // Fills the fields, presses OK; the dialog's result as the button sees it.
    bool RunWith(const Fields& f) {
        Script([&](DialogCore& d) {
            Fill(d, f);
            d.Notify(kIdOk, Notification::Ok);
        });
        return RunResetIpDialog(window.AdapterBroadcasts());
    }
};

TEST_F(ResetIPDlgTest, SendsBothFamiliesToEveryAdapterThenWaitsFiveSeconds) {
    ASSERT_EQ(window.AdapterBroadcasts(),
              (std::vector<std::string>{"192.168.1.255", "10.255.255.255"}));
    std::vector<int> waitDepthAtSleeps;
    clock.AddSleepListener([&] { waitDepthAtSleeps.push_back(ui.waitDepth); });

    ASSERT_TRUE(RunWith({"44", "55", "192.168.1.20"}));

    const std::vector<uint8_t> address = {0xC0, 0xA8, 0x01, 0x14};
    struct Sent {
        int64_t at;
        std::string destination;
        uint16_t port;
        std::vector<uint8_t> bytes;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    for (const auto& d : lan.HostLog()) {
        EXPECT_EQ(d.srcPort, d.dstPort);
        sent.push_back({d.atMs, FormatDotted(d.dstAddress), d.dstPort, d.bytes});
    }
    const std::vector<Sent> expected = {
        {0, "192.168.1.255", kPort0, Family0(0x44, 0x55, address)},
        {250, "192.168.1.255", kPort1, Family1(0x44, 0x55, address)},
        {300, "10.255.255.255", kPort0, Family0(0x44, 0x55, address)},
        {550, "10.255.255.255", kPort1, Family1(0x44, 0x55, address)},
    };
    EXPECT_TRUE(sent == expected);
    EXPECT_EQ(clock.NowMs(), 600 + CResetIPDlg::kSettleMs);
    EXPECT_FALSE(lan.IsPortOpen(kPort0));
    EXPECT_FALSE(lan.IsPortOpen(kPort1));

    // The wait cursor covers every pause and is gone once the dialog has closed.
    EXPECT_EQ(waitDepthAtSleeps, std::vector<int>(5, 1));
    EXPECT_EQ(ui.waitBegun, 1);
    EXPECT_EQ(ui.waitDepth, 0);
    EXPECT_TRUE(ui.messages.empty());
}

struct ConversionCase {
    const char* name;
    const char* mac5;
    const char* mac6;
    const char* address;
    uint8_t byte5, byte6;
    std::vector<uint8_t> sentAddress;
};

class ResetConversion : public ResetIPDlgTest,
                        public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ResetConversion, FieldsAreConvertedNotRefused) {
    const ConversionCase& c = GetParam();
    ASSERT_TRUE(RunWith({c.mac5, c.mac6, c.address}));
    ASSERT_EQ(lan.HostLog().size(), 4u);
    EXPECT_EQ(lan.HostLog()[0].bytes, Family0(c.byte5, c.byte6, c.sentAddress));
    EXPECT_EQ(lan.HostLog()[1].bytes, Family1(c.byte5, c.byte6, c.sentAddress));
    EXPECT_TRUE(ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ResetConversion,
    ::testing::Values(
        ConversionCase{"three_digits_keep_the_low_byte",
                       "1FF",
                       "55",
                       "192.168.1.20",
                       0xFF,
                       0x55,
                       {0xC0, 0xA8, 0x01, 0x14}},
        ConversionCase{"letters_beyond_f_give_0",
                       "44",
                       "xyz",
                       "192.168.1.20",
                       0x44,
                       0x00,
                       {0xC0, 0xA8, 0x01, 0x14}},
        ConversionCase{"blanks_prefix_and_sign",
                       " 0x1a",
                       "-1",
                       "10.0.0.7",
                       0x1A,
                       0xFF,
                       {0x0A, 0x00, 0x00, 0x07}},
        ConversionCase{
            "blanks_only_give_0", "  ", " ", "192.168.1.20", 0x00, 0x00, {0xC0, 0xA8, 0x01, 0x14}},
        ConversionCase{"address_of_letters_asks_for_dhcp",
                       "44",
                       "55",
                       "neu",
                       0x44,
                       0x55,
                       {0x00, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissingCase {
    const char* name;
    const char* mac5;
    const char* mac6;
    const char* address;
    int message;
};

class ResetMissing : public ResetIPDlgTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ResetMissing, EmptyFieldShowsItsMessageSendsNothingAndStaysOpen) {
    const MissingCase& c = GetParam();
    Script([&](DialogCore& d) {
        Fill(d, {c.mac5, c.mac6, c.address});
        d.Notify(kIdOk, Notification::Ok);
        ASSERT_FALSE(d.Ended());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, LoadString(c.message, Language::German));
        EXPECT_FALSE(ui.messages[0].informationIcon);
        EXPECT_TRUE(lan.HostLog().empty());
        EXPECT_EQ(clock.NowMs(), 0);
        EXPECT_EQ(ui.waitBegun, 0);

        // Corrected, the next OK sends as usual.
        Fill(d, {"44", "55", "192.168.1.20"});
        d.Notify(kIdOk, Notification::Ok);
    });
    EXPECT_TRUE(RunResetIpDialog(window.AdapterBroadcasts()));
    EXPECT_EQ(lan.HostLog().size(), 4u);
    EXPECT_EQ(ui.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ResetMissing,
    ::testing::Values(MissingCase{"first_mac_field", "", "55", "192.168.1.20", 212},
                      MissingCase{"second_mac_field", "44", "", "192.168.1.20", 212},
                      MissingCase{"address", "44", "55", "", 213},
                      MissingCase{"all_three_reports_the_mac_first", "", "", "", 212}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResetIPDlgTest, CancelSendsNothingAndTheNextOpeningIsEmpty) {
    Script([](DialogCore& d) {
        Fill(d, {"44", "55", "192.168.1.20"});
        d.Notify(kIdCancel, Notification::Cancel);
    });
    EXPECT_FALSE(RunResetIpDialog(window.AdapterBroadcasts()));
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(clock.NowMs(), 0);

    std::vector<std::string> shown;
    Script([&](DialogCore& d) {
        for (int id : {idc::kMacByte5, idc::kMacByte6, idc::kNewAddress}) {
            shown.push_back(d.Model().Text(id));
        }
    });
    EXPECT_FALSE(RunResetIpDialog(window.AdapterBroadcasts()));
    EXPECT_EQ(shown, std::vector<std::string>(3, ""));
}

}  // namespace
}  // namespace lanvero::test
