/*
 * Shows a tree view to assistive technology as a flat table of the columns the user can see.
 * ListFactory answers Qt's request with a ListAccessible, which makes header and cell interfaces
 * on demand and keeps them by their place. Child numbers run through the shown headers first and
 * then the cells row by row, and both directions of that numbering must agree: child() goes from
 * number to part, AccessibleChild() from index to number. The view counts model layout changes in
 * layouts_; the list compares that count at each look-up and drops its parts when it differs.
 * Focus and selection events leave through Notify, which uses the same numbering.
 */
#include "platform/dialog/ListControlView.h"

#include <QAccessibleObject>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <map>
#include <utility>

namespace lanvero {

namespace {

// The view behind a part of its accessible tree, or nullptr once it is going:
// while it is being destroyed it is no ListControlView any more.
ListControlView* Live(QObject* object) { return dynamic_cast<ListControlView*>(object); }

// A header or cell: a leaf whose parent is its list while the list lives.
class ListPartAccessible : public QAccessibleInterface {
public:
    explicit ListPartAccessible(ListControlView* view) : view_(view) {}

    // A header or cell has no QObject of its own, so Qt knows it only by the number it was
    // registered under.
    QObject* object() const override { return nullptr; }
    // Asks Qt for the view's interface each time instead of keeping a pointer, so a part that
    // outlives its list answers nullptr.
    QAccessibleInterface* parent() const override {
        ListControlView* view = Live(view_);
        return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    // Held as a plain QObject pointer and cast on each use: it is cleared when the object goes,
    // and Live's cast covers the stretch of destruction before that.
    QPointer<QObject> view_;
};

// The header of a shown column.
class HeaderAccessible final : public ListPartAccessible {
public:
    HeaderAccessible(ListControlView* view, int column)
        : ListPartAccessible(view), column_(column) {}

    int Column() const { return column_; }

    // The column number is the model's, so it is checked against the model's column count; a
    // hidden column still counts as valid here.
    bool isValid() const override {
        ListControlView* view = Live(view_);
        return view && view->model() && column_ < view->model()->columnCount(view->rootIndex());
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        ListControlView* view = Live(view_);
        if (!view || !view->model()) return {};
        const QAbstractItemModel* model = view->model();
        if (t == QAccessible::Name) {
            // A text meant for screen readers wins; without one the header's visible text is the
            // name.
            const QString name =
                model->headerData(column_, Qt::Horizontal, Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? model->headerData(column_, Qt::Horizontal).toString() : name;
        }
        if (t == QAccessible::Description)
            return model->headerData(column_, Qt::Horizontal, Qt::AccessibleDescriptionRole)
                .toString();
        return {};
    }

    QRect rect() const override {
        ListControlView* view = Live(view_);
        if (!view) return {};
        const QHeaderView* header = view->header();
        const QPoint zero = header->mapToGlobal(QPoint(0, 0));
        return QRect(zero.x() + header->sectionPosition(column_), zero.y(),
                     header->sectionSize(column_), header->height());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (ListControlView* view = Live(view_)) {
            state.invisible = !view->header()->testAttribute(Qt::WA_WState_Visible);
            state.disabled = !view->header()->isEnabled();
        }
        return state;
    }

private:
    int column_;
};

// A cell of a shown column.
class CellAccessible final : public ListPartAccessible,
                             public QAccessibleTableCellInterface,
                             public QAccessibleActionInterface {
public:
    CellAccessible(ListControlView* view, const QModelIndex& index)
        : ListPartAccessible(view), index_(index) {}

    QModelIndex Index() const { return index_; }

    // Each cast has to name its base class: with several bases they lie at different addresses,
    // and a bare this returned as void pointer would reach Qt as the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The index turns invalid by itself once its row or column is removed, which also ends the
    // cell.
    bool isValid() const override { return Live(view_) && index_.isValid(); }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) {
            const QString name = index_.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
        }
        if (t == QAccessible::Description)
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    // Does nothing for a cell the model does not mark editable. The result of setData is not
    // passed on, so a value the model refuses goes unreported.
    void setText(QAccessible::Text, const QString& text) override {
        ListControlView* view = Live(view_);
        if (view && index_.isValid() && (index_.flags() & Qt::ItemIsEditable))
            view->model()->setData(index_, text);
    }

