#pragma once
// The main window (dialog 102): gateway table, configuration form, status line
// and the command buttons. All form logic works on the dialog's control model,
// so it runs with or without widgets; RunModal and Show put a DialogView on it.
#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "core/FormRules.h"
#include "core/GatewayReader.h"
#include "core/PlantDiff.h"
#include "core/SharedWrite.h"
#include "core/TargetSearch.h"
#include "platform/dialog/CButtonST.h"
#include "platform/dialog/DialogCore.h"
#include "resources/Dialog102.h"

class QWidget;

namespace lanvero {

class DialogView;
class GatewayTableView;
class TableFilter;
class WindowAccess;
struct ViewResources;

class CTavrixLanveroDlg : public GatewayReader, public IMainWindow {
public:
    // Icon resources of the window.
    static constexpr int kLargeIcon = 128;
    static constexpr int kSmallIcon = 129;
    // Icons of the refresh and set-configuration buttons, idle and busy.
    static constexpr int kRefreshIcon = 134, kRefreshBusyIcon = 136;
    static constexpr int kSetConfigIcon = 133, kSetConfigBusyIcon = 135;

    // The template comes in the language chosen at start; nothing is shown yet.
    explicit CTavrixLanveroDlg(QWidget* parent = nullptr);
    ~CTavrixLanveroDlg() override;

    // IMainWindow: what start-up gives the window before it runs.
    using GatewayReader::SetEdition;
    void SetEdition(std::int32_t edition, std::uint32_t typeFilter) override;
    void SetPasswordProtection(int usePw) override;
    void SetConfigPassword(const std::string& password) override;
    void SetBroadcastSetting(const std::string& broadcast) override;
    void SetProfile(const Settings* profile) override { profile_ = profile; }
    const Settings* Profile() const { return profile_; }
    // Shows the window modally until Escape or the close box ends it.
    int RunModal() override;

    // Set-up and a window without a modal loop (tests, developer probes).
    void Show();
    // Set-up without any window: the logic runs on the control model alone.
    void InitHeadless();
    // The dialog's end, as Cancel does it.
    void EndDialog(int result);

    DialogCore& Dialog() { return *dialog_; }
    ControlModel& Model() { return dialog_->Model(); }
    const ControlModel& Model() const { return dialog_->Model(); }
    // The window while it is shown, else nullptr.
    DialogView* View() const { return view_.get(); }
    // Its gateway table (sorting, tooltips, columns) while it is shown, else nullptr.
    GatewayTableView* TableView() const { return tableView_; }
    // Row images 0..5 of the gateway table once set up.
    const std::vector<QPixmap>& ImageList() const { return imageList_; }
    const CButtonST& Button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }

    // Set-up when the dialog opens; posts the first refresh.
    bool OnInitDialog();
    // The icon shown while the window is dragged minimised.
    int OnQueryDragIcon() const { return kLargeIcon; }

    // Configuration form.
    // Rebuilds the form from the selected row (item changed of the table).
    void OnGatewayItemChanged();
    // Mode description, remote-address label and field visibility by mode.
    void ApplyModeRules();
    // Check box 1013: when ticked, the defaults of an OEM gateway.
    void OnOemCheckClicked();
    // OEM type list 1012: type 00 03 00 01 runs UDP active.
    void ApplyOemTypeRule();
    // Password status text 1016 from the password protection flag.
    void UpdatePasswordStatus();

    // Entries of the gateway table's context menu, notified as Clicked.
    static constexpr int kFastRefreshCommand = 3500;
    static constexpr int kCopyRowsCommand = 3501;
    // The filter bar (Ctrl+F anywhere in the window) and the routed gateways.
    static constexpr int kFilterCommand = 4920;
    static constexpr int kTargetsCommand = 4930;

