/*
 * Sorts, filters and marks the rows of the gateway table on their way to the list widget, and
 * keeps the list's columns and tooltips fitted to the window. The proxy sits between the source
 * model and the tree view and looks up cell text, row states and shared addresses by source row,
 * so a view row has to pass mapToSource before it is used there. The view helper takes that proxy
 * from the list's model when it is constructed, so the model must be in place by then. Resizing
 * adjusts the columns once FitColumns has stored its widths.
 */
#include "ui/main/GatewayTableView.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <optional>

#include "core/RowStates.h"
#include "platform/dialog/ControlModel.h"
#include "platform/dialog/DialogView.h"
#include "protocol/AddressText.h"
#include "resources/Icons.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {

constexpr int kRowNotReadHint = 4001;
// A row's state as a screen reader names it: 4910 + row image, and a row not read.
constexpr int kStringFirstStateName = 4910;
// Row images 0 to 5 take 4910 to 4915, so this is the next number after them.
constexpr int kStringStateNotRead = 4916;
constexpr int kStringTypeAndState = 4918;

// Brings a MAC and a typed filter to the same form: "02-4C-56" and "02:4C:56" both become
// "024C56".
QString WithoutMacSeparators(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('-')).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    return out;
}

// The widest address the address column must show whole.
constexpr const char* kWidestAddress = "255.255.255.255 (DHCP)";

bool IsAddressColumn(int column) {
    return column == col::kIp || column == col::kRemoteIp || column == col::kMask;
}

}  // namespace

GatewayTableProxy::GatewayTableProxy(const GatewayTable& table, QObject* parent)
    : QSortFilterProxyModel(parent), table_(table) {
    sharedMark_ = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // The magnifier of a row being read, greyed: this one never was.
    const QPixmap found = RowImage(static_cast<int>(RowIcon::Found));
    // The size is given in device-independent pixels: an image of 32 pixels at ratio 2 is asked
    // for as 16.
    notReadImage_ = QIcon(found).pixmap(found.deviceIndependentSize().toSize(), QIcon::Disabled);
}

void GatewayTableProxy::setSourceModel(QAbstractItemModel* source) {
    // The base class connects its own handlers first, so its row mapping already includes inserted
    // rows when AddressesMayHaveChanged counts them.
    QSortFilterProxyModel::setSourceModel(source);
    if (!source) return;
    connect(source, &QAbstractItemModel::dataChanged, this, [this] { AddressesMayHaveChanged(); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { AddressesMayHaveChanged(); });
}

// Whether a row is marked as shared depends on the other rows too, so a change in one can set or
// clear the mark in another. Hence all visible rows are announced, from the address to the MAC
// column. The signal is the proxy's own, not the source's, so it does not lead back here.
void GatewayTableProxy::AddressesMayHaveChanged() {
    const int rows = rowCount();
    if (rows > 0) {
        emit dataChanged(index(0, col::kIp), index(rows - 1, col::kMac),
                         {Qt::DecorationRole, Qt::ToolTipRole});
    }
}

void GatewayTableProxy::SetFilterText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed == filter_) return;
    filter_ = trimmed;
    filterDigits_ = WithoutMacSeparators(trimmed);
    invalidateFilter();
}

