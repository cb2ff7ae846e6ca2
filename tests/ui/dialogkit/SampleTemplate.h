/*
 * Supplies the dialog that the view tests lay out and operate: a set of control ids and a function
 * that builds the matching template afresh on each call. A DialogCore is constructed from the
 * returned value, and tests then reach widgets and model entries through the ids. Positions and
 * sizes are in dialog units, so their pixel values depend on the font.
 */
#pragma once
// A small dialog with one control of each kind the tests bind.
#include "platform/dialog/DialogTemplate.h"

namespace lanvero::test {

// The ids must stay distinct, as they are the keys for model, widgets and routes. The OK button
// uses kIdOk instead of an id from here.
enum SampleId {
    kEdit = 1001,
    kPassword = 1002,
    kCheck = 1003,
    kMode = 1004,    // unsorted drop-down list
    kSorted = 1005,  // sorted drop-down list
    kList = 1006,
    kProgress = 1007,
    kIconButton = 1008,
    kHint = 1009,
};

// The view tests repeat the title, the 200 by 150 size and the edit's rectangle as literals, so a
// change here needs the same change there.
inline DialogTemplate SampleTemplate() {
    DialogTemplate t;
    t.title = "Sample";
    t.width = 200;
    t.height = 150;
    // The label must stay first, since a test finds it by position 0. Designated initializers have
    // to follow the order in which the fields are declared.
    t.controls = {
        {.kind = ControlKind::Label,
         .text = "Name:",
         .x = 5,
         .y = 7,
         .w = 40,
         .h = 8,
         .align = Align::Right},
        {.id = kEdit, .kind = ControlKind::Edit, .x = 50, .y = 5, .w = 80, .h = 12, .border = true},
        {.id = kPassword,
         .kind = ControlKind::PasswordEdit,
         .x = 50,
         .y = 20,
         .w = 80,
         .h = 12,
         .border = true},
        {.id = kCheck,
         .kind = ControlKind::CheckBox,
         .text = "Protect",
         .x = 5,
         .y = 35,
         .w = 100,
         .h = 10},
        {.id = kMode,
         .kind = ControlKind::DropDownList,
         .x = 5,
         .y = 48,
         .w = 80,
         .h = 48,
         .entries = {"TCP-Server", "TCP-Client", "UDP Active", "UDP Passive"}},
        {.id = kSorted,
         .kind = ControlKind::DropDownList,
         .x = 100,
         .y = 48,
         .w = 80,
         .h = 60,
         .sorted = true,
         .entries = {"beta", "Alpha", "gamma"}},
        {.id = kList,
         .kind = ControlKind::ListControl,
         .x = 5,
         .y = 64,
         .w = 190,
         .h = 50,
         .border = true},
        {.id = kHint,
         .kind = ControlKind::Hint,
         .text = "empty=DHCP",
         .x = 135,
         .y = 7,
         .w = 60,
         .h = 8},
        {.kind = ControlKind::EtchedLine, .x = 5, .y = 118, .w = 190, .h = 1},
        {.id = kProgress, .kind = ControlKind::ProgressBar, .x = 5, .y = 122, .w = 80, .h = 10},
        {.id = kIconButton,
         .kind = ControlKind::IconButton,
         .text = "Refresh",
         .x = 90,
         .y = 122,
         .w = 50,
         .h = 14},
        {.id = kIdOk,
         .kind = ControlKind::PushButton,
         .text = "OK",
         .x = 145,
         .y = 122,
         .w = 50,
         .h = 14,
         .isDefault = true},
    };
    return t;
}

}  // namespace lanvero::test
