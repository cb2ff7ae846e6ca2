#pragma once
// Dialog 152, reset IP: the MAC tail of a gateway that is not listed and the
// address it is to take. The three edits come first, in their tab order.
#include "platform/dialog/DialogTemplate.h"
#include "resources/Strings.h"

namespace lanvero {

inline constexpr int kResetIpDialogId = 152;

namespace idc {
inline constexpr int kNewAddress = 1029;  // edit, new IPv4 address
inline constexpr int kMacByte5 = 1030;    // edit, fifth MAC byte in hex
inline constexpr int kMacByte6 = 1031;    // edit, sixth MAC byte in hex
}  // namespace idc

DialogTemplate Dialog152(Language language);

}  // namespace lanvero
