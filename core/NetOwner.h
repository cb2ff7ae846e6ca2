#pragma once
// What the socket class needs from its owner window: the gateway table, the form
// values it reads, the password state, message 4294 and the reply wait's feedback.
// The main window implements it; protocol tests use a plain owner without widgets.
#include <cstdint>
#include <optional>
#include <string>

#include "core/GatewayTable.h"

namespace lanvero {

class SearchAdmission;

// The main window's private message: wparam 0 runs the list refresh, 1 sets the
// completion flag, anything else does nothing.
inline constexpr unsigned kMsgNetwork = 0x10C6;  // 4294
inline constexpr uintptr_t kNetworkRefresh = 0;
inline constexpr uintptr_t kNetworkComplete = 1;

// Control numbers the socket reads through ControlText / ControlSelection.
namespace ctl {
inline constexpr int kMode = 1001;            // combo, selection = mode index
inline constexpr int kProgress = 1009;        // progress bar of the reply wait
inline constexpr int kExport = 1011;          // "Export list" button
inline constexpr int kOemType = 1012;         // combo, current text "%02x %02x %02x %02x (%s)"
inline constexpr int kBaud = 1015;            // combo, current text
inline constexpr int kDataBits = 1018;        // combo, current text
inline constexpr int kDefaultGateway = 1020;  // edit
inline constexpr int kStopBits = 1022;        // combo, current text
inline constexpr int kFlow = 1024;            // combo, selection
inline constexpr int kParity = 1026;          // combo, selection
inline constexpr int kStatus = 1091;          // status line
inline constexpr int kPort = 1107;            // edit
inline constexpr int kTable = 1108;           // gateway table
inline constexpr int kRemoteIp = 1109;        // edit
inline constexpr int kAllowedMask = 1110;     // edit
inline constexpr int kSubnetMask = 1111;      // edit
}  // namespace ctl

// A network parameter update's values, host order; 0 for no default gateway.
struct NetworkUpdateValues {
    uint32_t subnetMask = 0;
    uint32_t defaultGateway = 0;
};

class NetOwner {
public:
    virtual ~NetOwner() = default;

    virtual GatewayTable& Table() = 0;
    // The running edition's type filter; 0 accepts every catalogued type.
    virtual uint32_t TypeFilter() const = 0;
    // Non-zero: password protection is on.
    virtual int PasswordProtection() const = 0;
    virtual const std::string& ConfigPassword() const = 0;
    // The mask and default gateway a network parameter update carries, asked as
    // the gateway's reply comes; none: the texts of edits 1111 and 1020.
    virtual std::optional<NetworkUpdateValues> NetworkUpdate() const { return std::nullopt; }
    // Which search replies become rows (core/SearchAdmission.h); nullptr: every one.
    virtual SearchAdmission* SearchRowAdmission() { return nullptr; }

    // Text of an edit, or the current text of a combo box (1015, 1018, 1022, 1012).
    virtual std::string ControlText(int id) const = 0;
    // Selected index of a combo box (1001, 1026, 1024); -1 when nothing is selected.
    virtual int ControlSelection(int id) const = 0;

    // Posts message 4294 to the owner; it is handled later on the UI thread, never
    // inside this call.
    virtual void PostNetworkMessage(uintptr_t wparam) = 0;

    // Feedback of the reply wait. The defaults do nothing.
    virtual void BeginWaitCursor() {}
    virtual void RestoreWaitCursor() {}
    virtual void EndWaitCursor() {}
    virtual void ShowProgress(bool /*visible*/) {}
    virtual void SetProgressRange(int /*lower*/, int /*upper*/) {}
    virtual void SetProgressPos(int /*position*/) {}
};

}  // namespace lanvero
