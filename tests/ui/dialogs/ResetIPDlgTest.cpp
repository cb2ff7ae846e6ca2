// Dialog 152: the IP-SETUP telegrams of both families to every adapter
// broadcast address, the input messages, the refusal of values that do not read
// as two hexadecimal digits or four fields of 0 to 255, and the pause before the
// refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "DialogsFixture.h"
#include "core/FormChecks.h"
#include "protocol/AddressText.h"
#include "ui/dialogs/CResetIPDlg.h"

namespace lanvero::test {
namespace {

// Checks the telegrams that the dialog sends, byte for byte, against the simulated LAN's log.
// Family0 and Family1 build the expected bytes, and the fixture's helpers fill the three fields,
// press OK and run the dialog on the window's adapter broadcast addresses. Time comes from the
// virtual clock, which starts at 0, so send times can be compared exactly and the pauses cost no
// real time. Input that is refused must leave log and clock untouched and the dialog open for a
// corrected OK.
constexpr uint16_t kPort0 = 30718;
constexpr uint16_t kPort1 = 15556;

// The telegram: `head`, then `address`.
std::vector<uint8_t> Telegram(std::initializer_list<uint8_t> head,
                              const std::vector<uint8_t>& address) {
    std::vector<uint8_t> t(head.size() + address.size());
    std::copy(address.begin(), address.end(), std::copy(head.begin(), head.end(), t.begin()));
    return t;
}
std::vector<uint8_t> Family0(uint8_t mac5, uint8_t mac6, std::vector<uint8_t> address) {
    return Telegram(
        {0x00, 0x00, 0x00, 0xFC, 'I', 'P', '-', 'S', 'E', 'T', 'U', 'P', 0x00, 0x00, mac5, mac6},
        address);
}
std::vector<uint8_t> Family1(uint8_t mac5, uint8_t mac6, std::vector<uint8_t> address) {
    return Telegram({0x00, 0x01, 0x00, 0xCD, mac5, mac6}, address);
}

class ResetIPDlgTest : public DialogsTest {
protected:
    // The texts as typed, not yet parsed, so that cases can hold blanks, signs and other malformed
    // input.
    struct Fields {
        std::string mac5, mac6, address;
    };
    // Static, so that scripts which capture nothing can call it too.
    static void Fill(DialogCore& d, const Fields& f) {
        d.Model().SetText(idc::kMacByte5, f.mac5);
        d.Model().SetText(idc::kMacByte6, f.mac6);
        d.Model().SetText(idc::kNewAddress, f.address);
    }
    // Fills the fields, presses OK; the dialog's result as the button sees it.
    bool RunWith(const Fields& f) {
        // The script refers to f without copying it. That holds because the dialog runs to its end
        // inside this function.
        Script([&](DialogCore& d) {
            Fill(d, f);
            d.Notify(kIdOk, Notification::Ok);
        });
        return RunResetIpDialog(window.AdapterBroadcasts());
    }
    // Fills the fields and presses OK: one message, checked by `check`, the dialog
    // open and nothing sent or waited for. Corrected, the next OK sends as usual.
    void ExpectRefusedThenSent(const Fields& f, const std::function<void(DialogCore&)>& check) {
        Script([&](DialogCore& d) {
            Fill(d, f);
            d.Notify(kIdOk, Notification::Ok);
            // A failing ASSERT inside the script leaves only the script. The dialog then ends
            // without the second OK, and the checks after the run fail as well.
            ASSERT_FALSE(d.Ended());
            ASSERT_EQ(ui.messages.size(), 1u);
            // Runs while the refused values are still in the fields and before the second OK, so
            // it sees the message and the focus request of the refusal alone.
            check(d);
            EXPECT_TRUE(lan.HostLog().empty());
            EXPECT_EQ(clock.NowMs(), 0);
            EXPECT_EQ(ui.waitBegun, 0);

            Fill(d, {"44", "55", "192.168.1.20"});
            d.Notify(kIdOk, Notification::Ok);
        });
        EXPECT_TRUE(RunResetIpDialog(window.AdapterBroadcasts()));
        // Two adapters times two families give four telegrams. They come from the corrected OK
        // only, as the log was empty before it.
        EXPECT_EQ(lan.HostLog().size(), 4u);
        // Still the one message from the refusal: the corrected OK goes through without another.
        EXPECT_EQ(ui.messages.size(), 1u);
    }
};

TEST_F(ResetIPDlgTest, SendsBothFamiliesToEveryAdapterThenWaitsFiveSeconds) {
    // The order matters as well, since the telegrams are expected adapter by adapter in this
    // order.
    ASSERT_EQ(window.AdapterBroadcasts(),
              (std::vector<std::string>{"192.168.1.255", "10.255.255.255"}));
    std::vector<int> waitDepthAtSleeps;
    // Notes the wait cursor's depth at each pause on the virtual clock, which makes visible what
    // is shown during the pauses and not just before and after them.
    clock.AddSleepListener([&] { waitDepthAtSleeps.push_back(ui.waitDepth); });

    ASSERT_TRUE(RunWith({"44", "55", "192.168.1.20"}));

    const std::vector<uint8_t> address = {0xC0, 0xA8, 0x01, 0x14};
    struct Sent {
        int64_t at;
        std::string destination;
        uint16_t port;
        std::vector<uint8_t> bytes;
        // The defaulted comparison covers time, destination, port and bytes together, so a right
        // telegram sent at the wrong moment fails too.
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    for (const auto& d : lan.HostLog()) {
        // Each telegram leaves from the same port number that it is sent to.
        EXPECT_EQ(d.srcPort, d.dstPort);
        sent.push_back({d.atMs, FormatDotted(d.dstAddress), d.dstPort, d.bytes});
    }
    // Per adapter the first family is followed by 250 ms and the second by 50 ms, so the second
    // adapter starts at 300 and its second telegram goes out at 550.
    const std::vector<Sent> expected = {
        {0, "192.168.1.255", kPort0, Family0(0x44, 0x55, address)},
        {250, "192.168.1.255", kPort1, Family1(0x44, 0x55, address)},
        {300, "10.255.255.255", kPort0, Family0(0x44, 0x55, address)},
        {550, "10.255.255.255", kPort1, Family1(0x44, 0x55, address)},
    };
    EXPECT_TRUE(sent == expected);
    // The last telegram at 550 plus its 50 ms gives 600; the settling time before the refresh is
    // added on top.
    EXPECT_EQ(clock.NowMs(), 600 + CResetIPDlg::kSettleMs);
    // Both ports must be closed again when the dialog returns, so that they are free for later
    // use.
    EXPECT_FALSE(lan.IsPortOpen(kPort0));
    EXPECT_FALSE(lan.IsPortOpen(kPort1));

    // The wait cursor covers every pause and is gone once the dialog has closed.
    EXPECT_EQ(waitDepthAtSleeps, std::vector<int>(5, 1));
    EXPECT_EQ(ui.waitBegun, 1);
    EXPECT_EQ(ui.waitDepth, 0);
    EXPECT_TRUE(ui.messages.empty());
}

// Pairs the text typed into each field with the bytes it must become in the telegrams, for example
// "1a" with 0x1A.
struct AcceptedCase {
    const char* name;
    const char* mac5;
    const char* mac6;
    const char* address;
    uint8_t byte5, byte6;
    std::vector<uint8_t> sentAddress;
};

class ResetAccepted : public ResetIPDlgTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(ResetAccepted, TwoHexDigitsAndFourFieldsAreSent) {
    const AcceptedCase& c = GetParam();
    ASSERT_TRUE(RunWith({c.mac5, c.mac6, c.address}));
    ASSERT_EQ(lan.HostLog().size(), 4u);
    // Entries 0 and 1 are the two families for the first adapter. Those for the second adapter are
    // covered here by the count of four only.
    EXPECT_EQ(lan.HostLog()[0].bytes, Family0(c.byte5, c.byte6, c.sentAddress));
    EXPECT_EQ(lan.HostLog()[1].bytes, Family1(c.byte5, c.byte6, c.sentAddress));
    EXPECT_TRUE(ui.messages.empty());
}

// Blanks around a value are dropped, and hexadecimal digits count in either case. Address fields
// are decimal even with leading zeros: "020" gives 20, or 0x14, where an octal reading would give
// 16.
INSTANTIATE_TEST_SUITE_P(
    Fields, ResetAccepted,
    ::testing::Values(
        AcceptedCase{
            "lower_case_digits", "1a", "ff", "10.0.0.7", 0x1A, 0xFF, {0x0A, 0x00, 0x00, 0x07}},
        AcceptedCase{"blanks_around_the_values",
                     " 44",
                     "55 ",
                     " 192.168.1.20 ",
                     0x44,
                     0x55,
                     {0xC0, 0xA8, 0x01, 0x14}},
        AcceptedCase{"leading_zeros_in_the_address",
                     "00",
                     "0A",
                     "192.168.001.020",
                     0x00,
                     0x0A,
                     {0xC0, 0xA8, 0x01, 0x14}},
        // 0.0.0.0 asks the gateway to take its address by DHCP.
        AcceptedCase{"zero_address", "44", "55", "0.0.0.0", 0x44, 0x55, {0x00, 0x00, 0x00, 0x00}},
        AcceptedCase{
            "highest_values", "FF", "FF", "255.255.255.255", 0xFF, 0xFF, {0xFF, 0xFF, 0xFF, 0xFF}}),
    [](const auto& info) { return std::string(info.param.name); });

// One wrong input together with the field that must be blamed for it. The field id is used for the
// focus and the string number for the name in the message.
struct RefusedCase {
    const char* name;
    const char* mac5;
    const char* mac6;
    const char* address;
    int field;      // named in the message, then focused
    int fieldName;  // string number of its name
    int message;
    // The message repeats the text untouched: two blanks are quoted as two blanks, not as an empty
    // text.
    const char* typed;  // the text the message quotes
};

class ResetRefused : public ResetIPDlgTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ResetRefused, ValueIsNamedFocusedAndNothingIsSent) {
    const RefusedCase& c = GetParam();
    ExpectRefusedThenSent({c.mac5, c.mac6, c.address}, [&](DialogCore& d) {
        const std::string name = LoadString(c.fieldName, Language::German);
        EXPECT_EQ(ui.messages[0].text, StrWith(c.message, {name, c.typed}));
        // These two searches are not covered by the comparison above: if the string had no place
        // for the name or the value, both sides there would lack it and still be equal.
        EXPECT_NE(ui.messages[0].text.find(name), std::string::npos);
        EXPECT_NE(ui.messages[0].text.find(std::string("\"") + c.typed + "\""), std::string::npos);
        // The focus goes to the field that the message names, so that the user can correct it at
        // once.
        EXPECT_EQ(d.Model().FocusRequest(), c.field);
    });
}

// The first two constants are message numbers, the other three the string numbers of the field
// names. A case combines one of each.
constexpr int kMacByte = formcheck::kBadMacByte;
constexpr int kAddress = formcheck::kBadAddress;
constexpr int kFifth = CResetIPDlg::kStringFifthByte;
constexpr int kSixth = CResetIPDlg::kStringSixthByte;
constexpr int kNew = CResetIPDlg::kStringNewAddress;

INSTANTIATE_TEST_SUITE_P(
    Fields, ResetRefused,
    ::testing::Values(
        // Each of these used to go out for another MAC tail or address.
        RefusedCase{"three_digits", "1FF", "55", "192.168.1.20", idc::kMacByte5, kFifth, kMacByte,
                    "1FF"},
        RefusedCase{"one_digit", "4", "55", "192.168.1.20", idc::kMacByte5, kFifth, kMacByte, "4"},
        RefusedCase{"letters_beyond_f", "44", "ZZ", "192.168.1.20", idc::kMacByte6, kSixth,
                    kMacByte, "ZZ"},
        RefusedCase{"hex_prefix", "0x1a", "55", "192.168.1.20", idc::kMacByte5, kFifth, kMacByte,
                    "0x1a"},
        RefusedCase{"sign", "44", "-1", "192.168.1.20", idc::kMacByte6, kSixth, kMacByte, "-1"},
        RefusedCase{"blanks_only", "  ", "55", "192.168.1.20", idc::kMacByte5, kFifth, kMacByte,
                    "  "},
        RefusedCase{"blank_between_digits", "4 4", "55", "192.168.1.20", idc::kMacByte5, kFifth,
                    kMacByte, "4 4"},
        RefusedCase{"address_of_letters", "44", "55", "neu", idc::kNewAddress, kNew, kAddress,
                    "neu"},
        RefusedCase{"field_above_255", "44", "55", "192.168.10.300", idc::kNewAddress, kNew,
                    kAddress, "192.168.10.300"},
        RefusedCase{"three_fields", "44", "55", "192.168.1", idc::kNewAddress, kNew, kAddress,
                    "192.168.1"},
        RefusedCase{"five_fields", "44", "55", "1.2.3.4.5", idc::kNewAddress, kNew, kAddress,
                    "1.2.3.4.5"},
        RefusedCase{"negative_field", "44", "55", "1.2.3.-2", idc::kNewAddress, kNew, kAddress,
                    "1.2.3.-2"},
        RefusedCase{"blank_inside", "44", "55", "192.168. 1.20", idc::kNewAddress, kNew, kAddress,
                    "192.168. 1.20"},
        RefusedCase{"text_after_the_address", "44", "55", "10.0.0.1 (DHCP)", idc::kNewAddress, kNew,
                    kAddress, "10.0.0.1 (DHCP)"},
        // The first field in tab order is reported, even when a later one is wrong too.
        RefusedCase{"first_wrong_field_first", "G0", "H0", "x", idc::kMacByte5, kFifth, kMacByte,
                    "G0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResetIPDlgTest, RefusalReadsAsAMessageInBothLanguages) {
    for (Language language : {Language::German, Language::English}) {
        // Set before the dialog runs, as its messages follow the current language. The last pass
        // leaves English set; the fixture's constructor returns to German for the next test.
        SetUiLanguage(language);
        ui.messages.clear();
        // Two refusals in one run, first the MAC byte and then the address, show that the dialog
        // stays usable after the first. Cancel then ends it, hence the false result.
        Script([](DialogCore& d) {
            Fill(d, {"44", "ZZ", "192.168.1.20"});
            d.Notify(kIdOk, Notification::Ok);
            Fill(d, {"44", "55", "192.168.10.300"});
            d.Notify(kIdOk, Notification::Ok);
            d.Notify(kIdCancel, Notification::Cancel);
        });
        EXPECT_FALSE(RunResetIpDialog(window.AdapterBroadcasts()));
        ASSERT_EQ(ui.messages.size(), 2u);
        if (language == Language::German) {
            EXPECT_EQ(ui.messages[0].text,
                      "Sechstes Byte der MAC-Adresse: \"ZZ\" ist ungültig. Bitte genau zwei "
                      "Hexadezimalziffern (0-9, A-F) eingeben, wie auf dem Aufkleber auf dem "
                      "Geräte-Gehäuse!");
            EXPECT_EQ(ui.messages[1].text,
                      "Neue IP-Adresse: \"192.168.10.300\" ist keine gültige IP-Adresse. Bitte "
                      "vier Zahlen von 0 bis 255 mit Punkten dazwischen eingeben (z.B. "
                      "192.168.1.100)!");
        } else {
            EXPECT_EQ(ui.messages[0].text,
                      "Sixth byte of the MAC address: \"ZZ\" is not valid. Please enter exactly "
                      "two hexadecimal digits (0-9, A-F), as on the label on the device housing!");
            EXPECT_EQ(ui.messages[1].text,
                      "New IP address: \"192.168.10.300\" is not a valid IP address. Please "
                      "enter four numbers from 0 to 255 separated by dots (e.g. 192.168.1.100)!");
        }
    }
    // Covers both passes of the loop: four refused OKs and not one telegram.
    EXPECT_TRUE(lan.HostLog().empty());
}

// An empty field gets a fixed text without name or quoted value, so a message number is enough
// here. A field holding only blanks belongs to the refused cases above instead.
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
    ExpectRefusedThenSent({c.mac5, c.mac6, c.address}, [&](DialogCore&) {
        EXPECT_EQ(ui.messages[0].text, LoadString(c.message, Language::German));
        EXPECT_FALSE(ui.messages[0].informationIcon);
    });
}

// Either empty MAC field leads to message 212 and an empty address to 213. With the three fields
// empty, 212 alone appears, because the MAC bytes are checked before the address.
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
    // Cancel also skips the settling time, so the clock has not moved.
    EXPECT_EQ(clock.NowMs(), 0);

    std::vector<std::string> shown;
    // This script only reads the fields and sends neither OK nor Cancel; a dialog left that way
    // also counts as not confirmed.
    Script([&](DialogCore& d) {
        for (int id : {idc::kMacByte5, idc::kMacByte6, idc::kNewAddress}) {
            shown.push_back(d.Model().Text(id));
        }
    });
    EXPECT_FALSE(RunResetIpDialog(window.AdapterBroadcasts()));
    // Three empty texts: what was typed before the Cancel is not kept for the next opening.
    EXPECT_EQ(shown, std::vector<std::string>(3, ""));
}

}  // namespace
}  // namespace lanvero::test
