#pragma once
// A dialog template: the dialog's frame and its controls, positioned in dialog
// units. Plain data; the control model is built from it and the Qt view lays
// the widgets out from it.
#include <string>
#include <utility>
#include <vector>

namespace lanvero {

// Control number of controls that have none (static texts, lines, frames); the
// control model gives them synthetic numbers from kSyntheticIdBase upward.
inline constexpr int kNoId = -1;
inline constexpr int kSyntheticIdBase = 100000;
// The two command numbers the dialog framework gives meaning to.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

enum class ControlKind {
    Label,         // static text
    Hint,          // static text next to a field
    Edit,          // one-line edit, scrolls horizontally
    PasswordEdit,  // the same, typed characters masked
    CheckBox,      // two-state automatic check box
    PushButton,
    IconButton,    // push button that shows an icon (see CButtonST)
    DropDownList,  // combo box without an edit part, sorted or not
    ListControl,   // report view over a ListSource
    ProgressBar,
    Frame,       // etched rectangle
    EtchedLine,  // etched horizontal or vertical line (height or width 1)
    Bitmap,      // picture from the bitmap resources
};

enum class Align { Left, Center, Right };

struct ControlTemplate {
    int id = kNoId;
    ControlKind kind = ControlKind::Label;
    std::string text{};
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    bool visible = true;
    bool enabled = true;
    Align align = Align::Left;
    bool border = false;     // edits and the list control carry one
    bool sorted = false;     // drop-down list keeps its entries sorted
    bool isDefault = false;  // default push button
    int image = 0;           // bitmap (Bitmap) or icon (IconButton) resource number, 0 = none
    std::vector<std::string> entries{};  // initial entries of a drop-down list
    // The letter of the text that Alt chooses the control by (underlined where the
    // desktop shows it); 0 for none. The first letter that matches in any case.
    char mnemonic = 0;
    // A label's or check box's field: it names it for screen readers, and the
    // label's mnemonic moves the focus there.
    int names = kNoId;
    // What screen readers call the control when no label names it.
    std::string accessibleName{};
};

// A control at its place; every other field keeps its default.
inline ControlTemplate Control(int id, ControlKind kind, std::string text, int x, int y, int w,
                               int h) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    return c;
}

// The control with its mnemonic letter; for a label or check box, also the field
// it names.
inline ControlTemplate Keyed(ControlTemplate c, char mnemonic, int names = kNoId) {
    c.mnemonic = mnemonic;
    c.names = names;
    return c;
}

struct DialogTemplate {
    std::string title{};
    int width = 0, height = 0;  // client area, dialog units
    std::string fontName = "MS Sans Serif";
    int fontSize = 8;
    // Caption bar with system menu and close box is always there.
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool taskbar = false;  // listed in the task bar (a top-level program window)
    std::vector<ControlTemplate> controls{};
};

}  // namespace lanvero