// A row stays when one of these five cells contains the filter text, in upper or lower case. Row
// numbers outside the table are let through, because there is no text to compare.
bool GatewayTableProxy::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const {
    if (filter_.isEmpty() || sourceRow < 0 || sourceRow >= table_.RowCount()) return true;
    for (int column : {col::kType, col::kIp, col::kMac, col::kMode, col::kPort}) {
        const QString cell = QString::fromStdString(table_.Text(sourceRow, column));
        if (cell.contains(filter_, Qt::CaseInsensitive)) return true;
        // Typing "4c:56" finds 02-4C-56-00-01-01 this way. A filter of separators alone, such as
        // "-", leaves no digits, and an empty string is contained in every cell, hence the check
        // for empty.
        if (column == col::kMac && !filterDigits_.isEmpty() &&
            WithoutMacSeparators(cell).contains(filterDigits_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QVariant GatewayTableProxy::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = mapToSource(index).row();
    // The row image says the state; a screen reader hears it with the type.
    if (role == Qt::AccessibleTextRole && index.column() == col::kType) {
        // Row image 2, for example, gives string 4912. A row not read has its own name, whatever
        // its image.
        const int state = NotRead(row)
                              ? kStringStateNotRead
                              : kStringFirstStateName + static_cast<int>(table_.Image(row));
        const QString type = QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
        return QString::fromStdString(
            StrWith(kStringTypeAndState, {type.toStdString(), Str(state)}));
    }
    // Has to come before the general tooltip case below, which would answer for the type column
    // with the row state's hint.
    if (index.column() == col::kType && NotRead(row)) {
        if (role == Qt::ToolTipRole) return QString::fromStdString(Str(kRowNotReadHint));
        if (role == Qt::DecorationRole) return notReadImage_;
    }
    // Cells without a hint answer with an empty value, on which eventFilter hides the tip.
    if (role == Qt::ToolTipRole) {
        if (index.column() == col::kType)
            return QString::fromStdString(Str(RowStateHint(table_, row)));
        if (index.column() == col::kIp) {
            const std::string hint = SharedAddressHint(table_, row);
            if (!hint.empty()) return QString::fromStdString(hint);
        }
        if (index.column() == col::kMac) {
            const std::string hint = SharedMacHint(table_, row);
            if (!hint.empty()) return QString::fromStdString(hint);
        }
        return {};
    }
    if (role == Qt::DecorationRole && index.column() == col::kIp) {
        if (OtherMacsAtAddress(table_, row).empty()) return {};
        return sharedMark_;
    }
    if (role == Qt::DecorationRole && index.column() == col::kMac) {
        if (OtherAddressesOfMac(table_, row).empty()) return {};
        return sharedMark_;
    }
    return QSortFilterProxyModel::data(index, role);
}

// Both indexes belong to the source model, so their rows go to the table unmapped. Addresses and
// ports compare as numbers, which puts port 900 before 1000; as text it would be the other way
// round.
bool GatewayTableProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int column = left.column();
    const std::string& a = table_.Text(left.row(), column);
    const std::string& b = table_.Text(right.row(), column);
    // Ties keep the table's order, and cells without a value come last, in either
    // direction (the sort reverses what this answers for a descending order).
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const bool byValue = IsAddressColumn(column) || column == col::kPort;
    if (byValue) {
        const std::optional<uint32_t> va = CellSortValue(table_.At(left.row()), column);
        const std::optional<uint32_t> vb = CellSortValue(table_.At(right.row()), column);
        // Ascending, a left cell with a value and a right one without gives true, so the value
        // comes first. Descending, the sort asks with the two swapped: the left is then the empty
        // one, false == false gives true, and the value still comes first.
        if (va.has_value() != vb.has_value()) return va.has_value() == ascending;
        if (va && *va != *vb) return *va < *vb;
    } else if (a.empty() != b.empty()) {
        return b.empty() == ascending;
    } else if (const int order = QString::fromStdString(a).compare(QString::fromStdString(b),
                                                                   Qt::CaseInsensitive);
               order != 0) {
        return order < 0;
    }
    // For equal cells in rows 2 and 5 a descending sort asks whether 5 is less than 2; the
    // reversed comparison says yes, and row 2 stays in front.
    return ascending ? left.row() < right.row() : left.row() > right.row();
}

GatewayTableView::GatewayTableView(DialogView& view, const ControlModel& model, int listId)
    : QObject(&view), view_(view), model_(model), listId_(listId) {
    list_ = view.WidgetAs<QTreeView>(listId);
    if (!list_) return;
    proxy_ = dynamic_cast<GatewayTableProxy*>(list_->model());
    QHeaderView* header = list_->header();
    // Unsorted until a header is clicked: the rows as the search found them.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so the indicator must
    // already be cleared.
    list_->setSortingEnabled(true);
    list_->installEventFilter(this);
    // Tooltip events reach the viewport and resize events the list itself, so both are filtered.
    viewport_ = list_->viewport();
    viewport_->installEventFilter(this);
}

// The scroll bar's width is taken off whether or not it is showing, so its appearance does not
// push the columns out of the list.
int GatewayTableView::Room() const {
    return list_->width() - 2 * list_->frameWidth() -
           list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) - 1;
}

void GatewayTableView::FitColumns() {
    if (!list_) return;
    const int columns = model_.ColumnCount(listId_);
    std::vector<double> widths(static_cast<std::size_t>(columns), 0.0);
    double total = 0;
    for (int column = 0; column < columns; ++column) {
        widths[static_cast<std::size_t>(column)] = model_.ColumnWidth(listId_, column);
        total += widths[static_cast<std::size_t>(column)];
    }
    // The template's 8-point font has an average letter 6 pixels wide; the widths
    // grow with the dialog units, as the list control does.
    const int room = Room();
    // A baseX of 9 gives 1.5. Columns totalling 400 would then need 600; with room for 500 the
    // scale drops to 1.25. This cut does not go below 1, even if the columns then exceed the room.
    double scale = view_.Units().baseX / 6.0;
    if (total > 0 && total * scale > room) scale = std::max(1.0, room / total);
    for (double& width : widths) width *= scale;

    // The address column shows a DHCP address whole, with room for the mark of a
    // shared address; the other columns give up what it needs.
    if (col::kIp < columns && widths[col::kIp] > 0) {
        const int margin =
            2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1);
        const double needed = list_->fontMetrics().horizontalAdvance(kWidestAddress) + margin +
                              list_->iconSize().width() + 4;
        const double others = total * scale - widths[col::kIp];
        if (needed > widths[col::kIp] && others > 0) {
            // With room 500, the address column at 100 but needing 160 and the others at 400, they
            // get 340 and shrink by 0.85. With room 600 they keep their 400.
            const double left = std::max(0.0, std::min(others, room - needed));
            for (int column = 0; column < columns; ++column) {
                if (column != col::kIp) widths[static_cast<std::size_t>(column)] *= left / others;
            }
            widths[col::kIp] = needed;
        }
    }
    fitted_.assign(static_cast<std::size_t>(columns), 0);
    for (int column = 0; column < columns; ++column)
        fitted_[static_cast<std::size_t>(column)] =
            static_cast<int>(widths[static_cast<std::size_t>(column)] + 0.5);
    fittedRoom_ = room;
    ApplyWidths();
}

