#pragma once
// The widget of a list control. To a screen reader it holds the columns the user
// sees: a hidden column (width 0, or hidden from a menu) is neither a header nor a
// cell of it, and a column shown again is both once more. Its children are the
// shown headers, then the shown cells row by row; the view's own focus and
// selection news name cells in that same numbering, so the cell announced is the
// one the user sees current. The list is flat: one row per model row.
#include <QAccessible>
#include <QTreeView>
#include <cstdint>
#include <vector>

namespace lanvero {

class ListControlView final : public QTreeView {
public:
    explicit ListControlView(QWidget* parent = nullptr);
    ~ListControlView() override;

    void setModel(QAbstractItemModel* model) override;

    // The columns not hidden, in the header's order.
    std::vector<int> ShownColumns() const;
    // A column's place among the shown ones; -1 when it is hidden.
    int ShownPosition(int column) const;
    // The accessible child that stands for `index`'s cell; -1 for none (a hidden
    // column, or not a row of the list).
    int AccessibleChild(const QModelIndex& index) const;
    // Changes whenever rows or columns came, went or moved: cells known by their
    // place before are to be looked up anew.
    std::uint64_t Layouts() const { return layouts_; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void Notify(QAccessible::Event type, const QModelIndex& index);

    std::uint64_t layouts_ = 0;
    QMetaObject::Connection watched_[8];
};

}  // namespace lanvero
