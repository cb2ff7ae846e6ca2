#include "ui/main/CTavrixLanveroDlg.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QObject>
#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "core/FormChecks.h"
#include "core/FormRules.h"
#include "platform/UiThread.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "protocol/TypeCatalogue.h"
#include "resources/Icons.h"
#include "resources/Strings.h"
#include "ui/main/GatewayTableView.h"
#include "ui/main/TableFilter.h"
#include "ui/main/WindowAccess.h"

namespace lanvero {

namespace {

// Escape pressed in `window`, seen by the application: key presses for a disabled
// window never reach its own handlers. Other windows (a message box) keep theirs.
class EscapeFilter final : public QObject {
public:
    EscapeFilter(QWidget* window, std::function<void()> onEscape)
        : window_(window), onEscape_(std::move(onEscape)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            onEscape_();
            return true;  // the busy window would have dropped it; it never closes it
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    std::function<void()> onEscape_;
};

constexpr int kStringFirstModeDescription = 114;
constexpr int kStringFirstTitle = 173;
constexpr int kStringPasswordOff = 196;
constexpr int kStringPasswordOn = 197;
constexpr int kStringAllowedRemote = 203;
constexpr int kStringRemoteConnection = 205;
constexpr int kStringRowsReadInTurn = 4002;  // "%1 of %2 gateways read" as the rows go by
constexpr int kStringRefreshStopped = 4003;
constexpr int kStringFastRefreshHint = 4004;
constexpr int kStringFastRefreshKeys = 4006;  // how the hint names kFastRefreshKeys
constexpr int kStringShownOfListed = 4923;
constexpr int kStringResultOfGateway = 4940;
constexpr int kStringNothingAnswered = 4941;
// The status line's messages of work under way, which are no result.
constexpr std::array<int, 6> kStringsUnderWay{144, 145, 148, 149, 194, 211};

// The table menu's shortcuts: the fast refresh anywhere in the window, the copy
// while the table has the focus (in an edit, the keys copy its text).
constexpr const char* kFastRefreshKeys = "Ctrl+R";
constexpr const char* kCopyRowsKeys = "Ctrl+C";
// The status line's controls and the Set configuration button stay in sight at
// the window's bottom edge: from template row 349 down.
constexpr int kPinnedFromY = 349;

// A one-by-one refresh of more gateways than this takes long enough that the
// window mentions the fast refresh.
constexpr int kManyGateways = 20;

struct Column {
    int header;
    int width;  // pixels; 0 keeps the column out of sight
};
constexpr std::array<Column, kColumnCount> kColumns{{
    {135, 127},
    {136, 110},
    {137, 110},
    {138, 75},
    {139, 50},
    {140, 110},
    {141, 110},
    {142, 0},
    {143, 0},
    {185, 0},
    {186, 0},
    {187, 0},
    {188, 0},
    {189, 0},
    {190, 0},
}};

struct IconButton {
    int control;
    int icon;
};
// Attached in this order; the first two show the busy state.
constexpr std::array<IconButton, 6> kIconButtons{{
    {idc::kRefresh, CTavrixLanveroDlg::kRefreshIcon},
    {idc::kSetConfig, CTavrixLanveroDlg::kSetConfigIcon},
    {idc::kExport, 137},
    {idc::kPassword, 139},
    {idc::kBroadcast, 150},
    {idc::kResetIp, 153},
}};

constexpr std::array<int, 5> kSerialLists{idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity,
                                          idc::kFlow};
constexpr std::array<int, 11> kSerialGroup{
    idc::kBaud,        idc::kDataBits,  idc::kStopBits,      idc::kParity,
    idc::kFlow,        idc::kBaudLabel, idc::kDataBitsLabel, idc::kStopBitsLabel,
    idc::kParityLabel, idc::kFlowLabel, idc::kSerialLine};

// Runs `fn` once, after the first paint of the window or of the canvas that
// holds its controls (which may cover the window whole) has been handled.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(DialogView* view, std::function<void()> fn)
        : QObject(view), fn_(std::move(fn)) {
        view->installEventFilter(this);
        view->Canvas()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && fn_) {
            PostToUiThread(std::exchange(fn_, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fn_;
};

}  // namespace

CTavrixLanveroDlg::CTavrixLanveroDlg(QWidget* parent)
    : parent_(parent), dialog_(std::make_unique<DialogCore>(Dialog102(UiLanguage()))) {
    largeIcon_ = kLargeIcon;
    smallIcon_ = kSmallIcon;
    dialog_->SetInitHandler([this] {
        OnInitDialog();
        if (tableView_) tableView_->FitColumns();
        // The columns this edition's user has shown before.
        if (filter_ && profile_) filter_->ShowColumns(profile_->ShownColumns());
    });
    BuildRoutes();
    // The number of gateways listed follows every change of the table.
    Model().AddObserver([this](const ModelEvent& e) {
        if (e.id != idc::kTable || e.property != Property::Table) return;
        ShowGatewayCount();
        // Nothing to copy without a selected row.
        Model().SetMenuEntryEnabled(idc::kTable, kCopyRowsCommand, Table().Selected() >= 0);
    });
    // What Set configuration last said, for the result that outlasts its refresh.
    Model().AddObserver([this](const ModelEvent& e) {
        if (e.id != idc::kStatus || e.property != Property::Text || !settingConfiguration_) return;
        const std::string& text = Model().Text(idc::kStatus);
        if (text.empty() || text.ends_with("...")) return;
        for (int underWay : kStringsUnderWay) {
            if (text == Str(underWay)) return;
        }
        commandText_ = text;
    });
}

CTavrixLanveroDlg::~CTavrixLanveroDlg() {
    escapeWhileBusy_.reset();
    DropView();
    // The table outlives the model in the base class; it reports nowhere from here on.
    Model().AttachTable(idc::kTable, nullptr);
}

void CTavrixLanveroDlg::BuildRoutes() {
    // Message 4294 reaches the window through PostNetworkMessage; painting and the drag icon
    // are the window system's own (the window icon is large icon 128).
    RoutingTable& routes = dialog_->Routes();
    routes.Add(idc::kRefresh, Notification::Clicked, [this] { OnRefreshButton(); });
    routes.Add(idc::kTable, Notification::DoubleClicked, [] {});
    routes.Add(idc::kTable, Notification::ItemChanged, [this] { OnGatewayItemChanged(); });
    routes.Add(idc::kMode, Notification::SelectionChanged, [this] { ApplyModeRules(); });
    routes.Add(idc::kExport, Notification::Clicked, [this] { OnExportList(); });
    routes.Add(idc::kOemCheck, Notification::Clicked, [this] { OnOemCheckClicked(); });
    routes.Add(idc::kPassword, Notification::Clicked, [this] { OnPasswordButton(); });
    routes.Add(idc::kBroadcast, Notification::Clicked, [this] { OnBroadcastButton(); });
    routes.Add(idc::kOemType, Notification::SelectionChanged, [this] { ApplyOemTypeRule(); });
    routes.Add(idc::kResetIp, Notification::Clicked, [this] { OnResetIpButton(); });
    routes.Add(kIdOk, Notification::Ok, [this] { OnOK(); });
    routes.Add(kFastRefreshCommand, Notification::Clicked, [this] { OnFastRefresh(); });
    routes.Add(kCopyRowsCommand, Notification::Clicked, [this] { OnCopyRows(); });
    routes.Add(kFilterCommand, Notification::Clicked, [this] { OnFilterCommand(); });
    routes.Add(kTargetsCommand, Notification::Clicked, [this] { OnTargetsCommand(); });
    // Cancel has no route: the dialog ends and with it the program.
}

void CTavrixLanveroDlg::SetEdition(std::int32_t edition, std::uint32_t typeFilter) {
    GatewayReader::SetEdition(edition);
    SetTypeFilter(typeFilter);
    // Start-up's own messages name the edition as its window will.
    if (FindEdition(edition)) SetMessageCaption(Str(kStringFirstTitle + edition));
}

void CTavrixLanveroDlg::SetPasswordProtection(int usePw) {
    GatewayReader::SetPasswordProtection(usePw);
}

void CTavrixLanveroDlg::SetConfigPassword(const std::string& password) {
    GatewayReader::SetConfigPassword(password);
}

void CTavrixLanveroDlg::SetBroadcastSetting(const std::string& broadcast) {
    GatewayReader::SetBroadcastSetting(broadcast);
}

// ---------------------------------------------------------------------------
// Window

ViewResources CTavrixLanveroDlg::Resources() {
    ViewResources resources;
    // The busy state swaps button icons; each picture is drawn once. The icons'
    // own size, 32 pixels, comes first: buttons show an icon at its first size.
    auto icons = std::make_shared<std::map<int, QIcon>>();
    resources.icon = [icons](int number) {
        auto it = icons->find(number);
        if (it == icons->end()) {
            const QIcon drawn = LoadIcon(number);
            QIcon icon;
            if (!drawn.isNull()) {
                icon.addPixmap(drawn.pixmap(32));
                for (const QSize& size : drawn.availableSizes()) {
                    if (size.width() != 32) icon.addPixmap(drawn.pixmap(size));
                }
            }
            it = icons->emplace(number, icon).first;
        }
        return it->second;
    };
    resources.bitmap = [](int number) { return LegendBitmap(number); };
    resources.listProxy = [this](int id) -> QSortFilterProxyModel* {
        if (id != idc::kTable) return nullptr;
        auto* proxy = new GatewayTableProxy(Table());
        proxy->SetNotRead([this](int row) { return RowNotRead(row); });
        return proxy;
    };
    resources.rowImage = [this](int image) {
        if (image < 0 || image >= static_cast<int>(imageList_.size())) return QPixmap();
        return imageList_[static_cast<std::size_t>(image)];
    };
    return resources;
}

void CTavrixLanveroDlg::DropView() {
    tableView_ = nullptr;
    access_ = nullptr;
    filter_ = nullptr;
    view_.reset();
}

void CTavrixLanveroDlg::MakeView() {
    DropView();
    view_ = std::make_unique<DialogView>(*dialog_, Resources(), parent_);
    tableView_ = new GatewayTableView(*view_, Model(), idc::kTable);
    // Opens at its template size; enlarged, the table takes the room.
    view_->SetGrowingControl(idc::kTable);
    view_->PinToBottom(kPinnedFromY);
    access_ = new WindowAccess(*view_, Model());
    filter_ = new TableFilter(*view_, *tableView_, idc::kTable, [this] { ShowGatewayCount(); });
    filter_->SetColumnsChanged([this](const std::vector<int>& columns) {
        if (!profile_) return;
        if (Result<void> written = profile_->WriteShownColumns(columns); !written)
            SetStatusText(written.error().text);
    });
    severalRows_ = false;
    AddPlantActions();
    // An empty status line still says what the last change did, or why nothing answered.
    view_->SetShownText(idc::kStatus, [this](const QString& text) {
        const QString shown = text.isEmpty() ? QString::fromStdString(IdleStatus()) : text;
        if (access_) access_->StatusShown(shown);
        return shown;
    });
    // Beside the broadcast address: the addresses asked beyond it.
    if (QWidget* broadcast = view_->Widget(idc::kBroadcast)) {
        broadcast->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(broadcast, &QWidget::customContextMenuRequested, broadcast,
                         [this, broadcast](const QPoint& at) {
                             if (!Model().WindowEnabled()) return;
                             QMenu menu(broadcast);
                             QAction* targets =
                                 menu.addAction(QString::fromStdString(Str(kTargetsCommand)));
                             if (menu.exec(broadcast->mapToGlobal(at)) == targets)
                                 OnTargetsCommand();
                         });
    }
    std::weak_ptr<int> alive = alive_;
    new FirstPaintWatcher(view_.get(), [this, alive] {
        if (alive.lock() && shownObserver_) shownObserver_();
    });
}

void CTavrixLanveroDlg::ShowGatewayCount() {
    const std::string listed = std::to_string(Table().RowCount());
    if (filter_ && filter_->Filtering()) {
        Model().SetText(
            idc::kGatewayCount,
            StrWith(kStringShownOfListed, {std::to_string(filter_->ShownRows()), listed}));
    } else {
        Model().SetText(idc::kGatewayCount, listed);
    }
}

int CTavrixLanveroDlg::RunModal() {
    MakeView();
    const int result = view_->RunModal();
    DropView();
    return result;
}

void CTavrixLanveroDlg::Show() {
    MakeView();
    view_->Show();
}

void CTavrixLanveroDlg::InitHeadless() {
    dialog_->Restart();
    dialog_->RunInit();
}

void CTavrixLanveroDlg::EndDialog(int result) { dialog_->EndDialog(result); }

bool CTavrixLanveroDlg::OnInitDialog() {
    ControlModel& m = Model();
    const int edition = Edition();

    m.SetWindowIcon(largeIcon_);  // the icon carries the small picture of icon 129 too

    for (std::size_t i = 0; i < kIconButtons.size(); ++i) {
        buttons_[i].Attach(m, kIconButtons[i].control);
        buttons_[i].SetIcon(kIconButtons[i].icon);
        buttons_[i].SetFlat(false);
    }

    BuildAdapterBroadcastList();

    if (EditionTraitsOf(edition).oemControls) {
        m.ClearEntries(idc::kOemType);
        for (const GatewayType& type : kGatewayTypes) {
            m.AddEntry(idc::kOemType, OemTypeEntryText(type.code, Str(type.nameString)));
        }
        m.SetSelection(idc::kOemType, 0);
        m.SetVisible(idc::kOemType, true);
        m.SetVisible(idc::kOemCheck, true);
        m.SetText(idc::kPortHint, Str(EditionTraitsOf(edition).portHintString));
    } else if (OffersOneMode(edition)) {
        m.SetText(idc::kPortHint, Str(EditionTraitsOf(edition).portHintString));
        if (!EditionTraitsOf(edition).dhcpHint) m.SetVisible(idc::kDhcpHint, false);
    } else {
        m.SetVisible(idc::kOemType, false);
        m.SetVisible(idc::kOemCheck, false);
    }

    m.SetVisible(idc::kProgress, false);
    m.SetTitle(Str(kStringFirstTitle + edition));
    SetMessageCaption(m.Title());  // every message box names the edition as the window does

    // Gateway table: row images and columns. The view always selects whole rows.
    imageList_.clear();
    if (qGuiApp) {
        for (int image = 0; image < 6; ++image) imageList_.push_back(RowImage(image));
    }
    m.AttachTable(idc::kTable, &Table());
    m.SetContextMenu(
        idc::kTable,
        {{kFastRefreshCommand, Str(kFastRefreshCommand), kFastRefreshKeys, true},
         {kCopyRowsCommand, Str(kCopyRowsCommand), kCopyRowsKeys, false, Table().Selected() >= 0}});
    // The edition's profile may make the fast read the window's refresh, and may
    // name gateways beyond the broadcast, which only the fast read asks.
    fastRefreshProfile_ = profile_ && profile_->FastRefreshEnabled();
    TakeProfileTargets();
    ShowGatewayCount();
    if (m.ColumnCount(idc::kTable) == 0) {
        for (int column = 0; column < kColumnCount; ++column) {
            const Column& c = kColumns[static_cast<std::size_t>(column)];
            m.InsertColumn(idc::kTable, column, Str(c.header), c.width);
        }
    }

    m.ClearEntries(idc::kMode);
    const int modes = EditionTraitsOf(edition).modeChoices;
    for (int mode = 0; mode < modes; ++mode) m.AddEntry(idc::kMode, Str(kStringFirstMode + mode));
    m.SetSelection(idc::kMode, EditionTraitsOf(edition).initialMode);

    ApplyModeRules();
    UpdatePasswordStatus();
    OnGatewayItemChanged();

    // The first refresh runs once the window is on the screen.
    PostNetworkMessage(kNetworkRefresh);
    return true;
}

void CTavrixLanveroDlg::UpdatePasswordStatus() {
    Model().SetText(idc::kPasswordStatus,
                    Str(PasswordProtection() ? kStringPasswordOn : kStringPasswordOff));
}

// ---------------------------------------------------------------------------
// Configuration form

void CTavrixLanveroDlg::SetSerialGroupVisible(bool visible) {
    for (int id : kSerialGroup) Model().SetVisible(id, visible);
}

void CTavrixLanveroDlg::SetCommunicationFieldsVisible(bool visible) {
    for (int id : {idc::kModeLabel, idc::kMode, idc::kPortLabel, idc::kPort, idc::kPortHint}) {
        Model().SetVisible(id, visible);
    }
}

void CTavrixLanveroDlg::OnGatewayItemChanged() {
    ControlModel& m = Model();
    const GatewayTable& table = Table();
    const int row = table.Selected();

    SetCommunicationFieldsVisible(true);

    if (row < 0) {
        for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kDefaultGateway, idc::kMode,
                       idc::kPort, idc::kAllowedMask, idc::kRemoteIp}) {
            m.SetEnabled(id, false);
        }
        for (int id : kSerialLists) {
            m.SetSelection(id, -1);
            m.SetEnabled(id, false);
        }
        SetSerialGroupVisible(false);
        for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kDefaultGateway, idc::kPort,
                       idc::kAllowedMask, idc::kRemoteIp}) {
            m.SetText(id, "");
        }
        ApplyModeRules();
        return;
    }

