// What the main window shows once it is set up, per edition, and the hooks the
// refresh and the reply wait drive.
#include <gtest/gtest.h>

#include <ostream>

#include "MainWindowFixture.h"
#include "platform/dialog/UiServices.h"

namespace lanvero::test {
namespace {

// One row of the edition table below, holding what the window must show right after set-up.
// selectedMode is the zero-based index into the mode list, so it has to stay below modes.
// oemControls covers both the type list and its check box.
struct EditionCase {
    int edition;
    int modes;
    int selectedMode;
    std::string portHint;  // German
    bool oemControls;
    bool dhcpHint;
};
// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// EditionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EditionCase& c, std::ostream* os) { *os << "edition " << c.edition; }

class EditionSetUpTest : public MainWindowTest,
                         public ::testing::WithParamInterface<EditionCase> {};

TEST_P(EditionSetUpTest, ShowsTheEditionsTitleModesHintsAndControls) {
    const EditionCase& c = GetParam();
    Open(c.edition);

    // Title string ids run in edition order from 173, so edition 5 expects string 178.
    EXPECT_EQ(M().Title(), Str(173 + c.edition));
    // Stops the test on a wrong count, so the loop does not read entries that are not there. Mode
    // names start at string 104: four modes check 104 to 107, a single mode checks 104 alone.
    ASSERT_EQ(M().EntryCount(idc::kMode), c.modes);
    for (int i = 0; i < c.modes; ++i) EXPECT_EQ(M().EntryText(idc::kMode, i), Str(104 + i));
    EXPECT_EQ(M().Selection(idc::kMode), c.selectedMode);
    EXPECT_EQ(M().Text(idc::kPortHint), c.portHint);
    EXPECT_EQ(M().Visible(idc::kOemType), c.oemControls);
    EXPECT_EQ(M().Visible(idc::kOemCheck), c.oemControls);
    EXPECT_FALSE(M().Checked(idc::kOemCheck));
    EXPECT_EQ(M().Visible(idc::kDhcpHint), c.dhcpHint);

    // Every edition: hint 1003 and the progress bar hidden, password status off,
    // the form empty and disabled, the serial group hidden.
    EXPECT_FALSE(M().Visible(idc::kRemoteHint));
    EXPECT_FALSE(M().Visible(idc::kProgress));
    EXPECT_EQ(M().Text(idc::kPasswordStatus), "Passwortschutz nicht aktiv");
    for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kDefaultGateway, idc::kMode,
                   idc::kPort, idc::kRemoteIp, idc::kAllowedMask, idc::kBaud, idc::kFlow}) {
        EXPECT_FALSE(M().Enabled(id)) << id;
    }
    for (int id : {idc::kMac, idc::kIp, idc::kPort, idc::kRemoteIp})
        EXPECT_EQ(M().Text(id), "") << id;
    for (int id : {idc::kSerialLine, idc::kBaud, idc::kBaudLabel, idc::kFlow})
        EXPECT_FALSE(M().Visible(id)) << id;

    // Edition 5 starts on mode index 2 instead of 0, which leaves the description empty and shows
    // the remote address fields in place of the mask fields.
    if (c.edition == 5) {
        EXPECT_EQ(M().Text(idc::kModeDescription), "");
        EXPECT_TRUE(M().Visible(idc::kRemoteLabel));
        EXPECT_TRUE(M().Visible(idc::kRemoteIp));
        for (int id : {idc::kMaskLabel, idc::kAllowedMask, idc::kMaskHint})
            EXPECT_FALSE(M().Visible(id)) << id;
    } else {
        // Descriptions are numbered from 114 by mode index. The rows that get here all select mode
        // 0, so they expect string 114.
        EXPECT_EQ(M().Text(idc::kModeDescription), Str(114 + c.selectedMode));
    }
}

// The edition number becomes the test name suffix, as in Edition5, so each row needs its own
// number; googletest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Editions, EditionSetUpTest,
    ::testing::Values(EditionCase{0, 4, 0, "Standard=10001 / 10002 (Pellwick)", true, true},
                      EditionCase{1, 1, 0, "Standard=10002", false, true},
                      EditionCase{2, 4, 0, "Standard=10001", false, true},
                      EditionCase{3, 4, 0, "Standard=10001", false, true},
                      EditionCase{4, 4, 0, "Standard=10001", false, true},
                      EditionCase{5, 4, 2, "Standard=10001", false, true},
                      EditionCase{6, 4, 0, "Standard=10001", false, true},
                      EditionCase{7, 1, 0, "Standard=10002", false, false}),
    [](const auto& info) { return "Edition" + std::to_string(info.param.edition); });

TEST_F(MainWindowTest, EnglishTemplateAndTitle) {
    // The language is chosen before Open because set-up is what fills in the title, hints, list
    // entries and column headers checked below.
    SetUiLanguage(Language::English);
    Open(7, 0x01100200);
    EXPECT_EQ(M().Title(), "Garno Gateway Configuration");
    EXPECT_EQ(M().Text(idc::kPortHint), "Default=10002");
    EXPECT_EQ(M().Text(idc::kPasswordStatus), "Password protection not active");
    EXPECT_EQ(M().EntryText(idc::kParity, 2), "O (odd)");
    EXPECT_EQ(M().Find(idc::kExport)->layout.x, 67);
    EXPECT_EQ(M().ColumnHeader(idc::kTable, 13), "Flow Control");
}

TEST_F(MainWindowTest, AdminEditionListsEveryTypeSortedWithTheLowestSelected) {
    Open(0);
    ASSERT_EQ(M().EntryCount(idc::kOemType), 10);
    EXPECT_EQ(M().CurText(idc::kOemType), "00 00 00 01 (Arvel Gateway)");
    EXPECT_EQ(M().EntryText(idc::kOemType, 1), "00 00 00 03 (Cendo)");
    EXPECT_EQ(M().EntryText(idc::kOemType, 9), "02 10 04 00 (Jesmo Analyzer)");
}

