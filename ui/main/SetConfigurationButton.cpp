// Set configuration (button 1 and Enter): the core's command over the window's
// form. The adapter reads the configuration form from the control model and
// shows what the command writes back; the window stays open.
#include <array>
#include <string>

#include "core/AddressGuard.h"
#include "core/RowStates.h"
#include "core/SetConfiguration.h"
#include "platform/dialog/UiServices.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

namespace {

// %1 the address, %2 the gateway's MAC address, %3 the others' at that address.
constexpr int kStringSharedAddressQuestion = 4000;
constexpr int kStringRowNotRead = 4005;

// Save and restore walk this list by position, so entry i here belongs to serial_[i], and a list
// added here is covered by both.
constexpr std::array<int, 5> kSerialLists{idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity,
                                          idc::kFlow};

// The control of each field the checks name, in FormField order.
constexpr std::array<int, 12> kFieldControls{
    idc::kIp,       idc::kSubnetMask, idc::kDefaultGateway, idc::kMode,
    idc::kPort,     idc::kRemoteIp,   idc::kAllowedMask,    idc::kBaud,
    idc::kDataBits, idc::kStopBits,   idc::kParity,         idc::kFlow};
// The enumerator's value is the index into kFieldControls: value 4 gives idc::kPort, value 11
// idc::kFlow. A change to the order of FormField needs the same change in the table, or refusals
// put the focus on the wrong control.
int ControlOf(FormField field) { return kFieldControls[static_cast<std::size_t>(field)]; }

// The configuration form of dialog 102 as the command sees it.
class WindowForm final : public SetConfigForm {
public:
    // Only references are kept, so the form must not outlive the window or its model.
    explicit WindowForm(CTavrixLanveroDlg& window) : window_(window), m_(window.Model()) {}

    std::string MacText() const override { return m_.Text(idc::kMac); }
    std::string IpText() const override { return m_.Text(idc::kIp); }
    void SetIpText(std::string text) override { m_.SetText(idc::kIp, std::move(text)); }
    std::string SubnetMask() const override { return m_.Text(idc::kSubnetMask); }
    std::string DefaultGateway() const override { return m_.Text(idc::kDefaultGateway); }
    bool ModeOffered() const override { return m_.Visible(idc::kMode); }
    int ModeIndex() const override { return m_.Selection(idc::kMode); }
    std::string Port() const override { return m_.Text(idc::kPort); }
    std::string RemoteIp() const override { return m_.Text(idc::kRemoteIp); }
    std::string AllowedMask() const override { return m_.Text(idc::kAllowedMask); }
    // Baud rate, data bits and stop bits go to the command as the text of the current entry, while
    // parity and flow control go as the index of the selection, so the order of those two lists
    // matters.
    std::string Baud() const override { return m_.CurText(idc::kBaud); }
    std::string DataBits() const override { return m_.CurText(idc::kDataBits); }
    std::string StopBits() const override { return m_.CurText(idc::kStopBits); }
    int ParityIndex() const override { return m_.Selection(idc::kParity); }
    int FlowIndex() const override { return m_.Selection(idc::kFlow); }
    bool OemChecked() const override { return m_.Checked(idc::kOemCheck); }
    void SetOemChecked(bool checked) override { m_.SetChecked(idc::kOemCheck, checked); }
    std::string OemTypeEntry() const override { return m_.CurText(idc::kOemType); }

    // Keeps the three texts as typed and the five serial lists as selection indexes. The indexes
    // fit only while the lists keep the same entries in the same order.
    void SaveCommunicationSettings() override {
        port_ = m_.Text(idc::kPort);
        remote_ = m_.Text(idc::kRemoteIp);
        allowed_ = m_.Text(idc::kAllowedMask);
        for (std::size_t i = 0; i < kSerialLists.size(); ++i)
            serial_[i] = m_.Selection(kSerialLists[i]);
    }
    // Needs an earlier SaveCommunicationSettings on the same form; without one it would write
    // empty texts and selection 0 into the controls.
    void RestoreCommunicationSettings() override {
        m_.SetText(idc::kPort, port_);
        m_.SetText(idc::kRemoteIp, remote_);
        m_.SetText(idc::kAllowedMask, allowed_);
        for (std::size_t i = 0; i < kSerialLists.size(); ++i)
            m_.SetSelection(kSerialLists[i], serial_[i]);
    }
    // A field counts as offered when its control is visible in the model, whatever it contains.
    bool Offers(FormField field) const override { return m_.Visible(ControlOf(field)); }
    void ShowRefusal(const FieldRefusal& refusal) override {
        m_.SetText(idc::kStatus, refusal.Text());
        m_.SetFocus(ControlOf(refusal.field));
    }
    void RereadEnded() override { m_.SetFocus(idc::kTable); }
    void ShowReread(const std::string& port, const std::string& remoteIp) override {
        m_.SetText(idc::kPort, port);
        m_.SetText(idc::kRemoteIp, remoteIp);
    }
    // The row is selected first because the window's handler is then called directly to follow the
    // new selection.
    void ShowListedRow(int row) override {
        m_.SelectRow(idc::kTable, row);
        window_.OnGatewayItemChanged();
    }

private:
    CTavrixLanveroDlg& window_;
    ControlModel& m_;
    std::string port_, remote_, allowed_;
    // Sized from kSerialLists, so the two cannot differ in length.
    std::array<int, kSerialLists.size()> serial_{};
};

}  // namespace

// Returns true when the writes may go ahead: either no other gateway has the address, or the user
// answers yes. The row is found by the normalised MAC address in the form, not by the table's
// selection.
bool CTavrixLanveroDlg::ConfirmSharedAddress() {
    const GatewayTable& table = Table();
    const int row = table.FindFirstByMac(NormaliseMac(Model().Text(idc::kMac)));
    const std::vector<std::string> others = OtherMacsAtAddress(table, row);
    if (others.empty()) return true;
    std::string macs;
    // The separator goes before each entry but the first: A and B become "A, B".
    for (const std::string& mac : others) macs += (macs.empty() ? "" : ", ") + mac;
    const std::string question =
        StrWith(kStringSharedAddressQuestion,
                {UnicastAddressText(table.At(row)), MacText(table.At(row).mac), macs});
    return CurrentUiServices().AskYesNo(question, MessageCaption());
}

void CTavrixLanveroDlg::OnOK() {
    // A row the stopped refresh left unread holds nothing the writes could keep.
    if (RowNotRead(Table().FindFirstByMac(NormaliseMac(Model().Text(idc::kMac))))) {
        SetStatus(kStringRowNotRead);
        return;
    }
    // The writes go to the gateway's address: another gateway there may take them.
    if (!ConfirmSharedAddress()) return;
    WindowForm form(*this);
    // The guard runs once the command's own checks passed, before anything is sent:
    // a refusal names the gateway that holds the address, and nothing goes out.
    SetConfigOptions options;
    options.guard =
        PlantOf(GatewayTable(), HostAddresses(), ListCut() ? kMaxListRows : 0, UnreadRows());
    options.guard->twinsAcrossFamilies = false;
    const std::string mac = Model().Text(idc::kMac);
    settingConfiguration_ = true;
    const SetConfigResult result = RunSetConfiguration(*this, form, options);
    settingConfiguration_ = false;
    if (result.outcome == SetConfigOutcome::Refused)
        CurrentUiServices().MessageBox(result.guardText, MessageCaption(), MessageIcon::Warning);
    KeepResult(mac);
}

}  // namespace lanvero