    m.SetEnabled(idc::kMode, !EditionTraitsOf(Edition()).modeFixed);
    for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kDefaultGateway, idc::kPort,
                   idc::kAllowedMask, idc::kRemoteIp}) {
        m.SetEnabled(id, true);
    }
    const GatewayForm form = FormOfGateway(table.At(row), Edition());
    m.SetText(idc::kIp, form.ip);
    m.SetText(idc::kMac, form.mac);
    m.SetText(idc::kSubnetMask, form.subnetMask);
    m.SetText(idc::kDefaultGateway, form.defaultGateway);

    if (form.modeOffered) {
        m.SetSelection(idc::kMode, form.mode);
        m.SetText(idc::kPort, form.port);
        m.SetText(idc::kRemoteIp, form.remoteIp);
        m.SetText(idc::kAllowedMask, form.allowedMask);
        if (form.serialOffered) FillSerialGroup(form);
        ApplyModeRules();
        return;
    }

    // A gateway of unknown type: only its address fields are offered.
    m.SetText(idc::kModeDescription, "");
    SetCommunicationFieldsVisible(false);
    for (int id : {idc::kRemoteLabel, idc::kRemoteIp, idc::kMaskLabel, idc::kAllowedMask,
                   idc::kRemoteHint, idc::kMaskHint}) {
        m.SetVisible(id, false);
    }
    SetSerialGroupVisible(false);
}