TEST_F(MainWindowTest, SetUpBindsIconsColumnsAndTheTableAndPostsTheFirstRefresh) {
    Open(0);
    EXPECT_EQ(M().WindowIcon(), 128);
    const std::pair<int, int> icons[] = {{idc::kRefresh, 134},   {idc::kSetConfig, 133},
                                         {idc::kExport, 137},    {idc::kPassword, 139},
                                         {idc::kBroadcast, 150}, {idc::kResetIp, 153}};
    for (const auto& [id, icon] : icons) {
        EXPECT_EQ(M().Icon(id), icon) << id;
        EXPECT_FALSE(M().Flat(id)) << id;
    }
    EXPECT_EQ(window->ImageList().size(), 6u);
    // Compares addresses: the control must refer to the window's own table, not to a copy that
    // would miss rows added later.
    EXPECT_EQ(M().Table(idc::kTable), &window->Table());

    // The first seven columns have a width and the other eight are 0, yet those still get a
    // header. If kColumnCount grows, the missing entries in both arrays silently become 0, so
    // extend them together.
    const int widths[kColumnCount] = {127, 110, 110, 75, 50, 110, 110, 0, 0, 0, 0, 0, 0, 0, 0};
    const int headers[kColumnCount] = {135, 136, 137, 138, 139, 140, 141, 142,
                                       143, 185, 186, 187, 188, 189, 190};
    ASSERT_EQ(M().ColumnCount(idc::kTable), kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        EXPECT_EQ(M().ColumnWidth(idc::kTable, c), widths[c]) << c;
        EXPECT_EQ(M().ColumnHeader(idc::kTable, c), Str(headers[c])) << c;
    }

    // The refresh waits for the message loop: nothing was sent during set-up.
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(window->Table().RowCount(), 0);
}

TEST_F(MainWindowTest, PasswordProtectionOnShowsItFromTheStart) {
    // Built step by step instead of through Open, so that the protection flag is in place before
    // InitHeadless sets up the status text.
    window = std::make_unique<CTavrixLanveroDlg>();
    window->SetEdition(2, 0);
    window->SetPasswordProtection(1);
    window->InitHeadless();
    EXPECT_EQ(M().Text(idc::kPasswordStatus), "Passwortschutz aktiv");
}

TEST_F(MainWindowTest, HooksDriveBusyStateStatusExportProgressAndWaitCursor) {
    Open(0);
    PumpMessages();  // the posted first refresh, on a LAN without gateways
    RecordingUiServices ui;
    // Installed after the first refresh has run, so the wait counts below belong to the
    // WaitForReply call alone.
    SetUiServices(&ui);

    window->SetBusy(true);
    EXPECT_FALSE(M().WindowEnabled());
    EXPECT_FALSE(M().Enabled(idc::kRefresh));
    EXPECT_FALSE(M().Enabled(idc::kSetConfig));
    // Busy swaps the icons as well as disabling the buttons: 134 becomes 136 and 133 becomes 135.
    // The second half checks that both changes are undone.
    EXPECT_EQ(M().Icon(idc::kRefresh), 136);
    EXPECT_EQ(M().Icon(idc::kSetConfig), 135);
    window->SetBusy(false);
    EXPECT_TRUE(M().WindowEnabled());
    EXPECT_TRUE(M().Enabled(idc::kRefresh));
    EXPECT_TRUE(M().Enabled(idc::kSetConfig));
    EXPECT_EQ(M().Icon(idc::kRefresh), 134);
    EXPECT_EQ(M().Icon(idc::kSetConfig), 133);

    window->SetStatus(144);
    EXPECT_EQ(M().Text(idc::kStatus), "Suche IP Gateways im Netzwerk...");
    // Id 0 clears the line instead of loading a string.
    window->SetStatus(0);
    EXPECT_EQ(M().Text(idc::kStatus), "");

    window->ShowExportButton(true);
    EXPECT_TRUE(M().Visible(idc::kExport));
    window->ShowExportButton(false);
    EXPECT_FALSE(M().Visible(idc::kExport));
    window->FocusTable();
    EXPECT_EQ(M().FocusRequest(), idc::kTable);

    window->WaitForReply(50);  // five steps on the virtual clock
    // One wait begun and a depth of 0 show that the wait cursor was both set and taken back. The
    // argument 50 gives a progress range of 5, one step for every 10.
    EXPECT_EQ(ui.waitBegun, 1);
    EXPECT_EQ(ui.waitDepth, 0);
    EXPECT_EQ(M().RangeMax(idc::kProgress), 5);
    EXPECT_FALSE(M().Visible(idc::kProgress));
    // ui is a local object, so the global pointer must be reset before the test returns. The
    // checks since it was installed are EXPECTs, which carry on after a failure and still reach
    // this line.
    SetUiServices(nullptr);

    // Combo boxes answer with their current text, edits with their text.
    M().SetSelection(idc::kBaud, 5);
    EXPECT_EQ(window->ControlText(idc::kBaud), "9600");
    EXPECT_EQ(window->ControlText(idc::kOemType), "00 00 00 01 (Arvel Gateway)");
    M().SetText(idc::kPort, "4001");
    EXPECT_EQ(window->ControlText(idc::kPort), "4001");
    EXPECT_EQ(window->ControlSelection(idc::kMode), 0);
    // -1 means that nothing is selected, as opposed to 0 for the first entry, which the mode list
    // reports above.
    EXPECT_EQ(window->ControlSelection(idc::kParity), -1);
}

}  // namespace
}  // namespace lanvero::test
