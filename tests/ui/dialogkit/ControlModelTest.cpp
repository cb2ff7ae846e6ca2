// The dialog kit's model half: no widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SampleTemplate.h"
#include "core/GatewayTable.h"
#include "platform/dialog/CButtonST.h"
#include "platform/dialog/ControlModel.h"
#include "platform/dialog/DialogCore.h"

namespace lanvero {
namespace {

using test::SampleTemplate;
using namespace test;

// IdAt goes by position in the template, so 0 and 8 are the places of the two controls without a
// number.
TEST(ControlModel, LoadsTemplateWithSyntheticNumbersForUnnumberedControls) {
    ControlModel model(SampleTemplate());
    EXPECT_EQ(model.Count(), 12);
    EXPECT_EQ(model.Title(), "Sample");
    // The label and the line have no number: they get distinct synthetic ones.
    int label = model.IdAt(0);
    int line = model.IdAt(8);
    EXPECT_GE(label, kSyntheticIdBase);
    EXPECT_GE(line, kSyntheticIdBase);
    EXPECT_NE(label, line);
    EXPECT_EQ(model.Text(label), "Name:");
    EXPECT_EQ(model.Kind(line), ControlKind::EtchedLine);
    EXPECT_EQ(model.IdAt(1), kEdit);
    // Unknown numbers read as empty and ignore writes.
    model.SetText(4242, "x");
    // Asked after the write, to show that SetText does not create a control for a number it does
    // not know.
    EXPECT_FALSE(model.Has(4242));
    EXPECT_EQ(model.Text(4242), "");
    EXPECT_EQ(model.Selection(4242), -1);
    EXPECT_EQ(model.AddEntry(4242, "x"), -1);
}

TEST(ControlModel, SortedListInsertsInLetterCaseBlindOrder) {
    ControlModel model(SampleTemplate());
    // The template's own entries are sorted too.
    EXPECT_EQ(model.Entries(kSorted), (std::vector<std::string>{"Alpha", "beta", "gamma"}));

    struct Case {
        const char* text;
        int index;
    };
    // The cases build on each other: each index holds for the list the earlier ones left. "Zulu"
    // gets 5 because "BETA2" and "aardvark" have already made five entries, and the second "beta"
    // gets 3, behind its equal at 2.
    const Case cases[] = {{"BETA2", 2}, {"aardvark", 0}, {"Zulu", 5}, {"beta", 3}, {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(model.AddEntry(kSorted, c.text), c.index) << c.text;
    }
    EXPECT_EQ(model.Entries(kSorted), (std::vector<std::string>{"", "aardvark", "Alpha", "beta",
                                                                "beta", "BETA2", "gamma", "Zulu"}));

    // An unsorted list appends.
    EXPECT_EQ(model.AddEntry(kMode, "Alpha"), 4);

    // The selected entry stays selected when an entry is inserted before it.
    model.SelectExact(kSorted, "gamma");
    // "Delta" lands between "BETA2" and "gamma", so "gamma" moves from index 6 to 7 and the
    // selection has to move with it.
    int before = model.Selection(kSorted);
    model.AddEntry(kSorted, "Delta");
    EXPECT_EQ(model.Selection(kSorted), before + 1);
    EXPECT_EQ(model.CurText(kSorted), "gamma");
}

TEST(ControlModel, SelectsEntriesByTextAndIndex) {
    ControlModel model(SampleTemplate());
    // A list starts with nothing selected, which reads as -1 and an empty text.
    EXPECT_EQ(model.Selection(kMode), -1);
    EXPECT_EQ(model.CurText(kMode), "");

    EXPECT_EQ(model.SelectExact(kMode, "UDP Active"), 2);
    EXPECT_EQ(model.CurText(kMode), "UDP Active");
    // Exact is whole text with letter case; no match leaves the selection.
    EXPECT_EQ(model.SelectExact(kMode, "udp passive"), -1);
    // The beginning of an entry is not a match, even though two entries start with it.
    EXPECT_EQ(model.SelectExact(kMode, "UDP"), -1);
    EXPECT_EQ(model.Selection(kMode), 2);
    EXPECT_EQ(model.SelectNoCase(kMode, "udp passive"), 3);
    // Ignoring letter case does not loosen the whole-text rule: "TCP-Client" is in the list, yet
    // "tcp" finds nothing and the selection stays at 3.
    EXPECT_EQ(model.SelectNoCase(kMode, "tcp"), -1);
    EXPECT_EQ(model.Selection(kMode), 3);

    // An index outside the list selects none.
    model.SetSelection(kMode, 1);
    EXPECT_EQ(model.CurText(kMode), "TCP-Client");
    // The list has entries 0 to 3, so 4 is the first index past the end. It drops the earlier
    // selection instead of keeping it.
    model.SetSelection(kMode, 4);
    EXPECT_EQ(model.Selection(kMode), -1);
    EXPECT_EQ(model.CurText(kMode), "");
    // Selects an entry first, so that clearing the list has a selection to drop.
    model.SetSelection(kMode, 0);
    model.ClearEntries(kMode);
    EXPECT_EQ(model.Selection(kMode), -1);
    EXPECT_EQ(model.EntryCount(kMode), 0);
}

TEST(ControlModel, ObserversSeeChangesOnly) {
    ControlModel model(SampleTemplate());
    std::vector<std::pair<int, Property>> seen;
    // The token is what RemoveObserver needs later to end the reports.
    int token =
        model.AddObserver([&](const ModelEvent& e) { seen.emplace_back(e.id, e.property); });

    model.SetText(kEdit, "abc");
    model.SetText(kEdit, "abc");  // unchanged: no event
    model.SetVisible(kHint, false);
    model.SetVisible(kHint, false);
    model.SetEnabled(kCheck, false);
    // The box was disabled just before: code can still tick it, and observers still hear of it.
    model.SetChecked(kCheck, true);
    model.SetSelection(kMode, 1);
    model.SetSelection(kMode, 1);
    // Appending behind the selected entry leaves the selection alone, so only the entries are
    // reported.
    model.AddEntry(kMode, "x");
    model.SetTitle("Other");
    model.SetWindowEnabled(false);
    model.SetPos(kProgress, 50);
    model.SetPos(kProgress, 50);

    // Thirteen calls, four of them repeats, leave nine events. Comparing the whole list checks
    // their order too. Changes to the window itself carry kWindowId in place of a control's
    // number.
    const std::vector<std::pair<int, Property>> expected = {
        {kEdit, Property::Text},         {kHint, Property::Visible},
        {kCheck, Property::Enabled},     {kCheck, Property::Checked},
        {kMode, Property::Selection},    {kMode, Property::Entries},
        {kWindowId, Property::Title},    {kWindowId, Property::WindowEnabled},
        {kProgress, Property::Progress},
    };
    EXPECT_EQ(seen, expected);

    model.RemoveObserver(token);
    model.SetText(kEdit, "def");
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(ControlModel, ProgressPositionStaysInRange) {
    ControlModel model(SampleTemplate());
    model.SetRange(kProgress, 0, 80);
    model.SetPos(kProgress, 120);
    EXPECT_EQ(model.Pos(kProgress), 80);
    model.SetPos(kProgress, -5);
    EXPECT_EQ(model.Pos(kProgress), 0);
    model.SetPos(kProgress, 60);
    // Narrowing the range pulls the position along, from 60 down to 40, without a call to SetPos.
    model.SetRange(kProgress, 0, 40);
    EXPECT_EQ(model.Pos(kProgress), 40);
}

TEST(Routing, FirstMatchingRouteInDeclarationOrderRuns) {
    std::vector<std::string> ran;
    RoutingTable routes{
        {kMode, Notification::SelectionChanged, [&] { ran.push_back("mode"); }},
        {kCheck, Notification::Clicked, [&] { ran.push_back("first"); }},
        {kCheck, Notification::Clicked, [&] { ran.push_back("second"); }},
    };
    EXPECT_TRUE(routes.Dispatch(kCheck, Notification::Clicked));
    EXPECT_TRUE(routes.Dispatch(kMode, Notification::SelectionChanged));
    // A route needs both the control and the notification to match: kMode has a route, but not for
    // a click. The result tells the caller whether one ran.
    EXPECT_FALSE(routes.Dispatch(kMode, Notification::Clicked));
    EXPECT_FALSE(routes.Dispatch(kIconButton, Notification::Clicked));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "mode"}));

