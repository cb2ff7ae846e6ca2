#include "platform/dialog/ControlModel.h"

#include <algorithm>

namespace lanvero {

namespace {
// Getters return references, so the answer for a missing control must be an object that outlives
// the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
const std::vector<std::string>& NoEntries() {
    static const std::vector<std::string> none;
    return none;
}
// Folds ASCII letters only and leaves other bytes alone, so accented letters in UTF-8 keep their
// case. Working unsigned makes bytes from 0x80 up sort after ASCII, whether or not char is signed.
unsigned char Lower(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
// The place a sorted list gives a new entry: after every entry that does not
// sort behind it, so equal texts keep the order in which they came.
std::size_t SortedPlace(const std::vector<std::string>& entries, std::string_view text) {
    // Relies on the entries being in order already. Adding "b" to "A", "B", "c" passes "A" and "B"
    // and gives place 2.
    std::size_t i = 0;
    while (i < entries.size() && CompareNoCase(entries[i], text) <= 0) ++i;
    return i;
}
}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = Lower(a[i]), cb = Lower(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // The shared part is equal here, so the shorter text sorts first: "ab" against "ABC" compares
    // two characters, then gives -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

ControlModel::ControlModel(const DialogTemplate& dialog) { Load(dialog); }

ControlModel::~ControlModel() = default;

void ControlModel::Load(const DialogTemplate& dialog) {
    title_ = dialog.title;
    // Controls are appended to those already held, and no event is sent for them.
    for (const ControlTemplate& c : dialog.controls) Add(c);
}

int ControlModel::Add(const ControlTemplate& layout) {
    Control c;
    // A control without a number of its own gets a generated one, so it can still be addressed;
    // the caller learns it from the return value.
    c.id = layout.id == kNoId ? nextSynthetic_++ : layout.id;
    c.layout = layout;
    // Keeps the stored layout in step with the id actually used, which differs from the template's
    // when it was generated.
    c.layout.id = c.id;
    c.text = layout.text;
    c.visible = layout.visible;
    c.enabled = layout.enabled;
    c.icon = layout.image;
    for (const std::string& e : layout.entries) {
        // Template entries go in one by one through the same placement as AddEntry, so a sorted
        // list is in order from the start, whatever order the template has.
        if (layout.sorted) {
            c.entries.insert(c.entries.begin() + static_cast<long>(SortedPlace(c.entries, e)), e);
        } else {
            c.entries.push_back(e);
        }
    }
    controls_.push_back(std::move(c));
    return controls_.back().id;
}

int ControlModel::IdAt(int index) const {
    if (index < 0 || index >= Count()) return kNoId;
    return controls_[static_cast<std::size_t>(index)].id;
}

// Linear search in the order of adding. If two controls share an id, the first one added answers
// for it.
const ControlModel::Control* ControlModel::Find(int id) const {
    for (const Control& c : controls_) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

ControlModel::Control* ControlModel::FindMutable(int id) {
    return const_cast<Control*>(static_cast<const ControlModel*>(this)->Find(id));
}

// An unknown id also reads as Label, so a caller that must tell the two apart has to ask Has as
// well.
ControlKind ControlModel::Kind(int id) const {
    const Control* c = Find(id);
    return c ? c->layout.kind : ControlKind::Label;
}

int ControlModel::AddObserver(Observer observer) {
    int token = nextToken_++;
    observers_.emplace_back(token, std::move(observer));
    return token;
}

void ControlModel::RemoveObserver(int token) {
    std::erase_if(observers_, [token](const auto& o) { return o.first == token; });
}

void ControlModel::Notify(const ModelEvent& event) {
    // Observers may add or remove observers while they run.
    std::vector<int> tokens;
    // Tokens are copied rather than iterators, which a change to the list would invalidate. An
    // observer added during this event is not in the copy and first hears the next one.
    tokens.reserve(observers_.size());
    for (const auto& o : observers_) tokens.push_back(o.first);
    for (int token : tokens) {
        auto it = std::find_if(observers_.begin(), observers_.end(),
                               [token](const auto& o) { return o.first == token; });
        // Removed by an observer that ran earlier in this same round, so it must not be called any
        // more.
        if (it == observers_.end()) continue;
        // Called through a copy, because an observer that removes itself would otherwise destroy
        // the function while it is running.
        Observer fn = it->second;
        fn(event);
    }
}

void ControlModel::SetTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    Notify(kWindowId, Property::Title);
}

void ControlModel::SetWindowEnabled(bool enabled) {
    if (enabled == windowEnabled_) return;
    windowEnabled_ = enabled;
    Notify(kWindowId, Property::WindowEnabled);
}

void ControlModel::SetWindowIcon(int icon) {
    if (icon == windowIcon_) return;
    windowIcon_ = icon;
    Notify(kWindowId, Property::WindowIcon);
}

void ControlModel::SetFocus(int id) {
    if (!Has(id)) return;
    // Unlike most setters this one does not compare first: setting the focus to the control that
    // already has it sends the event again.
    focus_ = id;
    Notify(id, Property::Focus);
}

const std::string& ControlModel::Text(int id) const {
    const Control* c = Find(id);
    return c ? c->text : EmptyText();
}

void ControlModel::SetText(int id, std::string text) {
    Control* c = FindMutable(id);
    if (!c || c->text == text) return;
    c->text = std::move(text);
    Notify(id, Property::Text);
}

bool ControlModel::Visible(int id) const {
    const Control* c = Find(id);
    return c && c->visible;
}

void ControlModel::SetVisible(int id, bool visible) {
    Control* c = FindMutable(id);
    if (!c || c->visible == visible) return;
    c->visible = visible;
    Notify(id, Property::Visible);
}

bool ControlModel::Enabled(int id) const {
    const Control* c = Find(id);
    return c && c->enabled;
}

void ControlModel::SetEnabled(int id, bool enabled) {
    Control* c = FindMutable(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    Notify(id, Property::Enabled);
}

bool ControlModel::Checked(int id) const {
    const Control* c = Find(id);
    return c && c->checked;
}

void ControlModel::SetChecked(int id, bool checked) {
    Control* c = FindMutable(id);
    if (!c || c->checked == checked) return;
    c->checked = checked;
    Notify(id, Property::Checked);
}

int ControlModel::EntryCount(int id) const {
    const Control* c = Find(id);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

const std::string& ControlModel::EntryText(int id, int index) const {
    const Control* c = Find(id);
    if (!c || index < 0 || index >= static_cast<int>(c->entries.size())) return EmptyText();
    return c->entries[static_cast<std::size_t>(index)];
}

const std::vector<std::string>& ControlModel::Entries(int id) const {
    const Control* c = Find(id);
    return c ? c->entries : NoEntries();
}

int ControlModel::AddEntry(int id, std::string text) {
    Control* c = FindMutable(id);
    if (!c) return -1;
    // The place is worked out before the text is moved into the list; an unsorted list takes it at
    // the end.
    std::size_t place = c->layout.sorted ? SortedPlace(c->entries, text) : c->entries.size();
    c->entries.insert(c->entries.begin() + static_cast<long>(place), std::move(text));
    int index = static_cast<int>(place);
    // The selected entry stays the same entry when one is inserted before it.
    if (c->selection >= index) ++c->selection;
    Notify(id, Property::Entries);
    return index;
}

void ControlModel::ClearEntries(int id) {
    Control* c = FindMutable(id);
    if (!c) return;
    c->entries.clear();
    // The old index would point into an empty list. Observers get the Entries event alone, so they
    // should read the selection again on it.
    c->selection = -1;
    Notify(id, Property::Entries);
}

int ControlModel::Selection(int id) const {
    const Control* c = Find(id);
    return c ? c->selection : -1;
}

void ControlModel::SetSelection(int id, int index) {
    Control* c = FindMutable(id);
    if (!c) return;
    // Any index outside the list means no selection: 5 in a list of three entries clears it.
    if (index < 0 || index >= static_cast<int>(c->entries.size())) index = -1;
    if (c->selection == index) return;
    c->selection = index;
    Notify(id, Property::Selection);
}

int ControlModel::FindExact(int id, std::string_view text) const {
    const std::vector<std::string>& entries = Entries(id);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == text) return static_cast<int>(i);
    }
    return -1;
}

int ControlModel::FindNoCase(int id, std::string_view text) const {
    const std::vector<std::string>& entries = Entries(id);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (CompareNoCase(entries[i], text) == 0) return static_cast<int>(i);
    }
    return -1;
}

int ControlModel::SelectExact(int id, std::string_view text) {
    int index = FindExact(id, text);
    // Without a match the current selection stays as it is, and the caller sees -1.
    if (index >= 0) SetSelection(id, index);
    return index;
}

int ControlModel::SelectNoCase(int id, std::string_view text) {
    int index = FindNoCase(id, text);
    if (index >= 0) SetSelection(id, index);
    return index;
}

// With nothing selected the index is -1, which EntryText answers with the empty text.
const std::string& ControlModel::CurText(int id) const { return EntryText(id, Selection(id)); }

void ControlModel::SetRange(int id, int low, int high) {
    Control* c = FindMutable(id);
    if (!c) return;
    // std::clamp needs low not above high, here and later in SetPos. A range given as 10, 0 is
    // stored as 0 to 10, and a position of 15 then becomes 10.
    if (high < low) std::swap(low, high);
    c->rangeMin = low;
    c->rangeMax = high;
    c->pos = std::clamp(c->pos, low, high);
    Notify(id, Property::Progress);
}

void ControlModel::SetPos(int id, int pos) {
    Control* c = FindMutable(id);
    if (!c) return;
    // Clamped before the comparison, so pushing further past the end of the range sends no more
    // events.
    pos = std::clamp(pos, c->rangeMin, c->rangeMax);
    if (c->pos == pos) return;
    c->pos = pos;
    Notify(id, Property::Progress);
}

int ControlModel::Pos(int id) const {
    const Control* c = Find(id);
    return c ? c->pos : 0;
}

int ControlModel::RangeMin(int id) const {
    const Control* c = Find(id);
    return c ? c->rangeMin : 0;
}

int ControlModel::RangeMax(int id) const {
    const Control* c = Find(id);
    return c ? c->rangeMax : 0;
}

int ControlModel::Icon(int id) const {
    const Control* c = Find(id);
    return c ? c->icon : 0;
}

void ControlModel::SetIcon(int id, int icon) {
    Control* c = FindMutable(id);
    if (!c || c->icon == icon) return;
    c->icon = icon;
    Notify(id, Property::Icon);
}

bool ControlModel::Flat(int id) const {
    const Control* c = Find(id);
    return c && c->flat;
}

void ControlModel::SetFlat(int id, bool flat) {
    Control* c = FindMutable(id);
    if (!c || c->flat == flat) return;
    c->flat = flat;
    Notify(id, Property::Flat);
}

int ControlModel::InsertColumn(int id, int index, std::string header, int width) {
    Control* c = FindMutable(id);
    if (!c) return -1;
    int count = static_cast<int>(c->columns.size());
    // An index outside 0 to count appends: with three columns, 7 becomes 3, and that is the index
    // returned.
    if (index < 0 || index > count) index = count;
    c->columns.insert(c->columns.begin() + index, Column{std::move(header), std::max(width, 0)});
    Notify(id, Property::Columns);
    return index;
}

int ControlModel::ColumnCount(int id) const {
    const Control* c = Find(id);
    return c ? static_cast<int>(c->columns.size()) : 0;
}

const std::string& ControlModel::ColumnHeader(int id, int column) const {
    const Control* c = Find(id);
    if (!c || column < 0 || column >= static_cast<int>(c->columns.size())) return EmptyText();
    return c->columns[static_cast<std::size_t>(column)].header;
}

void ControlModel::SetContextMenu(int id, std::vector<MenuEntry> entries) {
    Control* c = FindMutable(id);
    if (!c) return;
    c->contextMenu = std::move(entries);
    Notify(id, Property::ContextMenu);
}

void ControlModel::SetMenuEntryEnabled(int id, int command, bool enabled) {
    Control* c = FindMutable(id);
    if (!c) return;
    for (MenuEntry& entry : c->contextMenu) {
        // The search goes on after a match, so every entry with this command is switched, with one
        // event for each that really changes.
        if (entry.command != command || entry.enabled == enabled) continue;
        entry.enabled = enabled;
        Notify(id, Property::ContextMenu);
    }
}

const std::vector<ControlModel::MenuEntry>& ControlModel::ContextMenu(int id) const {
    static const std::vector<MenuEntry> none;
    const Control* c = Find(id);
    return c ? c->contextMenu : none;
}

int ControlModel::ColumnWidth(int id, int column) const {
    const Control* c = Find(id);
    if (!c || column < 0 || column >= static_cast<int>(c->columns.size())) return 0;
    return c->columns[static_cast<std::size_t>(column)].width;
}

void ControlModel::SetColumnWidth(int id, int column, int width) {
    Control* c = FindMutable(id);
    if (!c || column < 0 || column >= static_cast<int>(c->columns.size())) return;
    c->columns[static_cast<std::size_t>(column)].width = std::max(width, 0);
    Notify(id, Property::Columns);
}

void ControlModel::AttachTable(int id, ListSource* table) {
    Control* c = FindMutable(id);
    if (!c) return;
    // Stored as a plain pointer: the table must stay alive while it is attached. Passing null
    // detaches it.
    c->table = table;
    if (table) {
        // Either side may go first: a table that outlives the model, or that was
        // replaced by another, reports nowhere; the model never touches a table
        // it no longer shows.
        std::weak_ptr<int> alive = alive_;
        table->SetListener([alive, this, id, table](ListSource::Change change, int row) {
            // The expiry test has to come first, since Table reads the model itself, which may be
            // gone by then.
            if (alive.expired() || Table(id) != table) return;
            ModelEvent event{id, Property::Table, change, row};
            Notify(event);
            // Observers have handled the change by the time the sink hears of it.
            if (sink_) sink_(id, Notification::ItemChanged);
        });
    }
    // Sent for detaching too, so that a view drops the old rows; row -1 names no single row.
    Notify(ModelEvent{id, Property::Table, ListSource::Change::Reset, -1});
}

ListSource* ControlModel::Table(int id) const {
    const Control* c = Find(id);
    return c ? c->table : nullptr;
}

void ControlModel::SelectRow(int id, int row) {
    ListSource* table = Table(id);
    if (!table) return;
    if (row != -1 && (row < 0 || row >= table->RowCount())) return;
    if (row == table->Selected()) return;
    // Going from row 3 to row 5 first clears the selection, so the table takes two steps: -1, then
    // 5. With no row selected before, or when only clearing, one step is enough.
    if (table->Selected() != -1 && row != -1) table->Select(-1);
    table->Select(row);
}

}  // namespace lanvero
