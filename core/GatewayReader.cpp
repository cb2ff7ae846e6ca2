#include "core/GatewayReader.h"

#include <QString>

#include "core/AddressGuard.h"
#include "core/CTavrix_NetSocket.h"
#include "core/FastRead.h"
#include "core/SearchAdmission.h"
#include "core/SetConfiguration.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "protocol/Destinations.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {
constexpr int kWaitStepMs = 10;
constexpr int kCompletionGraceMs = 200;
constexpr int kStatusSearching = 144;
constexpr int kStatusReading = 148;
constexpr int kStatusRowsRead = 3502;  // "%1 of %2 gateways read"
// "List cut at 1000 rows": the text names the limit.
constexpr int kStatusListCut = 3621;
constexpr int kStatusReadCut = 3622;
// "Search replies from %1 for more than %2 gateways were not listed."
constexpr int kStatusHeldBack = 5210;
static_assert(GatewayReader::kMaxListRows == 1000, "string 3621 names the row limit");
}  // namespace

GatewayReader::GatewayReader() = default;
GatewayReader::~GatewayReader() = default;

void GatewayReader::PostNetworkMessage(uintptr_t wparam) {
    std::weak_ptr<int> alive = alive_;
    PostToUiThread([this, alive, wparam]() {
        if (alive.lock()) OnNetworkMessage(wparam);
    });
}

intptr_t GatewayReader::OnNetworkMessage(uintptr_t wparam) {
    if (wparam == kNetworkRefresh) {
        ListRefresh();
    } else if (wparam == kNetworkComplete) {
        completed_ = true;
    }
    return 0;
}

void GatewayReader::BuildAdapterBroadcastList() {
    state_.adapterBroadcasts = lanvero::BuildAdapterBroadcastList(ActiveNetwork().Adapters());
}

void GatewayReader::WaitForReply(int timeoutMs) {
    BeginWaitCursor();
    completed_ = false;
    const int steps = timeoutMs / kWaitStepMs;
    SetProgressRange(0, steps);
    if (report_) report_->WaitBegins(steps);
    ShowProgress(true);
    for (int step = 0; step < steps; ++step) {
        SetProgressPos(step);
        if (report_) report_->WaitStep(step);
        RestoreWaitCursor();
        ActiveClock().SleepMs(kWaitStepMs);
        PumpMessages();
        // Stopped (Escape) while a row is read: the rows keep what came so far.
        if (readingRows_ && refreshCancelled_) break;
        if (completed_) {
            // Grace for late datagrams of the exchange; nothing is dispatched meanwhile.
            ActiveClock().SleepMs(kCompletionGraceMs);
            break;
        }
    }
    ShowProgress(false);
    EndWaitCursor();
}

void GatewayReader::ListRefresh() {
    refreshCancelled_ = false;
    lastRefresh_ = {};
    notRead_.clear();
    listCut_ = false;
    heldBack_.clear();
    if (fastRefreshDefault_) {
        FastRefresh();
        return;
    }
    SetBusy(true);
    table_.DeleteAll();
    ShowExportButton(false);
    Status(kStatusSearching);

    table_.SetRowLimit(kMaxListRows);  // for the search replies only
    // A gateway answers once for each destination the search went to: all of those
    // rows stay, however many there are.
    const auto destinations =
        ChooseDestinations(state_.broadcastSetting, state_.adapterBroadcasts).size();
    admission_ = std::make_unique<SearchAdmission>(HostAddresses(), static_cast<int>(destinations));
    for (const FamilyRow& family : kFamilyTable) {
        auto socket = std::make_unique<CTavrix_NetSocket>();
        socket->SetOwner(this);
        socket->SendSearch(state_.broadcastSetting, state_.adapterBroadcasts, family.number);
        WaitForReply(family.searchWaitMs);
        socket->Close();
    }
    heldBack_ = admission_->HeldBack();
    admission_.reset();
    table_.SetRowLimit(-1);

    if (table_.RowCount() > 0) {
        SetStatus(kStatusReading);
        readingRows_ = true;
        const int found = table_.RowCount();
        notRead_.assign(static_cast<std::size_t>(found), false);
        lastRefresh_.found = found;
        ShowRowsReadInTurn(0, found);
        for (int row = found - 1; row >= 0; --row) {
            bool read = false;
            if (!refreshCancelled_) {
                if (report_) report_->ReadingRow(found - row, found);
                ReadGatewayRow(row);
                // A read the stop cut short is not read, unless it had completed.
                read = !refreshCancelled_ || CompletionFlag();
            }
            notRead_[static_cast<std::size_t>(row)] = !read;
            if (read) ++lastRefresh_.read;
            if (table_.ItemData(row) == 0) table_.SetImage(row, RowIcon::UnknownType);
            ShowRowsReadInTurn(lastRefresh_.read, found);
        }
        lastRefresh_.stopped = lastRefresh_.read < found;
        readingRows_ = false;
    }

    SetBusy(false);
    ShowRefreshEnd();
    FocusTable();
    if (table_.RowCount() > 0) ShowExportButton(true);
}

