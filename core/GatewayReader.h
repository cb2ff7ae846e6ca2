#pragma once
// The main window without its widgets: its state, the reply wait, message 4294,
// the list refresh and the read sequence of one row. The real window derives from
// it and renders the hooks; protocol tests derive a plain owner from it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GatewayTable.h"
#include "core/NetOwner.h"
#include "core/SessionState.h"
#include "core/WorkProgress.h"

namespace lanvero {

struct SearchReach;
class SearchAdmission;

// What the refresh and the reply wait report to a caller that shows progress
// without the window's widgets (the command line). The defaults do nothing.
// Status: the refresh's status line (144 searching, 3621 list cut); WaitBegins and
// WaitStep: each reply wait (core/WorkProgress.h).
class ReadReport : public WorkProgress {
public:
    // The one-by-one refresh begins reading row `ordinal` (from 1) of `count`.
    virtual void ReadingRow(int /*ordinal*/, int /*count*/) {}
    // The fast read has read `read` of the `found` rows.
    virtual void RowsRead(int /*read*/, int /*found*/) {}
};

class GatewayReader : public NetOwner {
public:
    // Time-outs of the reply wait.
    static constexpr int kReadRowWaitMs = 1000;
    // Rows a refresh lists at most: far beyond any plant, so that a host that
    // floods the search cannot hold the window for hours with rows to read.
    static constexpr int kMaxListRows = 1000;

    GatewayReader();
    ~GatewayReader() override;
    GatewayReader(const GatewayReader&) = delete;
    GatewayReader& operator=(const GatewayReader&) = delete;

    // NetOwner: state the socket reads. ControlText / ControlSelection stay with
    // the window (or the test owner).
    GatewayTable& Table() override { return table_; }
    const GatewayTable& Table() const { return table_; }
    uint32_t TypeFilter() const override { return state_.typeFilter; }
    int PasswordProtection() const override { return state_.passwordProtection; }
    const std::string& ConfigPassword() const override { return state_.password; }
    // The exact refresh's search rows pass core/SearchAdmission.h's rule.
    SearchAdmission* SearchRowAdmission() override { return admission_.get(); }
    // Queued on the UI thread; dropped when this window is gone by then.
    void PostNetworkMessage(uintptr_t wparam) override;

    // The form's default: an empty form (a window reads its controls).
    std::string ControlText(int /*id*/) const override { return {}; }
    int ControlSelection(int /*id*/) const override { return -1; }

    const SessionState& State() const { return state_; }
    void SetState(SessionState state) { state_ = std::move(state); }
    int Edition() const { return state_.edition; }
    void SetEdition(int edition) { state_.edition = edition; }
    void SetTypeFilter(uint32_t filter) { state_.typeFilter = filter; }
    void SetPasswordProtection(int on) { state_.passwordProtection = on; }
    void SetConfigPassword(std::string password) { state_.password = std::move(password); }
    const std::string& BroadcastSetting() const { return state_.broadcastSetting; }
    void SetBroadcastSetting(std::string setting) { state_.broadcastSetting = std::move(setting); }
    const std::vector<std::string>& AdapterBroadcasts() const { return state_.adapterBroadcasts; }
    bool CompletionFlag() const { return completed_; }

    // Fills the adapter broadcast list from the active network's adapters (once,
    // at set-up).
    void BuildAdapterBroadcastList();

    // Pumps messages in 10 ms steps until the time-out or until message 4294 with
    // wparam 1 came; a completion ends the wait after a further 200 ms.
    void WaitForReply(int timeoutMs);

    // Message 4294: 0 runs the list refresh, 1 sets the completion flag. Returns 0.
    intptr_t OnNetworkMessage(uintptr_t wparam);