    QRect rect() const override {
        ListControlView* view = Live(view_);
        if (!view || !index_.isValid()) return {};
        // The rectangle comes in viewport coordinates. A null one, for a cell with no place on
        // screen, is returned as it is, since moving it would make it look like a real position.
        QRect r = view->visualRect(index_);
        if (!r.isNull()) r.translate(view->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        ListControlView* view = Live(view_);
        if (!view || !index_.isValid()) return state;
        // The area of the whole list in screen coordinates, to match rect(). A cell scrolled out
        // of it is reported invisible, and so is one with a null rectangle, because that
        // intersects nothing.
        const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
        if (!shown.intersects(rect())) state.invisible = true;
        const QItemSelectionModel* selection = view->selectionModel();
        if (selection && selection->isSelected(index_)) state.selected = true;
        if (selection && selection->currentIndex() == index_) state.focused = true;
        // A model without check boxes gives an empty value here, which reads as 0, unchecked. A
        // partly checked cell (1) is not reported as checked (2) either.
        if (index_.data(Qt::CheckStateRole).toInt() == Qt::Checked) state.checked = true;
        if (index_.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
            if (view->selectionMode() == QAbstractItemView::MultiSelection)
                state.multiSelectable = true;
            if (view->selectionMode() == QAbstractItemView::ExtendedSelection)
                state.extSelectable = true;
        }
        if (view->model()->hasChildren(index_)) state.expandable = true;
        if (view->isExpanded(index_)) state.expanded = true;
        return state;
    }

    // As a table cell.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // The place among the shown columns, not the model's number: with columns 0, 1 and 2 and
    // column 1 hidden, a cell of column 2 answers 1. A hidden column gives -1.
    int columnIndex() const override {
        ListControlView* view = Live(view_);
        return view && index_.isValid() ? view->ShownPosition(index_.column()) : -1;
    }
    int rowIndex() const override { return index_.isValid() ? index_.row() : -1; }
    bool isSelected() const override {
        ListControlView* view = Live(view_);
        return view && view->selectionModel() && view->selectionModel()->isSelected(index_);
    }
    QAccessibleInterface* table() const override { return parent(); }

    // Its one action selects it, or what the list selects with it (its row).
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Persistent, so it follows its row when rows are inserted above or sorted.
    // ListAccessible::Cell relies on this to notice that a cell is no longer at the place it was
    // stored under.
    QPersistentModelIndex index_;
};

// The list itself, a table of the shown columns.
class ListAccessible final : public QAccessibleObject, public QAccessibleTableInterface {
public:
    explicit ListAccessible(ListControlView* view) : QAccessibleObject(view) {}
    // The parts are registered with Qt one by one and do not go with the list by themselves, so
    // they are deleted here.
    ~ListAccessible() override { Forget(); }

