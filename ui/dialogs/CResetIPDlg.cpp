#include "ui/dialogs/CResetIPDlg.h"

#include "core/BroadcastIpSetup.h"
#include "core/FormChecks.h"
#include "core/TypedValues.h"
#include "platform/Clock.h"
#include "platform/dialog/UiServices.h"
#include "protocol/AddressText.h"
#include "ui/dialogs/ModalRunner.h"

namespace lanvero {

CResetIPDlg::CResetIPDlg(const std::vector<std::string>& adapterBroadcasts, Guard guard)
    : adapterBroadcasts_(adapterBroadcasts),
      guard_(std::move(guard)),
      dialog_(Dialog152(UiLanguage())) {
    dialog_.SetInitHandler([this] { OnInitDialog(); });
    dialog_.Routes().Add(kIdOk, Notification::Ok, [this] { OnOK(); });
}

bool CResetIPDlg::OnInitDialog() { return true; }

// Keeps the low eight bits, so 0x123 would become 0x23. OnOK therefore calls it only after
// CheckMacByte has accepted the text.
uint8_t CResetIPDlg::MacByte(std::string_view text) {
    return static_cast<uint8_t>(LeadingHex(text) & 0xFFu);
}

void CResetIPDlg::ShowMessage(int stringNumber) {
    CurrentUiServices().MessageBox(Str(stringNumber), MessageCaption(), MessageIcon::Warning);
}

// Returns false in every case, so a check can report and fail in one expression. The focus goes to
// the refused field for the user to correct it.
bool CResetIPDlg::Refuse(int field, int fieldName, int message, const std::string& typed) {
    CurrentUiServices().MessageBox(StrWith(message, {Str(fieldName), typed}), MessageCaption(),
                                   MessageIcon::Warning);
    Model().SetFocus(field);
    return false;
}

bool CResetIPDlg::CheckMacByte(int field, int fieldName, const std::string& typed) {
    // A byte typed wrong would re-address the gateway with another MAC tail.
    return IsTypedMacByte(typed) || Refuse(field, fieldName, formcheck::kBadMacByte, typed);
}

void CResetIPDlg::OnOK() {
    // Empty means no text at all; anything else must be exactly what it reads as.
    const std::string fifth = Model().Text(idc::kMacByte5);
    if (fifth.empty()) {
        ShowMessage(kStringMacMissing);
        return;
    }
    if (!CheckMacByte(idc::kMacByte5, kStringFifthByte, fifth)) return;
    const uint8_t mac5 = MacByte(fifth);
    const std::string sixth = Model().Text(idc::kMacByte6);
    if (sixth.empty()) {
        ShowMessage(kStringMacMissing);
        return;
    }
    if (!CheckMacByte(idc::kMacByte6, kStringSixthByte, sixth)) return;
    const uint8_t mac6 = MacByte(sixth);
    const std::string newAddress = Model().Text(idc::kNewAddress);
    if (newAddress.empty()) {
        ShowMessage(kStringAddressMissing);
        return;
    }
    if (!IsTypedAddress(newAddress)) {
        Refuse(idc::kNewAddress, kStringNewAddress, formcheck::kBadAddress, newAddress);
        return;
    }

    if (guard_) {
        const std::string refused =
            guard_(static_cast<uint16_t>(mac5 << 8 | mac6), ParseDottedIPv4(newAddress));
        if (!refused.empty()) {
            CurrentUiServices().MessageBox(refused, MessageCaption(), MessageIcon::Warning);
            Model().SetFocus(idc::kNewAddress);
            return;
        }
    }

    // The pauses block the UI thread; the wait cursor says so until the dialog is gone.
    WaitCursorScope wait;
    for (const std::string& destination : adapterBroadcasts_) {
        BroadcastIpSetup(newAddress, destination, mac5, mac6);
    }
    ActiveClock().SleepMs(kSettleMs);
    dialog_.EndDialog(kIdOk);
}

int CResetIPDlg::DoModal(QWidget* parent) { return RunDialogModal(dialog_, parent); }

// The leading :: picks the free function; the bare name would find this member and call itself
// without end.
void CResetIPDlg::BroadcastIpSetup(std::string_view newAddressText, std::string_view destination,
                                   uint8_t mac5, uint8_t mac6) {
    ::lanvero::BroadcastIpSetup(newAddressText, destination, mac5, mac6);
}

bool RunResetIpDialog(const std::vector<std::string>& adapterBroadcasts, QWidget* parent,
                      CResetIPDlg::Guard guard) {
    CResetIPDlg dialog(adapterBroadcasts, std::move(guard));
    return dialog.DoModal(parent) == kIdOk;
}

}  // namespace lanvero
