// The window for a working day on the demo LAN: the filter bar and the columns
// hidden at first, the routed gateways' targets, the result that outlasts the
// refresh, the template-size window unchanged by any of it, and the keyboard
// and screen reader over the window and its dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/Settings.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "sim/GatewayModel.h"
#include "sim/LanDescription.h"
#include "ui/dialogs/CBroadcastDlg.h"
#include "ui/dialogs/CPasswordDlg.h"
#include "ui/dialogs/CResetIPDlg.h"
#include "ui/main/GatewayTableView.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/TableFilter.h"

namespace lanvero::test {
namespace {

std::map<std::pair<uint32_t, int>, int> SearchesTo(const sim::SimulatedLan& lan) {
    std::map<std::pair<uint32_t, int>, int> sent;
    for (const auto& d : lan.HostLog()) {
        const int family = d.dstPort == kPortFamily1 ? 1 : 0;
        if (sim::Classify(d.bytes.data(), d.bytes.size(), family) == sim::Telegram::Search)
            ++sent[{d.dstAddress, family}];
    }
    return sent;
}

// Runs `act` on the next modal dialog or popup menu that opens, once.
void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), ticks = 0]() mutable {
        QWidget* open = QApplication::activePopupWidget();
        const bool popup = open != nullptr;
        if (!open) open = QApplication::activeModalWidget();
        if (!open) return;
        // A dialog's focus comes with its activation, which a busy machine delivers
        // after the showing: wait for it, a bounded number of ticks.
        const QWidget* focus = QApplication::focusWidget();
        if (!popup && (!focus || focus->window() != open) && ++ticks < 400) return;
        timer->stop();
        timer->deleteLater();
        act(open);
    });
    timer->start();
}

class WorkingDayTest : public MainWindowTest, public ::testing::WithParamInterface<Language> {
protected:
    WorkingDayTest() {
        SetUiServices(&ui);
        ui.answer = true;
        // A profile of this test's own, empty at the start.
        QSettings(QString::fromStdString(profile.FileName()), QSettings::IniFormat).clear();
    }
    ~WorkingDayTest() override { SetUiServices(nullptr); }

    // The admin edition, shown with the profile, after its first refresh.
    DialogView& ShowRefreshed(bool withProfile = true) {
        SetUiLanguage(GetParam());
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(0, 0);
        if (withProfile) window->SetProfile(&profile);
        window->Show();
        DialogView& view = *window->View();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        PumpMessages();
        return view;
    }
    QTreeView* List() { return window->View()->WidgetAs<QTreeView>(idc::kTable); }
    // The MAC texts of the rows the table shows, in view order.
    std::vector<std::string> ShownMacs() {
        std::vector<std::string> macs;
        for (int r = 0; r < List()->model()->rowCount(); ++r)
            macs.push_back(window->Table().Text(window->TableView()->TableRow(r), col::kMac));
        return macs;
    }
    std::string StatusShown() {
        return window->View()->WidgetAs<QLabel>(idc::kStatus)->text().toStdString();
    }
    void Type(const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        PumpMessages();
    }

    RecordingUiServices ui;
    Settings profile{0, "lanvero_working_day_tests"};
};