    // Commands.
    void OnRefreshButton() { ListRefresh(); }
    void OnFastRefresh() { FastRefresh(); }
    // Opens the filter bar under the table (while the window is shown).
    void OnFilterCommand();
    // The routed gateways' dialog: the targets the refresh asks by unicast.
    void OnTargetsCommand();
    // Why SetTargets took nothing.
    enum class TargetsProblem {
        BadList,   // the LIST does not parse
        NotSaved,  // the profile could not be written; errno where known
    };
    // Takes a targets LIST (core/TargetList.h) for the refresh and, with a profile,
    // stores it as Targets=; the error with the problem when it does not parse or
    // cannot be stored, and then nothing changes. With targets the refresh is the fast
    // read, which asks them beside the broadcast; empty brings back the refresh as it was.
    Result<void> SetTargets(const std::string& list);
    const std::string& Targets() const { return targets_; }
    // The filter bar and the header's columns while the window is shown, else nullptr.
    TableFilter* Filter() const { return filter_; }
    // What the status line shows while its own text is empty: the last change's
    // result, or why nothing answered the last refresh; empty for nothing.
    std::string IdleStatus() const;
    // The selected rows to the clipboard, as SelectedRowsText gives them.
    void OnCopyRows();
    // The visible columns of the selected rows, separated by tabs, a line per row;
    // empty without a selection.
    std::string SelectedRowsText() const;
    // Set configuration (core/SetConfiguration.h) over the form; never closes the window.
    void OnOK();
    // Before Set configuration writes to an address that another listed gateway
    // answers at too: the question, Yes or No (the default). True to go on.
    bool ConfirmSharedAddress();
    void OnExportList();

    // The plant commands (window shortcuts, and the Export list button's context
    // menu): restore from a saved list, set the shared fields on the selected rows,
    // and several rows at once.
    static constexpr int kRestoreCommand = 5310;
    static constexpr int kSetSelectedCommand = 5311;
    static constexpr int kSeveralRowsCommand = 5312;
    // One gateway of a saved list against the plant as listed.
    struct RestoreRow {
        std::string mac;                   // normalised
        std::string name;                  // "02-4C-56-00-01-01 (192.168.10.11)"
        bool missing = false;              // in the list, did not answer
        std::vector<FieldChange> changes;  // the fields that differ; empty: as saved
        // The plant's values by the export's field names; empty when missing.
        std::vector<std::pair<std::string, std::string>> plant;
        // What a restore writes; nullopt: the list's value of `badField` is none the
        // export writes.
        std::optional<SharedFields> fields;
        std::string badField;
        // The restore would write something: a shared field differs.
        bool Restorable() const;
    };
    // The saved list at `path` (the command line's export, CSV or JSON) against the
    // plant: the error with the message when it is no regular file, too large or not
    // such a list.
    Result<std::vector<RestoreRow>> ReadRestoreList(const std::string& path);
    // One verified write per gateway (normalised MAC) with its fields, one after the
    // other, once the guard passed for all of them: per gateway its result text, kept
    // as the last result too. nullopt when the guard refused: its box is shown, naming
    // the gateway, and nothing is sent.
    std::optional<std::vector<std::string>> WriteShared(
        const std::vector<std::pair<std::string, SharedFields>>& writes);
    // The shared fields as the form holds them, those `fields` names; the error's code
    // is the FormField that is not a value the form takes.
    Result<SharedFields> SharedFieldsOfForm(const std::vector<FormField>& fields) const;
    // The restore view (a saved list chosen with a file dialog) and the dialog of the
    // selected rows' shared fields.
    void OnRestoreCommand();
    void OnSetSelectedCommand();
    // Several rows in the table at once (Ctrl and Shift), off at start.
    void SetSeveralRows(bool on);
    bool SeveralRows() const { return severalRows_; }
    // The restore's open dialog: the chosen path, or empty when cancelled.
    using RestorePathChooser = std::function<QString()>;
    void SetRestorePathChooser(RestorePathChooser chooser) {
        restorePathChooser_ = std::move(chooser);
    }
    void OnPasswordButton();
    void OnBroadcastButton();
    void OnResetIpButton();

