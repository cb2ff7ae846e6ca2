/*
 * Text in a line edit below the table goes to the table's proxy as its filter, and the owner hears
 * of it through changed_. Typing, SetText() and the clearing in Close() share one path, the
 * textChanged handler connected in MakeField(). Showing or hiding the bar goes together with a
 * bottom inset on the list, while the event filter keeps the bar in place and handles its keys and
 * loss of focus. Columns are apart from this: the header menu calls ShowColumn() and then reports
 * through columnsChanged_, which ShowColumns() does not call.
 */
#include "ui/main/TableFilter.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <algorithm>

#include "core/GatewayTable.h"
#include "platform/dialog/DialogView.h"
#include "resources/Strings.h"
#include "ui/main/GatewayTableView.h"

namespace lanvero {

namespace {

constexpr int kStringOpen = 4920;
constexpr int kStringPlaceholder = 4921;
constexpr int kStringFieldName = 4922;
constexpr int kStringColumnsMenu = 4925;

}  // namespace

// The order here is also that of the menu's entries and of ShownColumns().
const std::vector<int>& TableFilter::OptionalColumns() {
    static const std::vector<int> columns{col::kFirmware, col::kSubnet, col::kBaud, col::kDataBits,
                                          col::kStopBits, col::kParity, col::kFlow};
    return columns;
}

TableFilter::TableFilter(DialogView& view, GatewayTableView& table, int listId,
                         std::function<void()> changed)
    : QObject(&view), view_(view), table_(table), listId_(listId), changed_(std::move(changed)) {
    QTreeView* list = table_.List();
    // Without a list or a proxy nothing gets connected and openAction_ stays null.
    if (!list || !table_.Proxy()) return;
    // Ctrl+F anywhere in the window, as the fast refresh's Ctrl+R.
    openAction_ = new QAction(QString::fromStdString(Str(kStringOpen)), &view_);
    openAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    openAction_->setShortcutContext(Qt::WindowShortcut);
    view_.addAction(openAction_);
    connect(openAction_, &QAction::triggered, this, [this] {
        if (view_.Core().Model().WindowEnabled()) Open();
    });
    list->installEventFilter(this);
    GatewayTableProxy* proxy = table_.Proxy();
    // One edit can reach changed_ from these signals and again from textChanged, so the callback
    // has to bear repeated calls.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(proxy, signal, this, [this] {
            if (changed_) changed_();
        });
    }
    connect(proxy, &QAbstractItemModel::modelReset, this, [this] {
        if (changed_) changed_();
    });
    connect(proxy, &QAbstractItemModel::layoutChanged, this, [this] {
        if (changed_) changed_();
    });

    QHeaderView* header = list->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { OpenHeaderMenu(at); });
}

void TableFilter::MakeField() {
    QTreeView* list = table_.List();
    if (field_ || !list) return;
    // A sibling of the list, not its child, so Place() can use the list's geometry() unconverted:
    // both are in the parent's coordinates.
    field_ = new QLineEdit(list->parentWidget());
    field_->setObjectName(QStringLiteral("tableFilter"));
    field_->setPlaceholderText(QString::fromStdString(Str(kStringPlaceholder)));
    field_->setAccessibleName(QString::fromStdString(Str(kStringFieldName)));
    field_->setAccessibleDescription(field_->placeholderText());
    field_->setClearButtonEnabled(true);
    // Hidden explicitly, the bar does not appear along with its parent; Open() and Close() go by
    // isHidden().
    field_->hide();
    // Right after the table in the Tab order.
    QWidget::setTabOrder(list, field_);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The lambda holds `text` by reference, so it must run before this handler returns.
        view_.ChangeListView(listId_, [&] { table_.Proxy()->SetFilterText(text); });
        if (changed_) changed_();
    });
}

// isVisible() also depends on the parents: in a hidden window this is false even for a bar that
// was opened.
bool TableFilter::IsOpen() const { return field_ && field_->isVisible(); }

// Asks the proxy, not the bar. SetText() does not show the bar, so this can be true while IsOpen()
// is false.
bool TableFilter::Filtering() const {
    return field_ && table_.Proxy() && !table_.Proxy()->FilterText().isEmpty();
}

int TableFilter::ShownRows() const { return table_.Proxy() ? table_.Proxy()->rowCount() : 0; }

void TableFilter::SetText(const QString& text) {
    MakeField();
    if (field_) field_->setText(text);
}