// The window at its template size looks as its template says: every control in
// its place, and nothing in sight that the template does not hold.
TEST_P(WorkingDayTest, TheTemplateSizeWindowAtStartIsUnchanged) {
    lan.Build(sim::DemoLan());
    DialogView& shown = ShowRefreshed();
    // The template on its own, without the window's logic or additions.
    DialogCore plainCore(Dialog102(GetParam()));
    DialogView plain(plainCore);
    plain.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    ASSERT_EQ(shown.size(), plain.size());
    // A control's place in its window; a picture's top left only (its size is
    // its picture's, which the plain template has none of).
    const auto place = [&](int id, DialogView& view) {
        QWidget* w = view.Widget(id);
        const QPoint at = w->mapTo(&view, QPoint(0, 0));
        if (plainCore.Model().Kind(id) == ControlKind::Bitmap) return QRect(at, QSize());
        return QRect(at, w->size());
    };
    std::vector<QWidget*> shownControls;
    for (int i = 0; i < plainCore.Model().Count(); ++i) {
        const int id = plainCore.Model().IdAt(i);
        ASSERT_NE(shown.Widget(id), nullptr) << id;
        shownControls.push_back(shown.Widget(id));
        EXPECT_EQ(place(id, plain), place(id, shown)) << id;
    }
    // What the window adds is out of sight until asked for.
    for (QWidget* w : shown.findChildren<QWidget*>()) {
        if (w->objectName().startsWith("control") || !w->isVisible()) continue;
        bool insideControl = false;
        for (QWidget* c : shownControls) insideControl = insideControl || c->isAncestorOf(w);
        if (insideControl) continue;
        // The frame of the controls, its viewport and canvas only.
        EXPECT_TRUE(w == shown.ScrollArea() || shown.ScrollArea()->isAncestorOf(w))
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_FALSE(window->Filter()->IsOpen());
    EXPECT_FALSE(shown.Widget(idc::kNotReadLegendImage)->isVisible());
}

TEST_P(WorkingDayTest, FilterNarrowsTheTableAndKeepsSortAndSelection) {
    lan.Build(sim::DemoLan());
    DialogView& view = ShowRefreshed();
    const GatewayTable& table = window->Table();
    const int listed = table.RowCount();
    ASSERT_GE(listed, 5);
    const QRect tableAtStart = List()->geometry();
    window->TableView()->SortBy(col::kIp, Qt::DescendingOrder);
    const std::vector<std::string> sorted = ShownMacs();

    // Ctrl+F anywhere in the window opens the bar under the table, focus in it.
    view.Widget(idc::kMac)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    PumpMessages();
    QLineEdit* field = window->Filter()->Field();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(List()->geometry().bottom() + 1, field->geometry().top());
    EXPECT_EQ(field->geometry().bottom(), tableAtStart.bottom());

    // A MAC address as printed, or without its separators, in any case.
    // A gateway that was read, not the first the view shows.
    int picked = -1;
    for (int r = 1; r < listed && picked < 0; ++r) {
        const int row = window->TableView()->TableRow(r);
        if (!table.Text(row, col::kPort).empty()) picked = row;
    }
    ASSERT_GE(picked, 0);
    const std::string mac = table.Text(picked, col::kMac);
    std::string digits;
    for (char c : mac.substr(9))
        if (c != '-') digits += static_cast<char>(std::tolower(c));
    Type(QString::fromStdString(digits));
    EXPECT_EQ(ShownMacs(), std::vector<std::string>{mac});
    EXPECT_EQ(M().Text(idc::kGatewayCount), "1/" + std::to_string(listed));

    // A port lists every gateway on it, still sorted by address.
    field->clear();
    const std::string port = table.Text(picked, col::kPort);
    ASSERT_FALSE(port.empty());
    Type(QString::fromStdString(port));
    std::vector<std::string> expected;
    for (const std::string& m : sorted) {
        const int row = table.FindFirstByMac(NormaliseMac(m));
        if (table.Text(row, col::kPort).find(port) != std::string::npos ||
            table.Text(row, col::kIp).find(port) != std::string::npos ||
            table.Text(row, col::kType).find(port) != std::string::npos)
            expected.push_back(m);
    }
    EXPECT_EQ(ShownMacs(), expected);

    // The selected row stays selected, and the form keeps it, while the filter
    // hides it; shown again, it is still the selection.
    Select(picked);
    field->clear();
    Type("no such gateway");
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(table.Selected(), picked);
    EXPECT_EQ(M().Text(idc::kMac), mac);
    field->clear();
    PumpMessages();
    EXPECT_EQ(ShownMacs(), sorted);
    EXPECT_EQ(table.Selected(), picked);
    EXPECT_EQ(window->TableView()->SelectedTableRows(), std::vector<int>{picked});

    // Escape closes the bar: all rows, the table at its full height, the window open.
    field->setFocus();
    Type("x");
    QTest::keyClick(field, Qt::Key_Escape);
    PumpMessages();
    EXPECT_FALSE(window->Filter()->IsOpen());
    EXPECT_FALSE(view.Core().Ended());
    EXPECT_EQ(List()->geometry(), tableAtStart);
    EXPECT_EQ(M().Text(idc::kGatewayCount), std::to_string(listed));
    EXPECT_EQ(QApplication::focusWidget(), List());
}

TEST_P(WorkingDayTest, HiddenColumnsShownFromTheHeaderMenuAreRememberedPerEdition) {
    lan.Build(sim::DemoLan());
    ShowRefreshed();
    EXPECT_TRUE(List()->isColumnHidden(col::kFirmware));
    const QString firmware = QString::fromStdString(Str(142));
    OnNextModal([&](QWidget* open) {
        auto* menu = qobject_cast<QMenu*>(open);
        ASSERT_NE(menu, nullptr);
        std::vector<QString> entries;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) entries.push_back(a->text());
            if (a->text() == firmware) a->trigger();
        }
        // The filter first, then the seven columns hidden at first.
        EXPECT_EQ(entries.size(), 8u);
        menu->close();
    });
    QHeaderView* header = List()->header();
    emit header->customContextMenuRequested(QPoint(10, 5));
    PumpMessages();
    EXPECT_FALSE(List()->isColumnHidden(col::kFirmware));
    EXPECT_GT(header->sectionSize(col::kFirmware), 0);
    EXPECT_EQ(profile.ShownColumns(), std::vector<int>{col::kFirmware});

    // The edition's next window shows it at once; another profile does not.
    ShowRefreshed();
    EXPECT_FALSE(List()->isColumnHidden(col::kFirmware));
    EXPECT_TRUE(List()->isColumnHidden(col::kSubnet));
    Settings other(2, "lanvero_working_day_tests");
    EXPECT_TRUE(other.ShownColumns().empty());
}