void GatewayReader::ShowRefreshEnd() {
    // Replies beyond the row limit were not listed: the status line says so.
    const bool cut = table_.RowsRefused() > 0;
    Status(cut ? kStatusListCut : 0);
    if (!cut && !heldBack_.empty()) SetStatusText(HeldBackNote());
}

std::string GatewayReader::HeldBackNote() const {
    if (heldBack_.empty()) return {};
    std::string senders;
    for (const uint32_t sender : heldBack_)
        senders += (senders.empty() ? "" : ", ") + FormatDotted(sender);
    return QString::fromStdString(Str(kStatusHeldBack))
        .arg(QString::fromStdString(senders))
        .arg(SearchAdmission::kRowsPerSender)
        .toStdString();
}

void GatewayReader::FastRefresh() {
    lastRefresh_ = {};
    notRead_.clear();
    SetBusy(true);
    table_.DeleteAll();
    ShowExportButton(false);
    Status(kStatusSearching);
    BeginWaitCursor();
    SetProgressRange(0, 0);
    ShowProgress(true);

    listCut_ = false;
    unreadRows_ = 0;
    heldBack_.clear();
    targetsUnasked_ = 0;
    portsOpen_ = true;
    RunFastRead();

    ShowProgress(false);
    EndWaitCursor();
    SetBusy(false);
    Status(listCut_ ? kStatusListCut : unreadRows_ > 0 ? kStatusReadCut : 0);
    if (!listCut_ && !heldBack_.empty()) SetStatusText(HeldBackNote());
    FocusTable();
    if (table_.RowCount() > 0) ShowExportButton(true);
}

void GatewayReader::RunFastRead() {
    FastReadTiming timing;
    timing.rowLimit = kMaxListRows;  // the same bound as the exact refresh
    FastRead read(*this, timing);
    read.SetReach(reach_);
    read.SetProgress([this](int done, int found) {
        ShowRowsRead(done, found);
        if (report_) report_->RowsRead(done, found);
    });
    const FastReadResult result = read.Run(state_.broadcastSetting, state_.adapterBroadcasts);
    listCut_ = result.cut;
    unreadRows_ = result.unread;
    notRead_ = result.notRead;  // what the deadline left unread is marked as such
    heldBack_ = result.heldBack;
    targetsUnasked_ = result.targetsUnasked;
    portsOpen_ = result.familyOpen[0] && result.familyOpen[1];
}

void GatewayReader::Status(int stringNumber) {
    SetStatus(stringNumber);
    if (report_) report_->Status(stringNumber);
}

void GatewayReader::ShowRowsRead(int read, int found) {
    SetProgressRange(0, found);
    SetProgressPos(read);
    if (found > 0) {
        SetStatusText(
            QString::fromStdString(Str(kStatusRowsRead)).arg(read).arg(found).toStdString());
    }
    RestoreWaitCursor();
}

void GatewayReader::ReadGatewayRow(int row) {
    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(this);
    socket->SetRowIndex(row);
    socket->SendIdentityRequest();
    WaitForReply(kReadRowWaitMs);
    socket->Close();
}

bool GatewayReader::NetworkParametersChanged(std::string_view macText) const {
    return NetworkParametersChanged(macText, ControlText(ctl::kSubnetMask),
                                    ControlText(ctl::kDefaultGateway));
}

bool GatewayReader::NetworkParametersChanged(std::string_view macText, std::string_view maskText,
                                             std::string_view gatewayText) const {
    return lanvero::NetworkParametersChanged(table_, macText, maskText, gatewayText);
}

}  // namespace lanvero