    ListControlView* View() const { return Live(object()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return nullptr;
    }

    bool isValid() const override { return View() != nullptr; }
    QAccessible::Role role() const override { return QAccessible::Tree; }

    QAccessible::State state() const override {
        QAccessible::State state;
        const ListControlView* view = View();
        if (!view) return state;
        if (!view->testAttribute(Qt::WA_WState_Visible)) state.invisible = true;
        if (view->focusPolicy() != Qt::NoFocus) state.focusable = true;
        if (view->hasFocus()) state.focused = true;
        if (!view->isEnabled()) state.disabled = true;
        return state;
    }

    // Every kind of text other than the description gets the accessible name.
    QString text(QAccessible::Text t) const override {
        const ListControlView* view = View();
        if (!view) return {};
        return t == QAccessible::Description ? view->accessibleDescription()
                                             : view->accessibleName();
    }

    QRect rect() const override {
        const ListControlView* view = View();
        if (!view || !view->isVisible()) return {};
        return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    }

    QAccessibleInterface* parent() const override {
        const ListControlView* view = View();
        return view && view->parent() ? QAccessible::queryAccessibleInterface(view->parent())
                                      : nullptr;
    }

    // The header row counts as one more row, whether or not the header is visible: 4 rows of 3
    // shown columns make (4 + 1) * 3 = 15 children. Without shown columns there are none, not even
    // headers.
    int childCount() const override {
        const ListControlView* view = View();
        if (!view || !view->model()) return 0;
        const int columns = static_cast<int>(view->ShownColumns().size());
        return columns == 0 ? 0 : (Rows() + 1) * columns;
    }

    // Turns a child number into a header or cell. With 3 shown columns, 0 to 2 are headers and 7
    // is row 7 / 3 - 1 = 1 at shown place 7 % 3 = 1. AccessibleChild does the reverse and must
    // change together with this.
    QAccessibleInterface* child(int index) const override {
        const ListControlView* view = View();
        if (!view || !view->model() || index < 0) return nullptr;
        const std::vector<int> shown = view->ShownColumns();
        const int columns = static_cast<int>(shown.size());
        if (index < columns) return Header(shown[static_cast<std::size_t>(index)]);
        // Has to stand before the division below, which would otherwise divide by zero when every
        // column is hidden.
        if (columns == 0) return nullptr;
        const int row = index / columns - 1;
        if (row >= Rows()) return nullptr;
        return Cell(row, shown[static_cast<std::size_t>(index % columns)]);
    }

    // A header's number is simply its shown position, because the headers come first. A part that
    // is neither header nor cell gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const ListControlView* view = View();
        if (!view || !child) return -1;
        if (const auto* header = dynamic_cast<const HeaderAccessible*>(child))
            return view->ShownPosition(header->Column());
        if (const auto* cell = dynamic_cast<const CellAccessible*>(child))
            return view->AccessibleChild(cell->Index());
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const ListControlView* view = View();
        if (!view || !view->model()) return nullptr;
        const QPoint global(x, y);
        const QHeaderView* header = view->header();
        // The header is tried first because it lies outside the viewport, where indexAt could not
        // find it. A point beyond the last section gives column -1 and so no child.
        if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global))) {
            const int column = header->logicalIndexAt(header->mapFromGlobal(global));
            return column >= 0 && view->ShownPosition(column) >= 0 ? Header(column) : nullptr;
        }
        const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(global));
        // AccessibleChild is the filter here: it gives -1 for the invalid index of a point below
        // the last row and for a row nested under another one, neither of which has a number in
        // this table.
        return view->AccessibleChild(index) >= 0 ? Cell(index.row(), index.column()) : nullptr;
    }