// A gateway behind a router answers no broadcast; with its address among the
// targets the refresh asks it and lists it. A list that does not parse is said and
// changes nothing.
TEST_P(WorkingDayTest, TargetsReachRoutedGatewaysAndAreKeptInTheProfile) {
    sim::LanDescription plant = sim::DemoLan();
    sim::GatewayDescription routed;
    routed.gateway.typeCode = 0x00000001;
    routed.gateway.mac = {0x02, 0x4C, 0x56, 0x00, 0x09, 0x01};
    routed.gateway.ip = ParseDottedIPv4("10.30.0.7");
    routed.gateway.mask = 0xFFFFFF00u;
    routed.gateway.defaultGateway = ParseDottedIPv4("10.30.0.254");
    routed.gateway.oemText = std::string(OemIdentificationText());
    plant.gateways.push_back(routed);
    lan.Build(plant);
    DialogView& view = ShowRefreshed();
    const GatewayTable& table = window->Table();
    EXPECT_EQ(table.FindFirstByMac("024C56000901"), -1);  // no broadcast reaches it
    const int listed = table.RowCount();

    // A bad entry: the problem, and the refresh asks nothing new.
    const auto refused = window->SetTargets("10.30.0.0/28, 10.30.0.300");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().text.find("10.30.0.300"), std::string::npos);
    EXPECT_EQ(profile.Targets(), "");

    // Typed into the dialog (the broadcast button's menu opens it too).
    OnNextModal([&](QWidget* open) {
        auto* dialog = qobject_cast<QDialog*>(open);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
        auto* field = dialog->findChild<QLineEdit*>("targets");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field);
        field->setText("10.30.0.0/28");
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    lan.ClearLogs();
    window->OnTargetsCommand();
    PumpMessages();
    EXPECT_EQ(window->Targets(), "10.30.0.0/28");
    EXPECT_EQ(profile.Targets(), "10.30.0.0/28");
    const int row = table.FindFirstByMac("024C56000901");
    ASSERT_GE(row, 0);
    EXPECT_EQ(table.Text(row, col::kIp), "10.30.0.7");
    EXPECT_EQ(table.RowCount(), listed + 1);
    const auto searched = SearchesTo(lan);
    EXPECT_GT(searched.count({ParseDottedIPv4("10.30.0.1"), 0}), 0u);
    EXPECT_GT(searched.count({ParseDottedIPv4("10.30.0.14"), 1}), 0u);
    // A routed range's edges may be hosts of a wider subnet: asked too.
    EXPECT_GT(searched.count({ParseDottedIPv4("10.30.0.15"), 0}), 0u);

    // The edition's next window takes them from the profile; emptied, the refresh
    // is the broadcast's alone again.
    ShowRefreshed();
    EXPECT_GE(window->Table().FindFirstByMac("024C56000901"), 0);
    ASSERT_TRUE(window->SetTargets(""));
    lan.ClearLogs();
    window->ListRefresh();
    EXPECT_EQ(window->Table().FindFirstByMac("024C56000901"), -1);
    for (const auto& [to, count] : SearchesTo(lan))
        EXPECT_NE(to.first & 0xFFFFFF00u, ParseDottedIPv4("10.30.0.0"));
    (void)view;
}

