#pragma once
// The controls of one dialog, addressed by control number, as the dialog logic
// sees them: text, visibility, enabled and checked state, entries and selection,
// progress, icon, list columns. Plain C++; a view follows the model through its
// observers and writes user input back into it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/ListSource.h"
#include "platform/dialog/Routing.h"

namespace lanvero {

// Number under which the dialog window's own properties are reported.
inline constexpr int kWindowId = 0;

enum class Property {
    Text,
    Visible,
    Enabled,
    Checked,
    Entries,    // entry list replaced, added to or cleared
    Selection,  // selected entry of a drop-down list
    Progress,   // range or position
    Icon,       // icon or bitmap number
    Flat,
    Columns,        // list control columns
    Table,          // the list control's rows changed (tableChange, row)
    Focus,          // the logic asks for the keyboard focus on this control
    Title,          // kWindowId
    WindowEnabled,  // kWindowId
    WindowIcon,     // kWindowId
    ContextMenu,    // entries replaced, or one enabled or disabled
};

struct ModelEvent {
    int id = kWindowId;
    Property property = Property::Text;
    ListSource::Change tableChange = ListSource::Change::Reset;  // Property::Table only
    int row = -1;                                                // Property::Table only
};

class ControlModel {
public:
    using Observer = std::function<void(const ModelEvent&)>;
    using NotificationSink = std::function<void(int controlId, Notification n)>;

    struct Column {
        std::string header;
        int width = 0;  // pixels; 0 = hidden
    };
    // An entry of a control's context menu: choosing it notifies Clicked of `command`.
    struct MenuEntry {
        int command = kNoId;
        std::string text;
        // A key sequence ("Ctrl+R") that chooses the entry without the menu: while
        // the control has the focus, or anywhere in the window with wholeWindow.
        std::string shortcut{};
        bool wholeWindow = false;
        bool enabled = true;
    };
    struct Control {
        int id = kNoId;
        ControlTemplate layout;  // position and style from the template
        std::string text;
        bool visible = true;
        bool enabled = true;
        bool checked = false;
        std::vector<std::string> entries;
        int selection = -1;
        int rangeMin = 0, rangeMax = 100, pos = 0;
        int icon = 0;
        bool flat = false;
        std::vector<Column> columns;
        ListSource* table = nullptr;
        std::vector<MenuEntry> contextMenu;
    };

    ControlModel() = default;
    explicit ControlModel(const DialogTemplate& dialog);
    ~ControlModel();
    ControlModel(const ControlModel&) = delete;
    ControlModel& operator=(const ControlModel&) = delete;

    // Adds every control of the template (title included), in template order.
    void Load(const DialogTemplate& dialog);
    // Adds one control; its number, or a synthetic one when it has kNoId.
    // A sorted drop-down list sorts the template's entries.
    int Add(const ControlTemplate& control);

    bool Has(int id) const { return Find(id) != nullptr; }
    int Count() const { return static_cast<int>(controls_.size()); }
    int IdAt(int index) const;  // template order
    const Control* Find(int id) const;
    ControlKind Kind(int id) const;

    // Observers see every change after it is made. The token removes one again.
    int AddObserver(Observer observer);
    void RemoveObserver(int token);
    // Where the model's own notifications go (ItemChanged of list controls).
    void SetNotificationSink(NotificationSink sink) { sink_ = std::move(sink); }

    // Window. Unknown control numbers below read as empty / false / -1 and
    // ignore writes.
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    bool WindowEnabled() const { return windowEnabled_; }
    void SetWindowEnabled(bool enabled);
    int WindowIcon() const { return windowIcon_; }
    void SetWindowIcon(int icon);
    // The logic asks for the focus; the view moves it, headless code can read it.
    void SetFocus(int id);
    int FocusRequest() const { return focus_; }

    const std::string& Text(int id) const;
    void SetText(int id, std::string text);
    bool Visible(int id) const;
    void SetVisible(int id, bool visible);
    bool Enabled(int id) const;
    void SetEnabled(int id, bool enabled);
    bool Checked(int id) const;
    void SetChecked(int id, bool checked);

    // Entries of a drop-down list. AddEntry returns the entry's index: the end of
    // the list, or in a sorted list the place that keeps the letter-case-blind order.
    int EntryCount(int id) const;
    const std::string& EntryText(int id, int index) const;
    const std::vector<std::string>& Entries(int id) const;
    int AddEntry(int id, std::string text);
    void ClearEntries(int id);

    // Selected entry, -1 for none. An index outside the list selects none.
    int Selection(int id) const;
    void SetSelection(int id, int index);
    // Index of the entry whose whole text equals `text`, or -1.
    int FindExact(int id, std::string_view text) const;
    int FindNoCase(int id, std::string_view text) const;
    // Select that entry; -1 and the selection unchanged when none matches.
    int SelectExact(int id, std::string_view text);
    int SelectNoCase(int id, std::string_view text);
    // Text of the selected entry, empty when none is selected.
    const std::string& CurText(int id) const;

    // Progress bar; the position is kept inside the range.
    void SetRange(int id, int low, int high);
    void SetPos(int id, int pos);
    int Pos(int id) const;
    int RangeMin(int id) const;
    int RangeMax(int id) const;

    // Icon (icon buttons) or bitmap (bitmaps) resource number, 0 = none.
    int Icon(int id) const;
    void SetIcon(int id, int icon);
    bool Flat(int id) const;
    void SetFlat(int id, bool flat);

    // List control columns; returns the column's index.
    int InsertColumn(int id, int index, std::string header, int width);
    int ColumnCount(int id) const;
    const std::string& ColumnHeader(int id, int column) const;
    int ColumnWidth(int id, int column) const;
    void SetColumnWidth(int id, int column, int width);

    // The context menu the view opens on the control (empty: none).
    void SetContextMenu(int id, std::vector<MenuEntry> entries);
    const std::vector<MenuEntry>& ContextMenu(int id) const;
    // A disabled entry shows greyed and its shortcut does nothing.
    void SetMenuEntryEnabled(int id, int command, bool enabled);

    // The rows a list control shows (nullptr: none). The list control
    // takes the table's listener: every table change is reported to the observers
    // and then as ItemChanged of the control through the notification sink. The
    // table must live while the list control shows it; once the model is gone or
    // shows another table, the old table's changes go nowhere.
    void AttachTable(int id, ListSource* table);
    ListSource* Table(int id) const;
    // Selects a row as the list control does: a selected row loses its selection
    // before the new one gets it, so each step is reported on its own. -1 clears.
    void SelectRow(int id, int row);

private:
    Control* FindMutable(int id);
    void Notify(const ModelEvent& event);
    void Notify(int id, Property property) { Notify(ModelEvent{id, property}); }

    std::vector<Control> controls_;
    std::string title_;
    bool windowEnabled_ = true;
    int windowIcon_ = 0;
    int focus_ = kNoId;
    int nextSynthetic_ = kSyntheticIdBase;
    std::vector<std::pair<int, Observer>> observers_;
    int nextToken_ = 1;
    NotificationSink sink_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Letter-case-blind comparison as the sorted drop-down list orders its entries.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace lanvero