    // As a table: shown columns only.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Rows here are data rows: row 0 is the first one, although the children start with the
    // headers. The column is a shown position.
    QAccessibleInterface* cellAt(int row, int column) const override {
        const ListControlView* view = View();
        if (!view || row < 0 || row >= Rows()) return nullptr;
        const std::vector<int> shown = view->ShownColumns();
        if (column < 0 || column >= static_cast<int>(shown.size())) return nullptr;
        return Cell(row, shown[static_cast<std::size_t>(column)]);
    }
    int selectedCellCount() const override { return static_cast<int>(SelectedShown().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : SelectedShown()) {
            if (QAccessibleInterface* cell = Cell(index.row(), index.column())) cells.append(cell);
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        const ListControlView* view = View();
        const int logical = Logical(column);
        return view && logical >= 0 ? view->model()->headerData(logical, Qt::Horizontal).toString()
                                    : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    // Counts only rows selected across their whole width; a single selected cell among several
    // columns adds nothing.
    int selectedRowCount() const override {
        const ListControlView* view = View();
        return view && view->selectionModel()
                   ? static_cast<int>(view->selectionModel()->selectedRows().size())
                   : 0;
    }
    int columnCount() const override {
        const ListControlView* view = View();
        return view && view->model() ? static_cast<int>(view->ShownColumns().size()) : 0;
    }
    int rowCount() const override { return Rows(); }
    QList<int> selectedColumns() const override {
        QList<int> columns;
        const ListControlView* view = View();
        if (!view || !view->selectionModel()) return columns;
        for (const QModelIndex& index : view->selectionModel()->selectedColumns()) {
            // Translated to the shown position, the numbering callers use for columns; a selected
            // column that is hidden is left out.
            const int shown = view->ShownPosition(index.column());
            if (shown >= 0) columns.append(shown);
        }
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        const ListControlView* view = View();
        if (!view || !view->selectionModel()) return rows;
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }
    bool isColumnSelected(int column) const override {
        const ListControlView* view = View();
        const int logical = Logical(column);
        return view && view->selectionModel() && logical >= 0 &&
               view->selectionModel()->isColumnSelected(logical, view->rootIndex());
    }
    bool isRowSelected(int row) const override {
        const ListControlView* view = View();
        return view && view->selectionModel() &&
               view->selectionModel()->isRowSelected(row, view->rootIndex());
    }
    bool selectRow(int row) override { return SelectLine(row, true, true); }
    // Columns arrive as shown positions and SelectLine wants the model's number. Logical gives -1
    // for a position out of range, and SelectLine refuses that.
    bool selectColumn(int column) override { return SelectLine(Logical(column), false, true); }
    bool unselectRow(int row) override { return SelectLine(row, true, false); }
    bool unselectColumn(int column) override { return SelectLine(Logical(column), false, false); }
    // The cells' places are checked on every look-up instead.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The one interface of a column's header, of a cell.
    QAccessibleInterface* Header(int column) const {
        if (!View()) return nullptr;
        // Before the look-up, so that a part from an earlier layout is not found.
        Refresh();
        auto found = headers_.find(column);
        if (found != headers_.end()) {
            // The stored number may lead to nothing if Qt has dropped the interface meanwhile; the
            // entry is then erased and a new header is made.
            if (QAccessibleInterface* header = QAccessible::accessibleInterface(found->second))
                return header;
            headers_.erase(found);
        }
        auto* header = new HeaderAccessible(View(), column);
        // Registering hands the interface over to Qt; only its number is kept here, and deletion
        // goes through that number too.
        headers_[column] = QAccessible::registerAccessibleInterface(header);
        return header;
    }
    QAccessibleInterface* Cell(int row, int column) const {
        ListControlView* view = View();
        if (!view || !view->model()) return nullptr;
        const QModelIndex index = view->model()->index(row, column, view->rootIndex());
        if (!index.isValid()) return nullptr;
        Refresh();
        const std::pair<int, int> place(row, column);
        auto found = cells_.find(place);
        if (found != cells_.end()) {
            // Known by its place, unless its row has moved on since.
            auto* cell =
                static_cast<CellAccessible*>(QAccessible::accessibleInterface(found->second));
            // Compares the cell's own persistent index with the index now at this place. If they
            // differ, the old cell is deleted before its entry is erased, or it would stay
            // registered with nobody knowing its number.
            if (cell && cell->Index() == index) return cell;
            if (cell) QAccessible::deleteAccessibleInterface(found->second);
            cells_.erase(found);
        }
        auto* cell = new CellAccessible(view, index);
        cells_[place] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }

private:
    int Rows() const {
        const ListControlView* view = View();
        return view && view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    }
    // From shown position to the model's column, the reverse of ShownPosition. With column 1 of 0,
    // 1 and 2 hidden, position 1 gives 2 and position 2 gives -1.
    int Logical(int shownColumn) const {
        const ListControlView* view = View();
        if (!view || !view->model() || shownColumn < 0) return -1;
        const std::vector<int> shown = view->ShownColumns();
        return shownColumn < static_cast<int>(shown.size())
                   ? shown[static_cast<std::size_t>(shownColumn)]
                   : -1;
    }
    // The selection model also reports cells of hidden columns and nested rows. Those have no
    // child number, so they are filtered out, which keeps the count and the list of selected cells
    // in step.
    QModelIndexList SelectedShown() const {
        QModelIndexList cells;
        const ListControlView* view = View();
        if (!view || !view->selectionModel()) return cells;
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
            if (view->AccessibleChild(index) >= 0) cells.append(index);
        }
        return cells;
    }
    // Selects or unselects a row or a column as the list's selection mode allows.
    bool SelectLine(int line, bool row, bool select) {
        // The line is a row number or the model's column number, and the result says whether the
        // request was carried out.
        ListControlView* view = View();
        if (!view || !view->model() || !view->selectionModel() || line < 0) return false;
        QItemSelectionModel* selection = view->selectionModel();
        const QModelIndex root = view->rootIndex();
        // One cell stands for the whole line, and the Rows or Columns flag widens it below. A
        // column is taken by its cell in row 0, so in an empty list no column can be selected.
        const QModelIndex index =
            row ? view->model()->index(line, 0, root) : view->model()->index(0, line, root);
        if (!index.isValid()) return false;
        // The behaviour that rules this line out: a list that selects whole rows cannot select a
        // column, nor the other way round.
        const auto refused = row ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows;
        const auto flags = row ? QItemSelectionModel::Rows : QItemSelectionModel::Columns;
        if (select) {
            if (view->selectionBehavior() == refused) return false;
            switch (view->selectionMode()) {
                case QAbstractItemView::NoSelection:
                    return false;
                case QAbstractItemView::SingleSelection:
                    // A list that allows one single cell cannot take a line of several. A line of
                    // just one cell is accepted.
                    if (view->selectionBehavior() == QAbstractItemView::SelectItems &&
                        (row ? columnCount() : Rows()) > 1)
                        return false;
                    // The select call below only adds, so the earlier selection has to go first to
                    // keep it single.
                    view->clearSelection();
                    break;
                default:
                    break;
            }
            selection->select(index, QItemSelectionModel::Select | flags);
            return true;
        }
        const int selected = row ? selectedRowCount() : selectedColumnCount();
        // A single or contiguous selection keeps its last line.
        if ((view->selectionMode() == QAbstractItemView::SingleSelection ||
             view->selectionMode() == QAbstractItemView::ContiguousSelection) &&
            selected == 1)
            return false;
        selection->select(index, QItemSelectionModel::Deselect | flags);
        return true;
    }
    // Rows or columns came, went or moved: no place known is sure any more.
    void Refresh() const {
        // Hiding or dragging a column does not raise the count and need not: the stored parts are
        // keyed by the model's column number, not by the shown position.
        const ListControlView* view = View();
        if (view && view->Layouts() != layouts_) {
            Forget();
            layouts_ = view->Layouts();
        }
    }
    // Deletes the interfaces themselves, so any pointer handed out by Header or Cell before this
    // is dead afterwards. Callers must not keep one across a look-up that may follow a layout
    // change.
    void Forget() const {
        for (const auto& [column, id] : headers_) QAccessible::deleteAccessibleInterface(id);
        for (const auto& [place, id] : cells_) QAccessible::deleteAccessibleInterface(id);
        headers_.clear();
        cells_.clear();
    }

    // The view's count when the parts were last known to fit. It and the two maps are mutable
    // because Qt's look-up methods, which fill and clear them, are const.
    mutable std::uint64_t layouts_ = 0;
    mutable std::map<int, QAccessible::Id> headers_;                // by column
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;  // by row and column
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    ListControlView* view = Live(view_);
    if (!view || !index_.isValid() || view->ShownPosition(index_.column()) < 0) return headers;
    if (auto* list = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(view)))
        headers.append(list->Header(index_.column()));
    return headers;
}