    // The export's save dialog: the chosen path, or empty when cancelled. Unset,
    // the window asks with a file dialog of its own.
    using ExportPathChooser = std::function<QString()>;
    void SetExportPathChooser(ExportPathChooser chooser) {
        exportPathChooser_ = std::move(chooser);
    }

    // NetOwner: form values the socket reads.
    std::string ControlText(int id) const override;
    int ControlSelection(int id) const override;

    // GatewayReader hooks.
    void SetBusy(bool busy) override;
    void SetStatus(int stringNumber) override;
    void SetStatusText(const std::string& text) override;
    void ShowExportButton(bool visible) override;
    void FocusTable() override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;
    void ShowProgress(bool visible) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int position) override;
    void ShowRowsReadInTurn(int read, int found) override;
    // The fast read's progress; the gateway count follows the rows found.
    void ShowRowsRead(int read, int found) override;
    // A stopped refresh says how many of how many it read; the first long one
    // mentions the fast refresh and its shortcut.
    void ShowRefreshEnd() override;

    // Called once the window has been painted for the first time, and after
    // every list refresh has ended (posted, so the refresh is over by then).
    void SetShownObserver(std::function<void()> observer) { shownObserver_ = std::move(observer); }
    void SetRefreshObserver(std::function<void()> observer) {
        refreshObserver_ = std::move(observer);
    }

private:
    void BuildRoutes();
    void MakeView();
    void DropView();
    void ShowGatewayCount();
    ViewResources Resources();
    // Shows the serial group with the form's selections (none for a row never read).
    void FillSerialGroup(const GatewayForm& form);
    // Back to the list's own thirteen rates.
    void DropOwnBaudRate();
    void SetSerialGroupVisible(bool visible);
    void SetCommunicationFieldsVisible(bool visible);
    QString AskExportPath();
    QString AskRestorePath();
    // The window's actions of the plant commands.
    void AddPlantActions();
    // Targets= as the profile holds it, at set-up.
    void TakeProfileTargets();
    void UseTargets(const std::string& list, std::vector<uint32_t> addresses);
    // After each refresh: the legend of rows not read, why nothing answered, and
    // the first refresh's row selected.
    void AfterRefresh();
    void ShowStatusAgain();
    // Set configuration's outcome for the gateway, kept past the refresh.
    void KeepResult(const std::string& macText);
    // Member order as the window's state is built: the image list, the six icon
    // buttons, the two icons (kLargeIcon / kSmallIcon, by number).
    std::vector<QPixmap> imageList_;
    std::array<CButtonST, 6> buttons_{};
    int largeIcon_ = 0;
    int smallIcon_ = 0;

    QWidget* parent_ = nullptr;
    const Settings* profile_ = nullptr;
    RestorePathChooser restorePathChooser_;
    bool severalRows_ = false;
    std::unique_ptr<DialogCore> dialog_;
    std::unique_ptr<DialogView> view_;
    GatewayTableView* tableView_ = nullptr;  // owned by view_, gone with it
    // While busy: takes Escape, which reaches no control of the disabled window,
    // and asks the refresh to stop reading rows.
    std::unique_ptr<QObject> escapeWhileBusy_;
    std::function<void()> shownObserver_;
    std::function<void()> refreshObserver_;
    ExportPathChooser exportPathChooser_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool readingInTurn_ = false;         // the progress bar counts the rows read
    bool settingConfiguration_ = false;  // OnOK runs
    bool fastRefreshMentioned_ = false;
    WindowAccess* access_ = nullptr;  // owned by view_
    TableFilter* filter_ = nullptr;   // owned by view_
    std::string targets_;             // the LIST as typed
    std::string targetsProblem_;      // why the profile's Targets= is not used
    SearchReach reach_;
    bool fastRefreshProfile_ = false;
    bool firstRefreshDone_ = false;
    bool nothingAnswered_ = false;
    std::string commandText_;  // the last result Set configuration showed
    std::string lastResult_;
};

}  // namespace lanvero