void TableFilter::Open() {
    MakeField();
    if (!field_) return;
    // On a bar already open only the focus and the selection are renewed, so typing replaces the
    // old text.
    if (field_->isHidden()) {
        // show() must precede Place(), which returns at once for a hidden bar; the inset also
        // comes first because Place() reads the list's geometry.
        field_->show();
        view_.SetBottomInset(listId_, field_->sizeHint().height());
        Place();
    }
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void TableFilter::Close() {
    if (!field_ || field_->isHidden()) return;
    // Clearing runs the textChanged handler, which lifts the filter before the bar goes away.
    field_->clear();
    field_->hide();
    view_.SetBottomInset(listId_, 0);
    if (table_.List()) table_.List()->setFocus(Qt::OtherFocusReason);
}

void TableFilter::Place() {
    QTreeView* list = table_.List();
    if (!field_ || !list || field_->isHidden()) return;
    const QRect under = list->geometry();
    // QRect::bottom() is top + height - 1, hence the + 1. A list at top 50 with height 376 has
    // bottom 425, so the bar starts at 426, right under the last pixel row.
    field_->setGeometry(under.left(), under.bottom() + 1, under.width(),
                        field_->sizeHint().height());
    field_->raise();
}

bool TableFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_.List() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Place();
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            Close();  // the window's Escape would close the program
            return true;
        }
        // Down goes on to the rows found.
        if (key->key() == Qt::Key_Down && table_.List()) {
            table_.List()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // An opened context menu or a switch to another window takes the focus only for a while, so
    // those two reasons leave an empty bar open.
    if (watched == field_ && event->type() == QEvent::FocusOut && field_->text().isEmpty() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // An empty bar has nothing to keep: it gives the table its room back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued, this runs after the focus change is over and tests again: text entered
                // or focus regained in between, say by Ctrl+F, keeps the bar.
                if (field_ && field_->text().isEmpty() && !field_->hasFocus()) {
                    field_->hide();
                    view_.SetBottomInset(listId_, 0);
                }
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

std::vector<int> TableFilter::ShownColumns() const {
    std::vector<int> shown;
    QTreeView* list = table_.List();
    if (!list) return shown;
    for (int column : OptionalColumns()) {
        if (!list->isColumnHidden(column)) shown.push_back(column);
    }
    return shown;
}

// Numbers outside OptionalColumns() are ignored, and an empty list hides all the optional columns.
void TableFilter::ShowColumns(const std::vector<int>& columns) {
    for (int column : OptionalColumns()) {
        ShowColumn(column, std::find(columns.begin(), columns.end(), column) != columns.end());
    }
}

void TableFilter::ShowColumn(int column, bool shown) {
    QTreeView* list = table_.List();
    if (!list || column >= list->model()->columnCount()) return;
    // Hidden differing from shown means the column is already as asked: hidden = true, shown =
    // false returns here. A visible column thus keeps the width the user gave it.
    if (list->isColumnHidden(column) != shown) return;
    list->setColumnHidden(column, !shown);
    if (shown) {
        // As wide as its header, or as a cell of ten characters.
        QHeaderView* header = list->header();
        // The column must be unhidden by now, as a hidden section's size hint is 0. With a hint of
        // 52 and characters 7 wide, max(52, 70) + 8 gives 78.
        const int width =
            std::max(header->sectionSizeHint(column), list->fontMetrics().averageCharWidth() * 10);
        header->resizeSection(column, width + 8);
    }
}

void TableFilter::OpenHeaderMenu(const QPoint& at) {
    QTreeView* list = table_.List();
    if (!list || !view_.Core().Model().WindowEnabled()) return;
    QMenu menu(list);
    menu.addAction(openAction_);
    menu.addSection(QString::fromStdString(Str(kStringColumnsMenu)));
    for (int column : OptionalColumns()) {
        if (column >= list->model()->columnCount()) continue;
        QAction* action =
            menu.addAction(list->model()->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        // Set before the connection below, so filling the menu neither calls ShowColumn() nor
        // reports a change.
        action->setChecked(!list->isColumnHidden(column));
        connect(action, &QAction::toggled, this, [this, column](bool shown) {
            ShowColumn(column, shown);
            if (columnsChanged_) columnsChanged_(ShownColumns());
        });
    }
    // exec() blocks until the menu closes. The column actions go with the menu, while openAction_
    // belongs to view_ and stays.
    menu.exec(list->header()->mapToGlobal(at));
}

}  // namespace lanvero