void CTavrixLanveroDlg::FillSerialGroup(const GatewayForm& form) {
    ControlModel& m = Model();
    SetSerialGroupVisible(true);
    for (int id : kSerialLists) m.SetEnabled(id, true);
    DropOwnBaudRate();
    // A rate the list does not offer is kept, so that a write leaves it as it is.
    if (form.ownBaud) {
        m.SetSelection(idc::kBaud, m.AddEntry(idc::kBaud, std::to_string(*form.ownBaud)));
    } else {
        m.SetSelection(idc::kBaud, form.baud);
    }
    m.SetSelection(idc::kDataBits, form.dataBits);
    m.SetSelection(idc::kStopBits, form.stopBits);
    m.SetSelection(idc::kParity, form.parity);
    m.SetSelection(idc::kFlow, form.flow);
}

void CTavrixLanveroDlg::DropOwnBaudRate() {
    ControlModel& m = Model();
    const std::vector<std::string>& offered = m.Find(idc::kBaud)->layout.entries;
    if (m.Entries(idc::kBaud) == offered) return;
    m.ClearEntries(idc::kBaud);
    for (const std::string& rate : offered) m.AddEntry(idc::kBaud, rate);
}

void CTavrixLanveroDlg::ApplyModeRules() {
    ControlModel& m = Model();
    int mode = m.Selection(idc::kMode);
    if (mode < 0) mode = 0;

    m.SetVisible(idc::kRemoteLabel, true);
    m.SetVisible(idc::kRemoteIp, true);
    bool maskShown = true;
    if (EditionTraitsOf(Edition()).modeFixed) {
        m.SetText(idc::kModeDescription, "");
        maskShown = false;
    } else {
        m.SetText(idc::kModeDescription, Str(kStringFirstModeDescription + mode));
        maskShown = mode != kModeTcpClient;
    }
    for (int id : {idc::kMaskLabel, idc::kAllowedMask, idc::kMaskHint}) m.SetVisible(id, maskShown);

    m.SetVisible(idc::kRemoteHint, false);
    const bool allowedRemote = mode == kModeTcpServer || mode == kModeUdpPassive;
    m.SetText(idc::kRemoteLabel,
              Str(allowedRemote ? kStringAllowedRemote : kStringRemoteConnection));
}