// Growth is reckoned from the fitted widths, not the current ones, so repeated resizing adds up no
// rounding errors. Fitted at room 500, a column of 80 becomes 120 at room 750 and returns to 80 at
// 500 or less.
void GatewayTableView::ApplyWidths() {
    const double grow =
        fittedRoom_ > 0 ? std::max(1.0, static_cast<double>(Room()) / fittedRoom_) : 1.0;
    QHeaderView* header = list_->header();
    for (std::size_t column = 0; column < fitted_.size(); ++column) {
        if (fitted_[column] > 0) {
            header->resizeSection(static_cast<int>(column),
                                  static_cast<int>(fitted_[column] * grow + 0.5));
        }
    }
}

// Fills each line with as many words as fit. A single word wider than the limit is not split but
// gets a line of its own, and runs of spaces shrink to one.
QString GatewayTableView::WrapTip(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

int GatewayTableView::TipWidth() const { return std::max(200, list_->window()->width() - 40); }

bool GatewayTableView::eventFilter(QObject* watched, QEvent* event) {
    // A long hint, one line as wide as the screen, is shown in lines as wide as
    // the window at most.
    // (The viewport as kept: the list may be on its way out when an event comes.)
    if (watched == viewport_ && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = list_->indexAt(help->pos());
        const QString tip = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(),
                               WrapTip(tip, QFontMetrics(QToolTip::font()), TipWidth()),
                               list_->viewport(), list_->visualRect(index));
        }
        // Consuming the event keeps the list from showing its own, unwrapped tip as well.
        return true;
    }
    // Before FitColumns has run there are no widths to apply. The event still goes on to the list,
    // which needs it for its layout.
    if (watched == list_ && event->type() == QEvent::Resize && !fitted_.empty()) ApplyWidths();
    return QObject::eventFilter(watched, event);
}

void GatewayTableView::SortBy(int column, Qt::SortOrder order) {
    if (list_) list_->sortByColumn(column, order);
}

// Without the proxy, view rows count as table rows. With it, a view row that does not exist gives
// -1.
int GatewayTableView::TableRow(int viewRow) const {
    if (!proxy_) return viewRow;
    return proxy_->mapToSource(proxy_->index(viewRow, 0)).row();
}

std::vector<int> GatewayTableView::SelectedTableRows() const {
    std::vector<int> rows;
    if (!list_ || !proxy_) return rows;
    QModelIndexList selected = list_->selectionModel()->selectedRows();
    // The selection model promises no order, so the rows are sorted by view position before
    // mapping. If view rows 0 and 2 show table rows 7 and 3, the result is 7, 3, as seen from top
    // to bottom.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : selected) rows.push_back(proxy_->mapToSource(index).row());
    return rows;
}

// A point below the last row hits no index and gives -1, the same answer as without a list or
// proxy.
int GatewayTableView::TableRowAt(const QPoint& viewportPoint) const {
    if (!list_ || !proxy_) return -1;
    const QModelIndex index = list_->indexAt(viewportPoint);
    return index.isValid() ? proxy_->mapToSource(index).row() : -1;
}

}  // namespace lanvero