    // The numbers of OK and Cancel get notifications of their own; another button reports a plain
    // click.
    EXPECT_EQ(ButtonNotification(kIdOk), Notification::Ok);
    EXPECT_EQ(ButtonNotification(kIdCancel), Notification::Cancel);
    EXPECT_EQ(ButtonNotification(kIconButton), Notification::Clicked);
}

TEST(DialogCore, OkEndsOnlyWhenTheLogicSaysSoAndCancelEndsByDefault) {
    DialogCore core(SampleTemplate());
    // With no route added, Ok does nothing, while Cancel below closes the dialog by itself.
    core.Notify(kIdOk, Notification::Ok);
    EXPECT_FALSE(core.Ended());
    core.Notify(kIdCancel, Notification::Cancel);
    EXPECT_TRUE(core.Ended());
    EXPECT_EQ(core.Result(), kIdCancel);

    // Clears the ended state so that the same core can be used again with the routes added below.
    core.Restart();
    int oks = 0;
    core.Routes().Add(kIdOk, Notification::Ok, [&] {
        // Stands for a check that refuses the first OK and accepts the second.
        if (++oks == 2) core.EndDialog(kIdOk);
    });
    // A routed Cancel replaces the default: the dialog stays open.
    core.Routes().Add(kIdCancel, Notification::Cancel, [] {});
    core.Notify(kIdCancel, Notification::Cancel);
    core.Notify(kIdOk, Notification::Ok);
    // Covers two steps at once: neither the routed Cancel nor the first OK has ended the dialog.
    EXPECT_FALSE(core.Ended());
    core.Notify(kIdOk, Notification::Ok);
    EXPECT_TRUE(core.Ended());
    EXPECT_EQ(core.Result(), kIdOk);
}

// The list control reports every table change as ItemChanged; a new selection
// passes through "nothing selected" first.
TEST(DialogCore, ListControlReportsEveryTableChangeAsItemChanged) {
    GatewayTable table;
    DialogCore core(SampleTemplate());
    ControlModel& model = core.Model();
    std::vector<int> selectedAtNotification;
    // Records the selection as it is when the report arrives, so the lists below show the states
    // in between and not just the last one.
    core.Routes().Add(kList, Notification::ItemChanged,
                      [&] { selectedAtNotification.push_back(table.Selected()); });
    model.AttachTable(kList, &table);
    EXPECT_EQ(model.Table(kList), &table);

    table.AppendRow("???", RowIcon::Found, 0);
    table.AppendRow("???", RowIcon::Found, 0);
    table.Update(1, [](Gateway& g) { g.address = 0x0A000002u; });
    // Two appended rows and one update give three reports, each with nothing selected.
    EXPECT_EQ(selectedAtNotification, (std::vector<int>{-1, -1, -1}));

    selectedAtNotification.clear();
    model.SelectRow(kList, 0);
    model.SelectRow(kList, 0);  // no change, no report
    model.SelectRow(kList, 1);
    model.SelectRow(kList, 5);  // no such row: ignored
    model.SelectRow(kList, -1);
    // Row 0 gives 0; moving to row 1 gives -1 and then 1; clearing gives the last -1. The repeated
    // row and row 5 add nothing.
    EXPECT_EQ(selectedAtNotification, (std::vector<int>{0, -1, 1, -1}));

    selectedAtNotification.clear();
    table.DeleteAll();
    // Removing both rows makes one report, not one for each row.
    EXPECT_EQ(selectedAtNotification, (std::vector<int>{-1}));

    // Detached, the table reports nowhere.
    model.AttachTable(kList, nullptr);
    table.AppendRow("???", RowIcon::Found, 0);
    // The 1 is the report from DeleteAll; the append after detaching added none.
    EXPECT_EQ(selectedAtNotification.size(), 1u);
}

TEST(DialogCore, TableAndModelMayGoInEitherOrder) {
    GatewayTable outliving;
    {
        // The inner scope destroys the core before the outer table, and the replaced table goes
        // while the core still lives, so both orders are tried.
        DialogCore core(SampleTemplate());
        int reports = 0;
        core.Routes().Add(kList, Notification::ItemChanged, [&] { ++reports; });
        auto replaced = std::make_unique<GatewayTable>();
        core.Model().AttachTable(kList, replaced.get());
        // Attaching a second table to the same list also detaches the first.
        core.Model().AttachTable(kList, &outliving);
        replaced->AppendRow("???", RowIcon::Found, 0);  // no longer shown: no report
        replaced.reset();                               // gone before the model
        outliving.AppendRow("???", RowIcon::Found, 0);
        // Two rows were appended, but only the one in the table now attached counts.
        EXPECT_EQ(reports, 1);
    }
    outliving.AppendRow("???", RowIcon::Found, 0);  // the model is gone: reports nowhere
    EXPECT_EQ(outliving.RowCount(), 2);
}

TEST(ControlModel, ListColumns) {
    ControlModel model(SampleTemplate());
    EXPECT_EQ(model.InsertColumn(kList, 0, "Type", 127), 0);
    EXPECT_EQ(model.InsertColumn(kList, 1, "Family", 0), 1);
    // Inserting at 1 pushes "Family" to 2 and its width of 0 goes with it, as the checks below
    // show.
    EXPECT_EQ(model.InsertColumn(kList, 1, "IP", 110), 1);
    EXPECT_EQ(model.InsertColumn(kList, 9, "Tail", 20), 3);  // beyond the end: appended
    EXPECT_EQ(model.ColumnCount(kList), 4);
    EXPECT_EQ(model.ColumnHeader(kList, 1), "IP");
    EXPECT_EQ(model.ColumnHeader(kList, 2), "Family");
    EXPECT_EQ(model.ColumnWidth(kList, 2), 0);
    model.SetColumnWidth(kList, 2, 40);
    EXPECT_EQ(model.ColumnWidth(kList, 2), 40);
}

TEST(CButtonST, AttachesToPushButtonsOnly) {
    ControlModel model(SampleTemplate());
    CButtonST label, button, ok;
    // kHint is not a push button, so Attach refuses it and the object stays unattached.
    EXPECT_FALSE(label.Attach(model, kHint));
    EXPECT_FALSE(label.IsAttached());
    label.SetIcon(5);  // unattached: nothing happens
    EXPECT_EQ(model.Icon(kHint), 0);

    ASSERT_TRUE(button.Attach(model, kIconButton));
    EXPECT_TRUE(model.Flat(kIconButton));  // the kit's own look until switched off
    button.SetIcon(134);
    button.SetFlat(false);
    // The icon and the flat look are kept in the model, so changes made through the button object
    // show up there.
    EXPECT_EQ(model.Icon(kIconButton), 134);
    EXPECT_EQ(button.GetIcon(), 134);
    EXPECT_FALSE(model.Flat(kIconButton));

    // The OK button counts as a push button too.
    ASSERT_TRUE(ok.Attach(model, kIdOk));
    ok.SetIcon(133);
    EXPECT_EQ(model.Icon(kIdOk), 133);
}

}  // namespace
}  // namespace lanvero
