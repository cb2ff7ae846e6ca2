// The plant commands (window shortcuts and the Export list button's menu): restore from a saved
// list (the command line's export, CSV or JSON) and the shared fields set on the selected rows.
// Both go through core: the plant diff (core/PlantDiff.h), the shared write's plan
// (core/SharedWrite.h), the address guard over every gateway before anything is
// sent, then one verified write (core/VerifiedWrite.h) per gateway, one after the
// other with the window's waits. Each gateway's result shows in its row. A restore
// writes a row's address fields too, as apply does; the shared set never does.
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/AddressGuard.h"
#include "core/FormChecks.h"
#include "core/SavedListText.h"
#include "core/StepEngine.h"
#include "core/TypedValues.h"
#include "platform/Clock.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"
#include "ui/main/CTavrixLanveroDlg.h"
#include "ui/main/GatewayTableView.h"

namespace lanvero {

namespace {

constexpr int kStringRestoreTitle = 5313;
constexpr int kStringRestoreButton = 5314;
constexpr int kStringClose = 5315;
constexpr int kStringOtherDifferences = 5316;
constexpr int kStringResult = 5317;
constexpr int kStringNoAnswer = 5318;
constexpr int kStringCellDiffers = 5319;  // %1 in the list, %2 on the plant
constexpr int kStringVerified = 5320;
constexpr int kStringNotVerified = 5321;  // %1 the fields
constexpr int kStringFailed = 5322;
constexpr int kStringNothingToChange = 5323;
constexpr int kStringRefused = 5324;
constexpr int kStringSent = 5325;
constexpr int kStringStopped = 5326;
constexpr int kStringNotListed = 5327;
constexpr int kStringLastResults = 5328;   // %1 the gateways' results
constexpr int kStringSetTitle = 5329;      // %1 how many gateways
constexpr int kStringBadListValue = 5333;  // %1 the field
constexpr int kStringSetButton = 5334;
constexpr int kStringBadFormValue = 5335;  // %1 the field's label
constexpr int kStringSetIntro = 5336;
constexpr int kStringListFilter = 5337;
constexpr int kStringAllFiles = 5338;
constexpr int kStringGateway = 5340;
constexpr int kStringAsSaved = 5341;
constexpr int kStringNothingTicked = 5342;

// The fields a restore and the shared set write, their export keys and the
// window's column headers.
struct SharedColumn {
    FormField field;
    // The field's name as the plant diff and a saved list spell it; a change is matched to its
    // column by this text, and the shared set's check boxes take it as object name.
    const char* key;
    // String number of the label, used for the restore table's header, the check box text and the
    // message about a bad form value.
    int header;
};
// The order here is the order of the restore table's columns and of the check boxes. A new entry
// also needs a case in SharedFieldsOfForm, which refuses fields it does not list, and a branch in
// the control lookup of OnSetSelectedCommand, which takes whatever is left for the flow control.
constexpr SharedColumn kSharedColumns[] = {
    {FormField::Mode, "mode", 138},         {FormField::Port, "port", 139},
    {FormField::RemoteIp, "remoteIp", 140}, {FormField::AllowedMask, "allowedMask", 141},
    {FormField::Baud, "baud", 185},         {FormField::DataBits, "dataBits", 186},
    {FormField::StopBits, "stopBits", 187}, {FormField::Parity, "parity", 188},
    {FormField::Flow, "flow", 189},
};
constexpr int kSharedCount = static_cast<int>(std::size(kSharedColumns));

// Compares the characters, as key is a std::string; the match is exact, letter case included.
bool IsSharedKey(const std::string& key) {
    return std::any_of(std::begin(kSharedColumns), std::end(kSharedColumns),
                       [&key](const SharedColumn& c) { return key == c.key; });
}

// The export's fields a restore writes beside the shared ones.
bool IsAddressKey(const std::string& key) {
    // Changes in these fields make a row restorable although they have no column of their own: the
    // restore table shows them in its last column.
    return key == "ip" || key == "dhcp" || key == "subnetMask" || key == "hostBits" ||
           key == "defaultGateway" || key == "storedHostBits";
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Turns the end of one verified write into the text of the result column. Only the unverified ends
// carry detail, the names of the fields concerned.
std::string ResultText(const WriteOutcome& outcome) {
    switch (outcome.end) {
        case WriteEnd::Verified:
            return Str(kStringVerified);
        case WriteEnd::NotVerified:
        // Both ends share one text; the list of fields tells the user where to look.
        case WriteEnd::NotConfirmed: {
            std::string fields;
            for (const ReadBackDifference& d : outcome.differences) {
                // These three kinds concern a field and are named by its key; the other kinds are
                // named by the address they carry.
                const std::string what = d.kind == ReadBackDifference::Kind::Differs ||
                                                 d.kind == ReadBackDifference::Kind::NotRead ||
                                                 d.kind == ReadBackDifference::Kind::NotConfirmed
                                             ? std::string(NamesOf(d.field).key)
                                             : d.address;
                // Several differences may concern the same field, and one mention is enough: port,
                // baud, port becomes "port, baud".
                if (fields.find(what) == std::string::npos)
                    fields += (fields.empty() ? "" : ", ") + what;
            }
            return StrWith(kStringNotVerified, {fields});
        }
        case WriteEnd::Failed:
            return Str(kStringFailed);
        case WriteEnd::Interrupted:
            return Str(kStringStopped);
        case WriteEnd::NothingSent:
            return Str(kStringNothingToChange);
        case WriteEnd::Sent:
        case WriteEnd::DryRun:
            return Str(kStringSent);
        case WriteEnd::Refused:
            return Str(kStringRefused);
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so a
    // compiler that checks for it can point out a new enumerator without a text.
    return Str(kStringFailed);
}

// The dialog both commands show: their gateways in a list with a result column, a
// button that writes, and Close.
class PlantDialog final : public QDialog {
public:
    // Builds the parts both commands share. The caller still has to label the write button,
    // connect it and fill the rows; the headers must name the gateway first and the result second,
    // since ShowResult writes to a fixed column.
    PlantDialog(QWidget* owner, const QString& title, const QStringList& headers) : QDialog(owner) {
        setWindowTitle(title);
        setObjectName(QStringLiteral("plantDialog"));
        auto* layout = new QVBoxLayout(this);
        intro = new QLabel(this);
        intro->setWordWrap(true);
        // Takes no room until a caller sets a text and shows it; the restore leaves it hidden.
        intro->hide();
        layout->addWidget(intro);
        rows = new QTreeWidget(this);
        rows->setObjectName(QStringLiteral("plantRows"));
        rows->setRootIsDecorated(false);
        rows->setHeaderLabels(headers);
        rows->setAccessibleName(title);
        // The stretch of 1 gives the list the height gained when the dialog is enlarged.
        layout->addWidget(rows, 1);
        // Empty at first: the shared set puts its check boxes here, the restore adds nothing. The
        // addLayout call below hands it to the outer layout.
        fields = new QVBoxLayout;
        layout->addLayout(fields);
        auto* buttons = new QDialogButtonBox(this);
        // An action button neither accepts nor rejects the dialog, so it stays open after a write
        // and the results can be read in it.
        write = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
        write->setObjectName(QStringLiteral("plantWrite"));
        QPushButton* close = buttons->addButton(Q(Str(kStringClose)), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("plantClose"));
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        resize(1100, 440);
    }
    // Sets the same text for screen readers, then widens the column, as the results come after the
    // columns were first fitted.
    void ShowResult(QTreeWidgetItem* item, const std::string& text) {
        item->setText(resultColumn, Q(text));
        item->setData(resultColumn, Qt::AccessibleTextRole, Q(text));
        rows->resizeColumnToContents(resultColumn);
    }

    // The dialog owns these through Qt's parent links; they are valid as long as it is and must
    // not be deleted by a caller.
    QLabel* intro = nullptr;
    QTreeWidget* rows = nullptr;
    QVBoxLayout* fields = nullptr;
    QPushButton* write = nullptr;
    static constexpr int resultColumn = 1;  // beside the gateway
};

// The writes' steps in the window's status line while they run.
class StatusProgress final : public WriteProgress {
public:
    explicit StatusProgress(CTavrixLanveroDlg& window) : window_(window) {}
    void Status(int stringNumber) override {
        // A step without a text of its own passes 0 and leaves the line as it stands; only
        // WaitEnded hands 0 on to the window.
        if (stringNumber != 0) window_.SetStatus(stringNumber);
    }
    void WaitEnded() override { window_.SetStatus(0); }

private:
    CTavrixLanveroDlg& window_;
};

QWidget* Owner(DialogView* view) {
    // Without a view the active window serves, and that may be null: the dialog then simply has no
    // parent.
    return view ? static_cast<QWidget*>(view) : QApplication::activeWindow();
}

}  // namespace

bool CTavrixLanveroDlg::RestoreRow::Restorable() const {
    // Without fields there is nothing to write, so the write handler may dereference them once
    // this function has returned true.
    if (missing || !fields) return false;
    // One writable change is enough. A row that differs only in other fields is still shown with
    // its differences but cannot be ticked.
    return std::any_of(changes.begin(), changes.end(), [](const FieldChange& c) {
        return IsSharedKey(c.field) || IsAddressKey(c.field);
    });
}

void CTavrixLanveroDlg::AddPlantActions() {
    if (!view_) return;
    // Window shortcuts, and the Export list button's context menu: the table's and
    // the header's menus keep the entries they have.
    struct Entry {
        // Serves three ends: the command's number, the string number of its text and the end of
        // the action's object name.
        int command;
        const char* keys;
        std::function<void()> run;
    };
    const Entry entries[] = {
        {kRestoreCommand, "Ctrl+Shift+O", [this] { OnRestoreCommand(); }},
        {kSetSelectedCommand, "Ctrl+Shift+M", [this] { OnSetSelectedCommand(); }},
    };
    QList<QAction*> actions;
    for (const Entry& e : entries) {
        auto* action = new QAction(Q(Str(e.command)), view_.get());
        action->setObjectName(QStringLiteral("plantCommand%1").arg(e.command));
        action->setShortcut(QKeySequence(QString::fromLatin1(e.keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only for an action that belongs to a widget; the context menu below
        // exists just while it is open and could not provide that.
        view_->addAction(action);
        // The view as context ends the connection with the view. The function is copied into the
        // lambda because the entries array is gone when this method returns.
        QObject::connect(action, &QAction::triggered, view_.get(), [this, run = e.run] {
            // Checked on each trigger, since the actions themselves stay enabled while the window
            // is disabled.
            if (Model().WindowEnabled()) run();
        });
        actions << action;
    }
    // Has no shortcut and is not added to the view, so it is reached through the menu only. The
    // action lives as long as the view and so remembers its check mark between two openings of the
    // menu.
    auto* several = new QAction(Q(Str(kSeveralRowsCommand)), view_.get());
    several->setObjectName(QStringLiteral("plantCommand%1").arg(kSeveralRowsCommand));
    several->setCheckable(true);
    QObject::connect(several, &QAction::toggled, view_.get(),
                     [this](bool on) { SetSeveralRows(on); });
    actions << several;
    QWidget* exportButton = view_->Widget(idc::kExport);
    // Without the button there is no menu, but the two shortcuts are already in place.
    if (!exportButton) return;
    // Needed for the signal connected below: with the default policy Qt does not emit it.
    exportButton->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(exportButton, &QWidget::customContextMenuRequested, exportButton,
                     [this, exportButton, actions](const QPoint& at) {
                         if (!Model().WindowEnabled()) return;
                         // A fresh menu for each request. The actions belong to the view, so they
                         // outlive it.
                         QMenu menu(exportButton);
                         menu.addActions(actions);
                         // The signal gives the point in the button's coordinates, while exec
                         // expects screen coordinates.
                         menu.exec(exportButton->mapToGlobal(at));
                     });
}

void CTavrixLanveroDlg::SetSeveralRows(bool on) {
    // Kept even without a view, so the setting is not lost when there is no widget to apply it to.
    severalRows_ = on;
    if (view_) view_->SetMultiSelection(idc::kTable, on);
}

// An empty path means that nothing was chosen, which OnRestoreCommand takes as a cancel. A chooser
// that has been set replaces the dialog altogether.
QString CTavrixLanveroDlg::AskRestorePath() {
    if (restorePathChooser_) return restorePathChooser_();
    // Widgets need a QApplication; under a plain QCoreApplication the answer is an empty path
    // instead of a dialog.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return {};
    QFileDialog dialog(Owner(view_.get()), Q(Str(kRestoreCommand)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({Q(Str(kStringListFilter)), Q(Str(kStringAllFiles))});
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

// Gives one row per listed gateway, in the list's order, compared with the gateways in the table.
// Gateways are matched by normalised MAC address, so two spellings of one address meet. A list
// that cannot be read or parsed ends in an error; one bad value in a gateway only marks that
// gateway's row.
Result<std::vector<CTavrixLanveroDlg::RestoreRow>> CTavrixLanveroDlg::ReadRestoreList(
    const std::string& path) {
    // The same bounds as apply's: a regular file only, so many bytes and gateways.
    Result<std::string> read = ReadSavedListText(path);
    if (!read) return std::move(read.error());
    const std::string name = QFileInfo(Q(path)).fileName().toStdString();
    Result<std::vector<ListedGateway>> listed = ReadGatewayList(*read, name);
    if (!listed) return std::move(listed.error());
    // Kept in a variable because the ip pointer below points into it.
    const std::vector<ListedGateway> plant = PlantGateways(Table());
    const PlantDiff diff = DiffPlant(*listed, plant);

    std::vector<RestoreRow> rows;
    for (const ListedGateway& gateway : *listed) {
        RestoreRow row;
        const std::string* mac = gateway.Field("mac");
        row.mac = mac ? NormaliseMac(*mac) : "";
        for (const GatewayRef& ref : diff.missing) {
            if (NormaliseMac(ref.mac) == row.mac) row.missing = true;
        }
        // Points to the address for the row's name: the one the plant has now if it is known,
        // otherwise the one saved in the list.
        const std::string* ip = nullptr;
        if (!row.missing) {
            for (const ListedGateway& p : plant) {
                const std::string* pMac = p.Field("mac");
                if (pMac && NormaliseMac(*pMac) == row.mac) {
                    // All the plant's fields are kept, not just the differing ones, so that the
                    // dialog can fill the cells that agree as well. The first gateway with this
                    // MAC address is taken.
                    row.plant = p.fields;
                    ip = p.Field("ip");
                    break;
                }
            }
            for (const FieldChange& c : diff.changed) {
                if (NormaliseMac(c.mac) == row.mac) row.changes.push_back(c);
            }
        }
        if (!ip) ip = gateway.Field("ip");
        // The MAC address as the list spells it, followed by the IP address in brackets if there
        // is one.
        row.name = (mac ? *mac : row.mac) + (ip && !ip->empty() ? " (" + *ip + ")" : "");
        // When a value cannot be used the fields stay empty and badField names it; the row is
        // still returned, so the dialog can show the reason.
        row.fields = SharedFieldsOf(gateway, row.badField);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Writes each entry's fields to the gateway with that MAC address, in the order given. Returns
// nothing if the guard refused, otherwise exactly one text per entry, unlisted gateways included:
// callers pair results with their rows by position.
std::optional<std::vector<std::string>> CTavrixLanveroDlg::WriteShared(
    const std::vector<std::pair<std::string, SharedFields>>& writes) {
    // Every gateway passes the guard before the first write goes out.
    const auto plant = [this] {
        // Built anew on each call, because a write lists the gateways again and the table may have
        // changed. The row limit is passed only when the list was cut.
        PlantAsRead p =
            PlantOf(Table(), HostAddresses(), ListCut() ? kMaxListRows : 0, UnreadRows());
        p.twinsAcrossFamilies = false;  // as Set configuration takes a MAC in both families
        return p;
    };
    const PlantAsRead before = plant();
    // Each step's request, the address a restore asks among them.
    std::vector<AddressRequest> requests;
    for (const auto& [mac, fields] : writes) {
        const int row = Table().FindFirstByMac(mac);
        // Asks for no address here; the loop that writes reports such a gateway as not listed.
        if (row < 0) continue;
        for (const SharedFields& step : RestoreSteps(Table().At(row), fields))
            requests.push_back(RestoreAddressRequest(row, step.address));
    }
    // One refusal stops the whole batch: with three gateways and one refused, none of the three is
    // written.
    if (const auto refusals = GuardWrites(before, requests); !refusals.empty()) {
        CurrentUiServices().MessageBox(RefusalBoxText(refusals, before, requests), MessageCaption(),
                                       MessageIcon::Warning);
        return std::nullopt;
    }

    std::vector<std::string> results;
    std::string summary;
    for (const auto& [mac, fields] : writes) {
        // Each write lists the gateways again: the row is looked up anew.
        const int row = Table().FindFirstByMac(mac);
        std::string result;
        std::string name = mac;
        if (row < 0) {
            result = Str(kStringNotListed);
        } else {
            // Replaces the bare MAC address in the summary with the name the table gives the
            // gateway.
            name = GatewayNameOf(Table().At(row));
            // A step that did not go through ends the gateway's steps.
            for (const SharedFields& step : RestoreSteps(Table().At(row), fields)) {
                // Looked up by MAC address for every step, because the step before may have moved
                // the row or removed it from the table.
                const int at = Table().FindFirstByMac(mac);
                if (at < 0) {
                    result = Str(kStringNotListed);
                    break;
                }
                Result<WriteRequest> request = PlanSharedWrite(Table().At(at), step, Edition());
                if (!request) {
                    // A planning error's code is the number of the string that explains it.
                    result = Str(request.error().code);
                    break;
                }
                // The guard gets the plant as it is now, with the changes of earlier gateways and
                // steps, not the state checked before the batch.
                request->guard = plant();
                StatusProgress progress(*this);
                VerifiedWrite write(
                    Table(), State(), std::move(*request), [] { return false; }, &progress);
                CoreStepRefresh refresh(*this);
                StepEngine engine(ActiveClock(), refresh);
                engine.Add(write, Table(), mac);
                engine.RunAll();
                // Each step replaces the text of the one before, so the row shows how the last
                // step that ran ended.
                result = ResultText(write.Outcome());
                const WriteEnd end = write.Outcome().end;
                // Only these two ends let the next step follow. A write that was sent but not
                // verified also stops here, as the next step would build on an unknown state.
                if (end != WriteEnd::Verified && end != WriteEnd::NothingSent) break;
            }
        }
        // Gives one line such as "first: result; second: result" for the window's status.
        summary += (summary.empty() ? "" : "; ") + name + ": " + result;
        results.push_back(result);
    }
    lastResult_ = StrWith(kStringLastResults, {summary});
    ShowStatusAgain();
    return results;
}

// Reads the named fields from the window's form and leaves the others unset. The first unusable
// value ends it, and the error carries the field so that the caller can name its label.
Result<SharedFields> CTavrixLanveroDlg::SharedFieldsOfForm(
    const std::vector<FormField>& fields) const {
    const ControlModel& m = Model();
    FormTexts texts;
    texts.modeIndex = m.Selection(idc::kMode);
    texts.port = m.Text(idc::kPort);
    texts.remoteIp = m.Text(idc::kRemoteIp);
    texts.allowedMask = m.Text(idc::kAllowedMask);
    texts.baud = m.CurText(idc::kBaud);
    texts.dataBits = m.CurText(idc::kDataBits);
    texts.stopBits = m.CurText(idc::kStopBits);
    texts.parityIndex = m.Selection(idc::kParity);
    texts.flowIndex = m.Selection(idc::kFlow);
    // Converts the whole form at once, fields that were not asked for included; the checks below
    // look only at the requested ones, so a bad value elsewhere does no harm.
    const ConfigValues values = ConfigValuesOfForm(texts);
    SharedFields shared;
    for (const FormField field : fields) {
        switch (field) {
            case FormField::Mode:
                // A negative index means that nothing is selected in the list.
                if (texts.modeIndex < 0) return Error(field);
                shared.mode = texts.modeIndex;
                break;
            case FormField::Port:
                // The typed text is checked, not the converted number, which alone would not tell
                // whether the text was a proper port.
                if (!IsTypedPort(texts.port)) return Error(field);
                shared.port = values.port;
                break;
            case FormField::RemoteIp:
                if (!IsTypedAddress(texts.remoteIp)) return Error(field);
                shared.remoteIp = values.remoteIp;
                break;
            case FormField::AllowedMask:
                if (!IsTypedAddress(texts.allowedMask)) return Error(field);
                shared.allowedMask = ParseDottedIPv4(texts.allowedMask);
                break;
            case FormField::Baud:
                if (values.baud < 1) return Error(field);
                shared.baud = values.baud;
                break;
            case FormField::DataBits:
                // Only an empty choice is refused for data bits and stop bits.
                if (texts.dataBits.empty()) return Error(field);
                shared.dataBits = values.dataBits;
                break;
            case FormField::StopBits:
                if (texts.stopBits.empty()) return Error(field);
                shared.stopBits = values.stopBits;
                break;
            case FormField::Parity:
                if (texts.parityIndex < 0) return Error(field);
                shared.parity = values.parity;
                break;
            case FormField::Flow:
                if (texts.flowIndex < 0) return Error(field);
                shared.flow = values.flow;
                break;
            default:
                return Error(field);  // an address is one gateway's
        }
    }
    return shared;
}

void CTavrixLanveroDlg::OnRestoreCommand() {
    const QString path = AskRestorePath();
    if (path.isEmpty()) return;
    const auto rows = ReadRestoreList(path.toStdString());
    // The dialog opens only for a list that could be read as a whole.
    if (!rows) {
        CurrentUiServices().MessageBox(rows.error().text, MessageCaption(), MessageIcon::Error);
        return;
    }
    // The result beside the gateway, so that it is in sight however wide the rest is.
    QStringList headers{Q(Str(kStringGateway)), Q(Str(kStringResult))};
    for (const SharedColumn& c : kSharedColumns) headers << Q(Str(c.header));
    headers << Q(Str(kStringOtherDifferences));
    PlantDialog dialog(Owner(view_.get()),
                       Q(StrWith(kStringRestoreTitle, {QFileInfo(path).fileName().toStdString()})),
                       headers);
    dialog.write->setText(Q(Str(kStringRestoreButton)));
    // Columns 0 and 1 hold the gateway and the result. With nine shared fields these take columns
    // 2 to 10, and the other differences go to column 11.
    constexpr int kFirstField = 2;
    const int otherColumn = kFirstField + kSharedCount;
    // Runs parallel to the rows: items[i] shows (*rows)[i], which the write handler relies on.
    std::vector<QTreeWidgetItem*> items;
    for (const RestoreRow& row : *rows) {
        auto* item = new QTreeWidgetItem(dialog.rows);
        item->setText(0, Q(row.name));
        // Gives an empty text when the plant lacks the field, and so blank cells for a gateway
        // that did not answer.
        const auto plantValue = [&row](const char* key) {
            for (const auto& [name, value] : row.plant) {
                if (name == key) return value;
            }
            return std::string();
        };
        std::string others;
        for (int c = 0; c < kSharedCount; ++c)
            item->setText(c + kFirstField, Q(plantValue(kSharedColumns[c].key)));
        for (const FieldChange& change : row.changes) {
            const auto column =
                std::find_if(std::begin(kSharedColumns), std::end(kSharedColumns),
                             [&change](const SharedColumn& s) { return change.field == s.key; });
            // Differences without a column are collected in the last one, address fields among
            // them even though a restore writes those.
            if (column == std::end(kSharedColumns)) {
                others += (others.empty() ? "" : "; ") + change.field + ": " + change.onPlant +
                          " \u2192 " + change.inFile;
                continue;
            }
            // A cell that differs: the plant's value, the list's after the arrow, marked.
            const int c = static_cast<int>(column - std::begin(kSharedColumns)) + kFirstField;
            // Replaces the plain value set above. The port, for example, is entry 1 of the shared
            // columns and so lands in column 3.
            item->setText(c, Q(change.onPlant + " \u2192 " + change.inFile));
            // Says in words what sighted users get from arrow and colour. The string takes the
            // list's value first, the reverse of the cell's order.
            item->setData(c, Qt::AccessibleTextRole,
                          Q(StrWith(kStringCellDiffers, {change.inFile, change.onPlant})));
            item->setBackground(c, dialog.palette().brush(QPalette::Highlight));
            item->setForeground(c, dialog.palette().brush(QPalette::HighlightedText));
            QFont bold = item->font(c);
            bold.setBold(true);
            item->setFont(c, bold);
        }
        if (row.missing) others = Str(kStringNoAnswer);
        // Comes after the check for a missing gateway and so replaces its text: a bad value in the
        // list is what the user can correct.
        if (!row.fields) others = StrWith(kStringBadListValue, {row.badField});
        if (!row.missing && row.changes.empty()) others = Str(kStringAsSaved);
        item->setText(otherColumn, Q(others));
        // Rows that a restore would change are ticked; the others cannot be.
        if (row.Restorable()) {
            // The box appears only once a check state is set; the flag alone draws none.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        } else {
            // Tree items are checkable by default, so the flag has to be taken away.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        items.push_back(item);
    }
    // Done after the last row is filled, so that the longest text in each column counts.
    for (int c = 0; c < dialog.rows->columnCount(); ++c) dialog.rows->resizeColumnToContents(c);
    // The captured locals stay valid because exec below returns only when the dialog closes, and
    // the connection ends with the dialog.
    QObject::connect(dialog.write, &QPushButton::clicked, &dialog, [&] {
        std::vector<std::pair<std::string, SharedFields>> writes;
        std::vector<QTreeWidgetItem*> written;
        for (std::size_t i = 0; i < rows->size(); ++i) {
            if (!(*rows)[i].Restorable() || items[i]->checkState(0) != Qt::Checked) continue;
            // Passes all the shared fields read from the list, not just those that differ.
            writes.emplace_back((*rows)[i].mac, *(*rows)[i].fields);
            written.push_back(items[i]);
        }
        if (writes.empty()) return;
        // Keeps a second click from starting another batch while this one waits for its gateways.
        dialog.write->setEnabled(false);
        const auto results = WriteShared(writes);
        dialog.write->setEnabled(true);
        // After a refusal the ticks stay, so the user can untick a gateway and try again.
        if (!results) return;
        // Results follow the written items, not all rows: with rows 0 and 2 ticked, the second
        // result belongs to row 2.
        for (std::size_t i = 0; i < written.size(); ++i) {
            dialog.ShowResult(written[i], (*results)[i]);
            // Whatever the result, the gateway must be ticked again before another press writes it
            // once more. The cells keep the differences found when the list was opened.
            written[i]->setCheckState(0, Qt::Unchecked);
        }
    });
    dialog.exec();
}

void CTavrixLanveroDlg::OnSetSelectedCommand() {
    if (!tableView_) return;
    std::vector<int> selected = tableView_->SelectedTableRows();
    if (selected.empty()) return;
    // The selection comes in view order; sorting gives the order of the table, in which the
    // gateways are listed and written.
    std::sort(selected.begin(), selected.end());
    std::vector<std::string> macs;
    // Remembers gateways by MAC address, since row numbers may no longer fit once a write has
    // listed the gateways again.
    for (int row : selected) macs.push_back(NormaliseMac(MacText(Table().At(row).mac)));

    PlantDialog dialog(Owner(view_.get()),
                       Q(StrWith(kStringSetTitle, {std::to_string(macs.size())})),
                       {Q(Str(kStringGateway)), Q(Str(kStringResult))});
    dialog.write->setText(Q(Str(kStringSetButton)));
    dialog.intro->setText(Q(Str(kStringSetIntro)));
    dialog.intro->show();
    std::vector<QTreeWidgetItem*> items;
    for (int row : selected) {
        auto* item = new QTreeWidgetItem(dialog.rows);
        item->setText(0, Q(GatewayNameOf(Table().At(row))));
        items.push_back(item);
    }
    dialog.rows->resizeColumnToContents(0);
    // A box per shared field the form offers, labelled with the form's value.
    std::vector<std::pair<FormField, QCheckBox*>> boxes;
    for (const SharedColumn& c : kSharedColumns) {
        const int control = c.field == FormField::Mode          ? idc::kMode
                            : c.field == FormField::Port        ? idc::kPort
                            : c.field == FormField::RemoteIp    ? idc::kRemoteIp
                            : c.field == FormField::AllowedMask ? idc::kAllowedMask
                            : c.field == FormField::Baud        ? idc::kBaud
                            : c.field == FormField::DataBits    ? idc::kDataBits
                            : c.field == FormField::StopBits    ? idc::kStopBits
                            : c.field == FormField::Parity      ? idc::kParity
                                                                : idc::kFlow;
        // A control hidden in the form gets no box, so its field cannot be ticked or written.
        if (!Model().Visible(control)) continue;
        // Lists give their current entry and edit fields their text. The label is fixed here,
        // while the values to write are read from the form at each press.
        const std::string value =
            Model().CurText(control).empty() ? Model().Text(control) : Model().CurText(control);
        auto* box = new QCheckBox(Q(Str(c.header) + ": " + value), &dialog);
        box->setObjectName(QString::fromLatin1(c.key));
        dialog.fields->addWidget(box);
        boxes.emplace_back(c.field, box);
    }
    QObject::connect(dialog.write, &QPushButton::clicked, &dialog, [&] {
        std::vector<FormField> ticked;
        for (const auto& [field, box] : boxes) {
            if (box->isChecked()) ticked.push_back(field);
        }
        if (ticked.empty()) {
            CurrentUiServices().MessageBox(Str(kStringNothingTicked), MessageCaption(),
                                           MessageIcon::Warning);
            return;
        }
        const Result<SharedFields> fields = SharedFieldsOfForm(ticked);
        if (!fields) {
            // The field is one of those ticked, and each box came from kSharedColumns, so the
            // search below finds its column.
            const FormField bad = fields.error().As<FormField>();
            const auto column =
                std::find_if(std::begin(kSharedColumns), std::end(kSharedColumns),
                             [bad](const SharedColumn& s) { return s.field == bad; });
            CurrentUiServices().MessageBox(StrWith(kStringBadFormValue, {Str(column->header)}),
                                           MessageCaption(), MessageIcon::Warning);
            return;
        }
        std::vector<std::pair<std::string, SharedFields>> writes;
        // Every selected gateway gets the same values.
        for (const std::string& mac : macs) writes.emplace_back(mac, *fields);
        dialog.write->setEnabled(false);
        const auto results = WriteShared(writes);
        dialog.write->setEnabled(true);
        if (!results) return;
        // Items, MAC addresses and results share one order and length. The ticks stay, so another
        // press writes the same fields again.
        for (std::size_t i = 0; i < items.size(); ++i) dialog.ShowResult(items[i], (*results)[i]);
    });
    dialog.exec();
}

}  // namespace lanvero