void CTavrixLanveroDlg::OnOemCheckClicked() {
    ControlModel& m = Model();
    if (!m.Checked(idc::kOemCheck)) return;
    const OemPreset preset;  // the box's own; the chosen type may then change the mode
    m.SetSelection(idc::kMode, preset.mode);
    ApplyModeRules();
    m.SetText(idc::kPort, preset.port);
    m.SetText(idc::kAllowedMask, preset.allowedMask);
    m.SetText(idc::kRemoteIp, preset.remoteIp);
    ApplyOemTypeRule();
}

void CTavrixLanveroDlg::ApplyOemTypeRule() {
    const int mode = OemPresetOf(TypeCodeFromOemEntry(Model().CurText(idc::kOemType))).mode;
    if (mode == OemPreset{}.mode) return;
    Model().SetSelection(idc::kMode, mode);
    ApplyModeRules();
}

// ---------------------------------------------------------------------------
// What the socket and the refresh ask of the window

std::string CTavrixLanveroDlg::ControlText(int id) const {
    const ControlModel& m = Model();
    if (m.Kind(id) == ControlKind::DropDownList) return m.CurText(id);
    return m.Text(id);
}

int CTavrixLanveroDlg::ControlSelection(int id) const { return Model().Selection(id); }

void CTavrixLanveroDlg::SetBusy(bool busy) {
    ControlModel& m = Model();
    // Escape during the refresh stops the reads of the rows that remain.
    if (busy && !escapeWhileBusy_ && view_ && QCoreApplication::instance() != nullptr) {
        escapeWhileBusy_ = std::make_unique<EscapeFilter>(view_.get(), [this] { CancelRefresh(); });
        QCoreApplication::instance()->installEventFilter(escapeWhileBusy_.get());
    } else if (!busy) {
        escapeWhileBusy_.reset();  // a destroyed filter leaves the application's list
    }
    // During a refresh the table can be scrolled and its rows looked at; while Set
    // configuration runs the form it reads must stay as it is.
    if (view_) view_->SetLiveWhileDisabled(busy && !settingConfiguration_ ? idc::kTable : kNoId);
    if (busy) {
        m.SetWindowEnabled(false);
        m.SetEnabled(idc::kRefresh, false);
        m.SetEnabled(idc::kSetConfig, false);
        buttons_[0].SetIcon(kRefreshBusyIcon);
        buttons_[1].SetIcon(kSetConfigBusyIcon);
    } else {
        buttons_[0].SetIcon(kRefreshIcon);
        buttons_[1].SetIcon(kSetConfigIcon);
        m.SetWindowEnabled(true);
        m.SetEnabled(idc::kRefresh, true);
        m.SetEnabled(idc::kSetConfig, true);
    }
}

