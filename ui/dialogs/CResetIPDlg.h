#pragma once
// Dialog 152: gives a gateway that is not listed a new address, found by its MAC
// tail. OK sends the IP-SETUP telegram of both families to every entry of the
// adapter broadcast list, then waits five seconds for the gateway to take it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogCore.h"
#include "resources/Dialog152.h"

class QWidget;

namespace lanvero {

class CResetIPDlg {
public:
    // String numbers of the input messages.
    static constexpr int kStringMacMissing = 212;
    static constexpr int kStringAddressMissing = 213;
    // Field names in the messages of a typed value refused (formcheck::kBad...).
    static constexpr int kStringFifthByte = 3900;
    static constexpr int kStringSixthByte = 3901;
    static constexpr int kStringNewAddress = 3902;
    // Time the gateway gets to take its new address before the list is searched again.
    static constexpr int kSettleMs = 5000;

    // Asked once the fields passed, before anything is sent: the MAC tail (fifth
    // byte on top) and the new address (0: DHCP). A text refuses the reset: it is
    // shown, nothing is sent and the dialog stays open on the address field.
    using Guard = std::function<std::string(uint16_t tail, uint32_t address)>;

    // The list must outlive the dialog.
    explicit CResetIPDlg(const std::vector<std::string>& adapterBroadcasts, Guard guard = nullptr);

    DialogCore& Dialog() { return dialog_; }
    ControlModel& Model() { return dialog_.Model(); }

    // The three edits start empty every time.
    bool OnInitDialog();
    // Checks the three edits (message box, focus on the field and stays open when
    // one is empty, a MAC byte is not two hexadecimal digits or the address is not
    // four fields of 0 to 255), sends, pauses and closes with OK.
    void OnOK();
    // Runs the dialog modally (ModalRunner.h); kIdOk or kIdCancel.
    int DoModal(QWidget* parent = nullptr);

    // Family 0, then family 1 to one destination, with the pauses between them.
    static void BroadcastIpSetup(std::string_view newAddressText, std::string_view destination,
                                 uint8_t mac5, uint8_t mac6);

    // A MAC byte as typed: hexadecimal like strtoul base 16, low 8 bits.
    static uint8_t MacByte(std::string_view text);

private:
    void ShowMessage(int stringNumber);
    // Message `message` naming the field and the text typed; the field gets the focus.
    bool Refuse(int field, int fieldName, int message, const std::string& typed);
    bool CheckMacByte(int field, int fieldName, const std::string& typed);

    const std::vector<std::string>& adapterBroadcasts_;
    Guard guard_;
    DialogCore dialog_;
};

// Click of the main window's button 1029. True when the dialog ended with OK:
// the caller then runs the list refresh so the gateway shows at its new address.
bool RunResetIpDialog(const std::vector<std::string>& adapterBroadcasts, QWidget* parent = nullptr,
                      CResetIPDlg::Guard guard = nullptr);

}  // namespace lanvero
