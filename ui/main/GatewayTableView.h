#pragma once
// The gateway table as the window shows it. Clicking a column header sorts the
// view by that column (again: the other way), addresses and ports by value; the
// rows' order in the table itself, which the read sequence and set configuration
// work on, stays as the search found them. Each row image explains itself in a
// tooltip, an address that two MAC addresses answer at is marked, and the columns
// fit the font and grow with the table when the window is enlarged.
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <functional>
#include <vector>

#include "core/GatewayTable.h"

class QFontMetrics;
class QPoint;
class QTreeView;

namespace lanvero {

class ControlModel;
class DialogView;

// Between the list control's rows and its widget: sorting, tooltips, the mark.
class GatewayTableProxy final : public QSortFilterProxyModel {
public:
    explicit GatewayTableProxy(const GatewayTable& table, QObject* parent = nullptr);

    // Rows the last refresh did not read (it was stopped): a picture and a hint of
    // their own in the type column, whatever their row image.
    void SetNotRead(std::function<bool(int row)> notRead) { notRead_ = std::move(notRead); }

    // Rows whose type, address, MAC address, mode or port holds `text`, letter
    // case ignored (a MAC address also without its separators); empty shows all.
    void SetFilterText(const QString& text);
    const QString& FilterText() const { return filter_; }

    void setSourceModel(QAbstractItemModel* source) override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // A row's address changed: the marks of every other row may have too.
    void AddressesMayHaveChanged();

    bool NotRead(int row) const { return notRead_ && notRead_(row); }

    const GatewayTable& table_;
    QIcon sharedMark_;
    QPixmap notReadImage_;
    std::function<bool(int)> notRead_;
    QString filter_;
    QString filterDigits_;  // the filter without MAC separators
};

// What the window does with the list widget of its table.
class GatewayTableView final : public QObject {
public:
    // `view` shows control 1108 over a GatewayTableProxy (ViewResources::listProxy).
    GatewayTableView(DialogView& view, const ControlModel& model, int listId);

    QTreeView* List() const { return list_; }
    GatewayTableProxy* Proxy() const { return proxy_; }

    // The columns from the model's widths: in pixels of the template's 8-point font,
    // scaled with the dialog units, never so wide that a horizontal scroll bar shows,
    // the address column wide enough for a DHCP address. Widths at the window's
    // template size; an enlarged table widens every column alike.
    void FitColumns();
    // Sorts as a click on the column's header does; -1 restores the table's order.
    void SortBy(int column, Qt::SortOrder order);

    // The table row shown at a view row, and the table rows selected, in view order.
    int TableRow(int viewRow) const;
    std::vector<int> SelectedTableRows() const;
    // The table row under a point of the list's viewport; -1 for none.
    int TableRowAt(const QPoint& viewportPoint) const;

    // A tooltip broken into lines no wider than `width` pixels, at blanks (a word
    // wider than that keeps a line of its own).
    static QString WrapTip(const QString& text, const QFontMetrics& metrics, int width);
    // How wide a row's tooltip may be: the window's width, less a margin.
    int TipWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Room() const;  // pixels the visible columns may take without a scroll bar
    void ApplyWidths();

    DialogView& view_;
    const ControlModel& model_;
    int listId_;
    QTreeView* list_ = nullptr;
    QWidget* viewport_ = nullptr;  // list_'s, whose tooltips are wrapped
    GatewayTableProxy* proxy_ = nullptr;
    std::vector<int> fitted_;  // per column at the template size; 0 = hidden
    int fittedRoom_ = 0;
};

}  // namespace lanvero