    // Empties the table, searches both families, reads every row last to first.
    // With the fast read chosen as the window's refresh, runs FastRefresh instead.
    // Search replies beyond kMaxListRows are not listed; the status line then
    // ends on string 3621 instead of being cleared.
    void ListRefresh();
    // The list refresh by the fast read: the same busy state, status line, focus and
    // export button; while it runs, the status line and the progress bar show the
    // rows read of the rows found.
    void FastRefresh();
    // Rows the last fast refresh's deadline left unread; the status line then ends
    // on string 3622.
    int UnreadRows() const { return unreadRows_; }
    // Target search requests the last fast refresh never sent (core/FastRead.h).
    int TargetsUnasked() const { return targetsUnasked_; }
    // The last fast refresh could bind both families' ports.
    bool PortsWereOpen() const { return portsOpen_; }
    // The last refresh left gateways beyond kMaxListRows out.
    bool ListCut() const { return listCut_ || table_.RowsRefused() > 0; }
    // Senders the last refresh listed no further gateways of (more than
    // SearchAdmission::kRowsPerSender answered from one address), each once.
    const std::vector<uint32_t>& HeldBackSenders() const { return heldBack_; }
    // The status line's note on them; "" when there are none.
    std::string HeldBackNote() const;
    // Makes FastRefresh the window's refresh (ListRefresh and message 4294).
    void SetFastRefreshDefault(bool on) { fastRefreshDefault_ = on; }
    bool FastRefreshDefault() const { return fastRefreshDefault_; }
    // The read sequence of one row on a fresh socket, with a 1000 ms wait.
    void ReadGatewayRow(int row);
    // Asks the refresh under way to stop reading rows (Escape in the window): the
    // read in progress ends at the next step of its wait, the rows that remain are
    // not read. Each refresh starts without it.
    void CancelRefresh() { refreshCancelled_ = true; }

    // What the last list refresh read, one row after the other: rows found, rows
    // whose read ran to its end, and whether the user stopped it before the last.
    struct RefreshSummary {
        int found = 0;
        int read = 0;
        bool stopped = false;
    };
    const RefreshSummary& LastRefresh() const { return lastRefresh_; }
    // A row that refresh did not read because it was stopped (or, for the fast
    // refresh, its deadline passed): the row holds what came before the stop, if
    // anything, and nothing about it is known.
    bool RowNotRead(int row) const {
        return row >= 0 && row < static_cast<int>(notRead_.size()) && notRead_[row];
    }

    // True when edit 1111 holds a mask and it or edit 1020 differs from what the
    // gateway with this normalised MAC text reported (column 8).
    bool NetworkParametersChanged(std::string_view macText) const;
    // The same for a mask and default gateway text given by the caller.
    bool NetworkParametersChanged(std::string_view macText, std::string_view maskText,
                                  std::string_view gatewayText) const;

    // Progress of the refreshes and reply waits besides the window's hooks; nullptr
    // for none. Not owned.
    void SetReadReport(ReadReport* report) { report_ = report; }
    // What the fast reads search beyond the broadcast domain (core/TargetSearch.h);
    // nullptr, as in the window, for nothing. Not owned.
    void SetSearchReach(const SearchReach* reach) { reach_ = reach; }

    // Window hooks; the defaults do nothing.
    virtual void SetBusy(bool /*busy*/) {}
    // String number for the status line 1091; 0 clears it.
    virtual void SetStatus(int /*stringNumber*/) {}
    // A text of its own in the status line.
    virtual void SetStatusText(const std::string& /*text*/) {}
    // The fast read's progress: by default the progress bar over the rows found and
    // "%1 of %2 gateways read" in the status line.
    virtual void ShowRowsRead(int read, int found);
    // FastRefresh's read: FastRead on this window. A window that shares one read
    // with others (the command line's concurrent apply) fills its table from that.
    virtual void RunFastRead();
    // The one-by-one refresh's progress: rows read of rows found, before the first
    // read and as each one ends. The default shows nothing.
    virtual void ShowRowsReadInTurn(int /*read*/, int /*found*/) {}
    // The status line once the list refresh has left the busy state: by default
    // string 3621 when the list was cut at the row limit, else the note on senders
    // held back, else cleared.
    virtual void ShowRefreshEnd();
    virtual void ShowExportButton(bool /*visible*/) {}
    virtual void FocusTable() {}

private:
    // The refresh's status line, told to the hook and the report.
    void Status(int stringNumber);

    SessionState state_;
    ReadReport* report_ = nullptr;
    const SearchReach* reach_ = nullptr;
    bool completed_ = false;
    bool fastRefreshDefault_ = false;
    bool listCut_ = false;  // the fast read left gateways beyond the row limit out
    int unreadRows_ = 0;
    int targetsUnasked_ = 0;
    bool portsOpen_ = true;
    bool refreshCancelled_ = false;
    bool readingRows_ = false;  // the refresh's row reads, which a cancel stops
    RefreshSummary lastRefresh_;
    std::vector<bool> notRead_;                   // by row, from the last refresh
    std::unique_ptr<SearchAdmission> admission_;  // during the exact refresh's search
    std::vector<uint32_t> heldBack_;              // from the last refresh
    GatewayTable table_;
    // Posted messages hold a weak reference and run only while this lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lanvero