// Toggles the selection: whole rows or columns go through the list's select and unselect methods
// with their mode checks, single cells are handled here. In a single-selection list of rows,
// acting on the selected row changes nothing, because SelectLine keeps the last one.
void CellAccessible::doAction(const QString& name) {
    ListControlView* view = Live(view_);
    if (name != toggleAction() || !view || !index_.isValid() || !view->selectionModel()) return;
    auto* list = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(view));
    const bool selected = isSelected();
    const int shownColumn = view->ShownPosition(index_.column());
    switch (view->selectionBehavior()) {
        case QAbstractItemView::SelectRows:
            if (list) selected ? list->unselectRow(index_.row()) : list->selectRow(index_.row());
            return;
        case QAbstractItemView::SelectColumns:
            if (list)
                selected ? list->unselectColumn(shownColumn) : list->selectColumn(shownColumn);
            return;
        case QAbstractItemView::SelectItems:
            break;
    }
    if (view->selectionMode() == QAbstractItemView::NoSelection) return;
    if (!selected) {
        // Select alone adds to what is there, so a single selection is emptied first.
        if (view->selectionMode() == QAbstractItemView::SingleSelection) view->clearSelection();
        view->selectionModel()->select(index_, QItemSelectionModel::Select);
    } else if (view->selectionMode() == QAbstractItemView::MultiSelection ||
               view->selectionMode() == QAbstractItemView::ExtendedSelection ||
               view->selectionModel()->selectedIndexes().size() > 1) {
        // Reached in the multi and extended modes, or in any other while more than one cell is
        // selected. A lone selected cell in single mode therefore stays selected.
        view->selectionModel()->select(index_, QItemSelectionModel::Deselect);
    }
}

