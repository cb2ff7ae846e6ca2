#pragma once
// Dialog 140, the password: protection on or off and the configuration password
// in a masked edit, with two explanatory texts.
#include "platform/dialog/DialogTemplate.h"
#include "resources/Strings.h"

namespace lanvero {

inline constexpr int kPasswordDialogId = 140;

namespace idc {
inline constexpr int kUsePassword = 1014;   // check box
inline constexpr int kPasswordEdit = 1015;  // masked edit
}  // namespace idc

DialogTemplate Dialog140(Language language);

}  // namespace lanvero