void CTavrixLanveroDlg::SetStatus(int stringNumber) {
    Model().SetText(idc::kStatus, Str(stringNumber));
}

void CTavrixLanveroDlg::SetStatusText(const std::string& text) {
    Model().SetText(idc::kStatus, text);
}

std::string CTavrixLanveroDlg::SelectedRowsText() const {
    const GatewayTable& table = Table();
    const int row = table.Selected();
    if (row < 0) return {};
    std::string line;
    for (int column = 0; column <= col::kMask; ++column) {
        if (column > 0) line += '\t';
        line += table.Text(row, column);
    }
    return line + '\n';
}

void CTavrixLanveroDlg::OnCopyRows() {
    const std::string text = SelectedRowsText();
    if (text.empty() || !qGuiApp) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void CTavrixLanveroDlg::ShowExportButton(bool visible) {
    Model().SetVisible(idc::kExport, visible);
}

void CTavrixLanveroDlg::FocusTable() {
    Model().SetFocus(idc::kTable);
    AfterRefresh();
    // The refresh ends right after this; observers run once it has returned.
    if (refreshObserver_) {
        std::weak_ptr<int> alive = alive_;
        PostToUiThread([this, alive] {
            if (alive.lock() && refreshObserver_) refreshObserver_();
        });
    }
}

void CTavrixLanveroDlg::BeginWaitCursor() { CurrentUiServices().BeginWaitCursor(); }
void CTavrixLanveroDlg::RestoreWaitCursor() { CurrentUiServices().RestoreWaitCursor(); }
void CTavrixLanveroDlg::EndWaitCursor() { CurrentUiServices().EndWaitCursor(); }

// While the rows are read one after the other the bar counts rows, not the steps
// of each row's wait.
void CTavrixLanveroDlg::ShowProgress(bool visible) {
    if (readingInTurn_) return;
    Model().SetVisible(idc::kProgress, visible);
}
void CTavrixLanveroDlg::SetProgressRange(int lower, int upper) {
    if (readingInTurn_) return;
    Model().SetRange(idc::kProgress, lower, upper);
}
void CTavrixLanveroDlg::SetProgressPos(int position) {
    if (readingInTurn_) return;
    Model().SetPos(idc::kProgress, position);
}

void CTavrixLanveroDlg::ShowRowsRead(int read, int found) {
    GatewayReader::ShowRowsRead(read, found);
    // The rows reach the table once the read is over; till then the count is theirs.
    Model().SetText(idc::kGatewayCount, std::to_string(found));
}

void CTavrixLanveroDlg::AfterRefresh() {
    ControlModel& m = Model();
    const GatewayTable& table = Table();
    bool notRead = false;
    for (int row = 0; row < table.RowCount() && !notRead; ++row) notRead = RowNotRead(row);
    m.SetVisible(idc::kNotReadLegendImage, notRead);
    m.SetVisible(idc::kNotReadLegendText, notRead);
    nothingAnswered_ = table.RowCount() == 0 && !LastRefresh().stopped;
    // The keyboard starts on the first row the table shows, and the form shows it.
    if (!firstRefreshDone_ && tableView_ && table.RowCount() > 0 && table.Selected() < 0)
        m.SelectRow(idc::kTable, tableView_->TableRow(0));
    firstRefreshDone_ = true;
    ShowStatusAgain();
}

void CTavrixLanveroDlg::ShowStatusAgain() {
    if (view_) view_->RefreshText(idc::kStatus);
}

std::string CTavrixLanveroDlg::IdleStatus() const {
    if (!targetsProblem_.empty()) return targetsProblem_;
    if (nothingAnswered_) {
        return StrWith(kStringNothingAnswered, {std::to_string(kPortFamily0),
                                                std::to_string(kPortFamily1), BroadcastSetting()});
    }
    return lastResult_;
}

void CTavrixLanveroDlg::KeepResult(const std::string& macText) {
    if (commandText_.empty()) return;
    const std::optional<MacAddress> mac = MacFromDigits(NormaliseMac(macText));
    lastResult_ = StrWith(kStringResultOfGateway,
                          {mac ? MacText(*mac) : macText, Model().Text(idc::kIp), commandText_});
    commandText_.clear();
    ShowStatusAgain();
}

void CTavrixLanveroDlg::OnFilterCommand() {
    if (filter_) filter_->Open();
}

void CTavrixLanveroDlg::ShowRowsReadInTurn(int read, int found) {
    ControlModel& m = Model();
    readingInTurn_ = true;
    m.SetRange(idc::kProgress, 0, found);
    m.SetPos(idc::kProgress, read);
    m.SetText(idc::kProgress,
              StrWith(kStringRowsReadInTurn, {std::to_string(read), std::to_string(found)}));
    m.SetVisible(idc::kProgress, true);
}

void CTavrixLanveroDlg::ShowRefreshEnd() {
    ControlModel& m = Model();
    if (readingInTurn_) {
        readingInTurn_ = false;
        m.SetVisible(idc::kProgress, false);
        m.SetText(idc::kProgress, "");
    }
    GatewayReader::ShowRefreshEnd();
    const RefreshSummary& last = LastRefresh();
    if (last.stopped) {
        SetStatusText(StrWith(kStringRefreshStopped,
                              {std::to_string(last.read), std::to_string(last.found)}));
    } else if (last.found > kManyGateways && !fastRefreshMentioned_ &&
               m.Text(idc::kStatus).empty()) {
        fastRefreshMentioned_ = true;
        SetStatusText(StrWith(kStringFastRefreshHint,
                              {std::to_string(last.found), Str(kStringFastRefreshKeys)}));
    }
}

}  // namespace lanvero