QAccessibleInterface* ListFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QTreeView")) return nullptr;
    // The name also fits plain tree views, so the object's real type decides. Returning nullptr
    // leaves those to Qt's other factories.
    ListControlView* view = Live(object);
    return view ? new ListAccessible(view) : nullptr;
}

// The first cell of a selection in a shown column, as the view names a selection.
QModelIndex FirstShown(const ListControlView& view, const QItemSelection& selection) {
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid()) continue;
        // Only the top row of a range is searched, as its columns are the same in every row. With
        // a whole row selected and column 0 hidden, the cell of column 1 is returned, since column
        // 0 has no child number.
        for (int column = range.left(); column <= range.right(); ++column) {
            const QModelIndex index = range.model()->index(range.top(), column, range.parent());
            if (view.AccessibleChild(index) >= 0) return index;
        }
    }
    // An invalid index, for an empty selection or one without shown cells; Notify then sends
    // nothing.
    return {};
}

}  // namespace

ListControlView::ListControlView(QWidget* parent) : QTreeView(parent) {
    // A local static is set up once, so the factory is installed with the first view and not again
    // for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(&ListFactory);
        return true;
    }();
    (void)installed;
}

ListControlView::~ListControlView() {
    // Left to Qt, the connections would last until the QObject part is destroyed, and a model
    // signal arriving in between would raise layouts_ after its life has ended.
    for (const QMetaObject::Connection& connection : watched_) disconnect(connection);
}

void ListControlView::setModel(QAbstractItemModel* model) {
    // The old model may live on and go on sending signals; without this each one would still raise
    // the count.
    for (const QMetaObject::Connection& connection : watched_) disconnect(connection);
    QTreeView::setModel(model);
    // A new model counts as a new layout, even when it is nullptr, so that parts made for the old
    // one are dropped at the next look-up.
    ++layouts_;
    if (!model) return;
    // Changes of mere cell data are not watched: the parts read text and state from the model each
    // time they are asked.
    auto moved = [this] { ++layouts_; };
    // Runs through the eight connections below, so watched_ must have room for each; a further
    // signal needs a further element.
    std::size_t at = 0;
    watched_[at++] = connect(model, &QAbstractItemModel::modelReset, this, moved);
    watched_[at++] = connect(model, &QAbstractItemModel::layoutChanged, this, moved);
    watched_[at++] = connect(model, &QAbstractItemModel::rowsInserted, this, moved);
    watched_[at++] = connect(model, &QAbstractItemModel::rowsRemoved, this, moved);
    watched_[at++] = connect(model, &QAbstractItemModel::rowsMoved, this, moved);
    watched_[at++] = connect(model, &QAbstractItemModel::columnsInserted, this, moved);
    watched_[at++] = connect(model, &QAbstractItemModel::columnsRemoved, this, moved);
    watched_[at++] = connect(model, &QAbstractItemModel::columnsMoved, this, moved);
}

