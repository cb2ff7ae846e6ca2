#pragma once
// Dialog 149, the broadcast address: the address the search and the IP-SETUP
// telegram are broadcast to, with two explanatory texts.
#include "platform/dialog/DialogTemplate.h"
#include "resources/Strings.h"

namespace lanvero {

inline constexpr int kBroadcastDialogId = 149;

namespace idc {
inline constexpr int kBroadcastAddress = 1018;  // edit
}  // namespace idc

DialogTemplate Dialog149(Language language);

}  // namespace lanvero