// Set configuration's result stays in sight after the refresh that ends it (the
// status line's own text stays as it is), and a refresh that finds nothing says
// what may be in the way.
TEST_P(WorkingDayTest, TheLastResultAndTheNoAnswerHintOutlastTheRefresh) {
    lan.Build(sim::DemoLan());
    ShowRefreshed();
    const int row = window->Table().FindFirstByMac("024C56000101");
    ASSERT_GE(row, 0);
    Select(row);
    window->OnOK();
    EXPECT_EQ(M().Text(idc::kStatus), "");
    const std::string result = StrWith(4940, {"02-4C-56-00-01-01", M().Text(idc::kIp), Str(134)});
    EXPECT_EQ(StatusShown(), result);
    window->ListRefresh();
    EXPECT_EQ(StatusShown(), result);
    // A text of the status line's own comes first, and the result comes back after it.
    window->SetStatus(147);
    EXPECT_EQ(StatusShown(), Str(147));
    window->SetStatus(0);
    EXPECT_EQ(StatusShown(), result);

    // Nothing answers: the ports and the broadcast address.
    for (int g = 0; g < lan.GatewayCount(); ++g) lan.Gateway(g).Faults().silent = true;
    window->ListRefresh();
    EXPECT_EQ(M().Text(idc::kStatus), "");
    EXPECT_NE(StatusShown().find("30718"), std::string::npos);
    EXPECT_NE(StatusShown().find("15556"), std::string::npos);
    EXPECT_NE(StatusShown().find("255.255.255.255"), std::string::npos);
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(window->View()->Widget(idc::kStatus));
    EXPECT_NE(status->text(QAccessible::Name).indexOf("30718"), -1);
}

// The table takes one row at a time unless several are asked for; then Ctrl and
// Shift add rows, the form shows the one clicked last, and a row the program
// selects is the only one again.
TEST_P(WorkingDayTest, SeveralRowsOnlyWhenAskedFor) {
    lan.Build(sim::DemoLan());
    DialogView& view = ShowRefreshed();
    QTreeView* list = List();
    const auto click = [&](int viewRow, Qt::KeyboardModifiers modifiers) {
        const QRect rect = list->visualRect(list->model()->index(viewRow, col::kMac));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
        PumpMessages();
    };
    const GatewayTableView& table = *window->TableView();
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    click(1, Qt::NoModifier);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(table.SelectedTableRows(), std::vector<int>{table.TableRow(3)});

    view.SetMultiSelection(idc::kTable, true);
    click(1, Qt::NoModifier);
    click(3, Qt::ControlModifier);
    std::vector<int> both{table.TableRow(1), table.TableRow(3)};
    std::sort(both.begin(), both.end());
    std::vector<int> selected = table.SelectedTableRows();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, both);
    EXPECT_EQ(window->Table().Selected(), table.TableRow(3));
    EXPECT_EQ(M().Text(idc::kMac), window->Table().Text(table.TableRow(3), col::kMac));
    click(5, Qt::ShiftModifier);
    selected = table.SelectedTableRows();  // rows 3 to 5 too, as the list's own keys go
    for (int r = 3; r <= 5; ++r)
        EXPECT_NE(std::find(selected.begin(), selected.end(), table.TableRow(r)), selected.end());
    EXPECT_EQ(window->Table().Selected(), table.TableRow(5));

    Select(table.TableRow(0));
    EXPECT_EQ(table.SelectedTableRows(), std::vector<int>{table.TableRow(0)});
    view.SetMultiSelection(idc::kTable, false);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
}

// Rows a stopped refresh left unread get a legend entry of their own while they
// are listed.
TEST_P(WorkingDayTest, RowsNotReadHaveALegendEntry) {
    lan.Build(sim::DemoLan());
    ShowRefreshed();
    QWidget* image = window->View()->Widget(idc::kNotReadLegendImage);
    QWidget* text = window->View()->Widget(idc::kNotReadLegendText);
    EXPECT_FALSE(image->isVisible());
    // Stopped (as Escape does) once the second row is read.
    std::string twoRead = StrWith(4002, {"2", "|"});
    twoRead = twoRead.substr(0, twoRead.find('|'));  // "2 of " whatever the rows found
    const int token = M().AddObserver([&](const ModelEvent& e) {
        if (e.id == idc::kProgress && e.property == Property::Text &&
            M().Text(idc::kProgress).starts_with(twoRead))
            window->CancelRefresh();
    });
    window->ListRefresh();
    M().RemoveObserver(token);
    ASSERT_TRUE(window->LastRefresh().stopped);
    EXPECT_TRUE(image->isVisible());
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(image)->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(qobject_cast<QLabel*>(text)->text().toStdString(), Str(4917));
    window->ListRefresh();
    EXPECT_FALSE(image->isVisible());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WorkingDayTest,
                         ::testing::Values(Language::German, Language::English),
                         [](const auto& info) {
                             return std::string(info.param == Language::German ? "de" : "en");
                         });

}  // namespace
}  // namespace lanvero::test