// The model's column numbers in the order on screen. With column 3 of 0 to 3 dragged to the front
// and column 1 hidden, the result is 3, 0, 2.
std::vector<int> ListControlView::ShownColumns() const {
    std::vector<int> shown;
    const QHeaderView* h = header();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int column = h->logicalIndex(visual);
        if (column >= 0 && !h->isSectionHidden(column)) shown.push_back(column);
    }
    return shown;
}

// Counts the visible sections to the left of the column, so the result is the column's place in
// ShownColumns. In the order 3, 0, 1, 2 with column 1 hidden, column 2 has 3 and 0 before it and
// gives 2.
int ListControlView::ShownPosition(int column) const {
    const QHeaderView* h = header();
    if (column < 0 || column >= h->count() || h->isSectionHidden(column)) return -1;
    int position = 0;
    for (int visual = 0; visual < h->visualIndex(column); ++visual) {
        if (!h->isSectionHidden(h->logicalIndex(visual))) ++position;
    }
    return position;
}

int ListControlView::AccessibleChild(const QModelIndex& index) const {
    // Only cells directly under the view's root in its current model have a number; an index of a
    // source model behind a proxy or of a nested row gives -1.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return -1;
    const int position = ShownPosition(index.column());
    if (position < 0) return -1;
    const int columns = static_cast<int>(ShownColumns().size());
    // The added 1 skips the header row. Row 1 at position 2 of 3 shown columns gives 2 * 3 + 2 =
    // 8, which child() turns back into row 8 / 3 - 1 = 1 and place 8 % 3 = 2.
    return (index.row() + 1) * columns + position;
}

void ListControlView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QTreeView's own would name the cell by its number among all columns, hidden
    // ones too; what it does besides, repainting the rows, is done here.
    QAbstractItemView::currentChanged(current, previous);
    if (allColumnsShowFocus()) {
        const std::vector<int> shown = ShownColumns();
        for (const QModelIndex& index : {previous, current}) {
            if (!index.isValid() || shown.empty()) continue;
            // A shown column supplies the row's top and height, and the rectangle is then
            // stretched over the viewport, since the focus is drawn across the whole row. Both the
            // row left and the row entered need it.
            QRect row = visualRect(index.siblingAtColumn(shown.front()));
            row.setX(0);
            row.setWidth(viewport()->width());
            viewport()->update(row);
        }
    }
    if (current.isValid()) Notify(QAccessible::Focus, current);
}

void ListControlView::selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
    // Goes past QTreeView's own handler as currentChanged does, so that the events carry this
    // table's child numbers.
    QAbstractItemView::selectionChanged(selected, deselected);
    // Notify checks this as well; here it saves the search through the selection when nobody is
    // listening.
    if (!QAccessible::isActive()) return;
    // One event stands for the whole change, naming its first shown cell, however many cells were
    // selected or unselected.
    Notify(QAccessible::SelectionAdd, FirstShown(*this, selected));
    Notify(QAccessible::SelectionRemove, FirstShown(*this, deselected));
}

void ListControlView::Notify(QAccessible::Event type, const QModelIndex& index) {
    if (!QAccessible::isActive()) return;
    const int child = AccessibleChild(index);
    // To Qt, child -1 means the object itself, so an event for a cell without a number would be
    // taken as one about the whole list.
    if (child < 0) return;
    QAccessibleEvent event(this, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace lanvero
