/*
 * Shows a DialogCore as a Qt dialog and keeps the two in step. Build makes the widgets from the
 * model's current state; from then on model events reach them through OnModelEvent and SyncWidget,
 * while user input is written to the model first and then reported to DialogCore::Notify. Closing
 * goes through the core: accept and reject only notify, and the core's end hook calls
 * QDialog::done. Table and view selection follow each other, so two flags per list stop the
 * echoes. Resizing works from geometry recorded once, which is why SetGrowingControl has to come
 * before PinToBottom.
 */
#include "platform/dialog/DialogView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

#include "platform/dialog/ListControlView.h"
#include "platform/dialog/ListSourceModel.h"

namespace lanvero {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// static objects are initialised. A view copies the value when it is constructed; a later
// SetDefaultResources reaches only views made afterwards.
ViewResources& DefaultResources() {
    static ViewResources resources;
    return resources;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

Qt::Alignment HorizontalAlignment(Align align) {
    switch (align) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        case Align::Left:
        default:
            return Qt::AlignLeft;
    }
}

bool IsButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::IconButton;
}

// The events that eventFilter holds back while the window is disabled. Paint, resize and focus
// events fall to the default branch, so a busy dialog still redraws and follows the model.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:  // mnemonics and the menu's shortcuts
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// The keyboard focus as a dotted frame inside the widget, whether or not the
// style shows it (most show it only once Tab has been pressed in the window).
void DrawFocusMark(QWidget* widget, const QRect& around) {
    if (!widget->hasFocus()) return;
    QPainter painter(widget);
    QPen pen(widget->palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // With a one-pixel pen QPainter draws a rectangle one pixel wider and higher than its QRect,
    // so the right and bottom edges are pulled in by one to stay inside.
    painter.drawRect(around.adjusted(0, 0, -1, -1));
}

// A check box reacts to a click anywhere in its rectangle, not only on its
// indicator and text.
class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent* event) override {
        QCheckBox::paintEvent(event);
        QStyleOptionButton option;
        initStyleOption(&option);
        DrawFocusMark(this, style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this));
    }
};

// A push button whose focus shows apart from its default look.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class paints the whole button, so the mark has to come after it or it would be
        // painted over.
        QPushButton::paintEvent(event);
        DrawFocusMark(this, rect().adjusted(4, 4, -4, -4));
    }
};

// A list's selected row in a muted colour while the list does not have the
// focus, so that the focus shows; the selection stays visible either way.
class FocusShowingDelegate : public QStyledItemDelegate {
public:
    explicit FocusShowingDelegate(QAbstractItemView* view)
        : QStyledItemDelegate(view), view_(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call fills the option from the index, palette included, so the colours are
        // changed after it.
        QStyledItemDelegate::initStyleOption(option, index);
        // The window's focus widget, so that an inactive window shows as it was left.
        if (!(option->state & QStyle::State_Selected) || view_->window()->focusWidget() == view_)
            return;
        const QPalette& palette = view_->palette();
        // Mixes 35 % of the highlight into 65 % of the background, channel by channel: a highlight
        // channel of 0.2 on a white base gives 0.07 + 0.65 = 0.72. Taking both from the Active
        // group keeps the result the same when the window is inactive.
        QColor muted = palette.color(QPalette::Active, QPalette::Highlight);
        const QColor base = palette.color(QPalette::Active, QPalette::Base);
        muted.setRgbF(0.35f * muted.redF() + 0.65f * base.redF(),
                      0.35f * muted.greenF() + 0.65f * base.greenF(),
                      0.35f * muted.blueF() + 0.65f * base.blueF());
        // The style picks the Active or Inactive group by the window's state, so both are set. The
        // text goes back to the ordinary text colour because the highlighted one is meant for the
        // full-strength highlight.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(group, QPalette::Highlight, muted);
            option->palette.setColor(group, QPalette::HighlightedText,
                                     palette.color(QPalette::Active, QPalette::Text));
        }
    }

private:
    QAbstractItemView* view_;
};

// "&" before the first letter that matches `mnemonic` in any case; a "&" of the
// text itself is doubled so that it shows.
QString WithMnemonic(const QString& text, char mnemonic) {
    // The doubling comes before the search, so the position found fits the string that is changed.
    // "R&D log" with 'l' becomes "R&&D log" and then "R&&D &log". A letter that does not occur
    // leaves the text without a mark.
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (mnemonic == 0) return shown;
    const int at = shown.indexOf(QLatin1Char(mnemonic), 0, Qt::CaseInsensitive);
    if (at >= 0) shown.insert(at, QLatin1Char('&'));
    return shown;
}

// A drop-down list as screen readers see it on Linux: Qt names it by its entry
// there, so "TCP-Server" would stand for the mode list. Given a name (its label's),
// it is called by that and its entry is its value; without one, by its entry.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // The accessible name is read at each call, so a name that ApplyBuddies sets after the list
    // was built is still picked up. Other text roles keep Qt's answer.
    QString text(QAccessible::Text t) const override {
        auto* box = static_cast<QComboBox*>(widget());
        if (t == QAccessible::Name && !box->accessibleName().isEmpty())
            return box->accessibleName();
        if (t == QAccessible::Name) return box->currentText();
        if (t == QAccessible::Value) return box->currentText();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks installed factories in turn and goes on to the next when one returns null. The factory
// serves the whole application, so it tells the dialogs' lists by the "control" prefix of their
// object names; Build and BuildControl have to keep that prefix.
QAccessibleInterface* NamedComboBoxFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    auto* box = static_cast<QComboBox*>(object);
    // Only the dialogs' own lists; every other keeps Qt's interface.
    if (!box->objectName().startsWith(QLatin1String("control"))) return nullptr;
    return new NamedComboBox(box);
}

}  // namespace

void DialogView::SetDefaultResources(ViewResources resources) {
    DefaultResources() = std::move(resources);
}

DialogView::DialogView(DialogCore& core, QWidget* parent)
    : DialogView(core, DefaultResources(), parent) {}

DialogView::DialogView(DialogCore& core, ViewResources resources, QWidget* parent)
    : QDialog(parent), core_(core), resources_(std::move(resources)) {
    // The static's initialiser runs once per process, so the factory is installed a single time
    // however many views are made. It stands before Build so that the first view's lists are
    // covered too.
    static const bool namedCombos = [] {
        QAccessible::installFactory(&NamedComboBoxFactory);
        return true;
    }();
    (void)namedCombos;
    // Build reads the model directly, so it needs no observer. Observer, end hook and event filter
    // follow once the widgets, the canvas and the scroll area exist, because their handlers use
    // them.
    Build();
    observerToken_ = core_.Model().AddObserver([this](const ModelEvent& e) { OnModelEvent(e); });
    // The qualified call goes straight to Qt's closing code. It does not pass through accept or
    // reject, which would send a new notification to the core.
    core_.SetEndHook([this](int result) { QDialog::done(result); });
    // The filter sits on the application because input goes to the child widgets, not to the
    // dialog. It therefore sees events of other windows as well, and eventFilter has to check
    // whose they are.
    qApp->installEventFilter(this);
}

DialogView::~DialogView() {
    // The core is held by reference and has to outlive the view. Its hook and the model's observer
    // both capture this, so they are taken back here before the object goes.
    qApp->removeEventFilter(this);
    core_.SetEndHook(nullptr);
    core_.Model().RemoveObserver(observerToken_);
}

void DialogView::Build() {
    const DialogTemplate& dialog = core_.Template();
    const ControlModel& model = core_.Model();

    // CustomizeWindowHint turns off the default title bar set, so only the hints named here and
    // the two optional boxes below are asked for.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialog.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (dialog.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setModal(false);

    // The system font stands in for the template's font; the units follow it.
    setFont(QApplication::font());
    // The units are measured before anything is placed, since the window size and every control's
    // rectangle are computed from them.
    units_ = DialogUnits::FromFont(font());
    const QSize templateSize(units_.X(dialog.width), units_.Y(dialog.height));
    // Fixes the window at the template's size. SetGrowingControl lifts this limit for dialogs that
    // may be resized.
    setFixedSize(templateSize);
    // The controls sit on a canvas of at least the template's size; a window made
    // smaller scrolls it. At the template size nothing shows of the scroll area.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // A frame for the controls, no control: Tab and the first focus pass it by.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // A resizable widget grows with the viewport but does not go below its minimum size. A larger
    // window therefore enlarges the canvas, which sets off LayOutGrown, and a smaller one scrolls.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setGeometry(0, 0, templateSize.width(), templateSize.height());
    canvas_ = new QWidget;
    canvas_->setAutoFillBackground(false);
    canvas_->setMinimumSize(templateSize);
    scroll_->setWidget(canvas_);
    setWindowTitle(Q(model.Title()));
    if (model.WindowIcon() != 0 && resources_.icon) {
        setWindowIcon(resources_.icon(model.WindowIcon()));
    }

    // Template order is also the order of creation, which gives Qt's default Tab order and puts
    // later siblings above earlier ones.
    for (int i = 0; i < model.Count(); ++i) {
        const ControlModel::Control* control = model.Find(model.IdAt(i));
        QWidget* widget = BuildControl(*control);
        if (!widget) continue;
        widget->setObjectName(QStringLiteral("control%1").arg(control->id));
        // Controls without a number too (a legend's pictures).
        if (!control->layout.accessibleName.empty())
            widget->setAccessibleName(Q(control->layout.accessibleName));
        // Uses the explicit hidden state, which can be set and read before the dialog itself is on
        // screen. FocusFirstField and PinToBottom rely on the same distinction.
        widget->setHidden(!control->visible);
        widget->setEnabled(control->enabled);
        widgets_[control->id] = widget;
    }
    // Runs after the loop because a label may stand before its field in the template; the field's
    // widget has to exist before it can become a buddy.
    ApplyBuddies();
}

// Turns model text into what a label or button is given: the mnemonic is marked and literal
// ampersands are doubled. The model keeps the plain text, so text going to such a widget has to
// pass through here again at each change.
QString DialogView::DisplayText(int id, const std::string& text) const {
    const ControlModel::Control* control = core_.Model().Find(id);
    if (!control) return Q(text);
    const ControlTemplate& t = control->layout;
    // A label's letter moves the focus to its field; without one a "&" would show.
    const bool label = t.kind == ControlKind::Label || t.kind == ControlKind::Hint;
    if (label && t.names == kNoId) return Q(text);
    return WithMnemonic(Q(text), t.mnemonic);
}

// Links labels and check boxes to the fields they name. A control that names nothing carries
// kNoId, for which Widget finds no entry, since controls without a number are registered under
// synthetic ones.
void DialogView::ApplyBuddies() {
    const ControlModel& model = core_.Model();
    for (int i = 0; i < model.Count(); ++i) {
        const ControlModel::Control* control = model.Find(model.IdAt(i));
        if (QWidget* widget = Widget(control->id);
            widget && !control->layout.accessibleName.empty())
            widget->setAccessibleName(Q(control->layout.accessibleName));
        QWidget* field = Widget(control->layout.names);
        QWidget* naming = Widget(control->id);
        if (!field || !naming) continue;
        if (auto* label = qobject_cast<QLabel*>(naming)) label->setBuddy(field);
        // Screen readers take an edit's name from its label; a drop-down list (whose
        // name would be its entry), a list control, or a field a check box names, is
        // given the name.
        if (!qobject_cast<QLabel*>(naming) || !qobject_cast<QLineEdit*>(field)) {
            QString name = Q(control->text);
            // The colon belongs to the label's look, not to the name: "Port:" is announced as
            // "Port".
            if (name.endsWith(QLatin1Char(':'))) name.chop(1);
            field->setAccessibleName(name);
        }
    }
}

// Creates the widget, connects its user signals and places it; Build then sets its visibility and
// enabled state. The handlers capture the control number and not the reference c, because they run
// long after this call.
QWidget* DialogView::BuildControl(const ControlModel::Control& c) {
    const ControlTemplate& t = c.layout;
    const int id = c.id;
    QRect rect = units_.Rect(t.x, t.y, t.w, t.h);
    QWidget* widget = nullptr;

    switch (t.kind) {
        case ControlKind::Label:
        case ControlKind::Hint: {
            auto* label = new QLabel(DisplayText(id, c.text), canvas_);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(HorizontalAlignment(t.align) | Qt::AlignTop);
            if (t.border) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            widget = label;
            break;
        }
        case ControlKind::Edit:
        case ControlKind::PasswordEdit: {
            auto* edit = new QLineEdit(Q(c.text), canvas_);
            edit->setFrame(true);
            edit->setAlignment(HorizontalAlignment(t.align) | Qt::AlignVCenter);
            if (t.kind == ControlKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
            // Qt sends textEdited for the user's typing but not for setText, so text written by
            // SyncWidget does not come back here. Typing only updates the model; no notification
            // goes to the routing table.
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                core_.Model().SetText(id, text.toStdString());
            });
            widget = edit;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new CheckBox(DisplayText(id, c.text), canvas_);
            box->setChecked(c.checked);
            // The model is updated before the notification, so a handler that reads Checked sees
            // the new state. The clicked signal is not sent by setChecked, which keeps model
            // changes from being reported as clicks.
            connect(box, &QCheckBox::clicked, this, [this, id](bool checked) {
                core_.Model().SetChecked(id, checked);
                core_.Notify(id, Notification::Clicked);
            });
            widget = box;
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::IconButton: {
            auto* button = new PushButton(DisplayText(id, c.text), canvas_);
            button->setDefault(t.isDefault);
            button->setFlat(c.flat);
            connect(button, &QPushButton::clicked, this,
                    [this, id] { core_.Notify(id, ButtonNotification(id)); });
            widget = button;
            break;
        }
        case ControlKind::DropDownList: {
            auto* combo = new QComboBox(canvas_);
            // Named before its entries, whose changes a screen reader may already hear.
            combo->setObjectName(QStringLiteral("control%1").arg(id));
            combo->setEditable(false);
            for (const std::string& entry : c.entries) combo->addItem(Q(entry));
            combo->setCurrentIndex(c.selection);
            // The template height is the dropped-down height; the closed box is as
            // high as the font needs.
            int closed = combo->sizeHint().height();
            // Turns the dropped-down height into a number of rows: 120 pixels with a closed box of
            // 24 and lines of 16 give (120 - 24) / 16 = 6. A template height smaller than the
            // closed box still shows one row.
            int line = std::max(1, QFontMetrics(font()).height());
            combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / line));
            rect.setHeight(closed);
            // Qt sends activated only for a choice by the user, even when the same entry is picked
            // again. As with the check box, the model is set before the handler runs.
            connect(combo, &QComboBox::activated, this, [this, id](int index) {
                core_.Model().SetSelection(id, index);
                core_.Notify(id, Notification::SelectionChanged);
            });
            widget = combo;
            break;
        }
        case ControlKind::ListControl:
            widget = BuildList(c);
            break;
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(canvas_);
            bar->setTextVisible(false);
            bar->setRange(c.rangeMin, c.rangeMax);
            bar->setValue(c.pos);
            widget = bar;
            break;
        }
        case ControlKind::Frame:
        case ControlKind::EtchedLine: {
            auto* frame = new QFrame(canvas_);
            if (t.kind == ControlKind::Frame) {
                frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
            } else if (t.h <= t.w) {
                frame->setFrameStyle(QFrame::HLine | QFrame::Sunken);
                // A sunken line has a dark and a light edge and needs two pixels. One dialog unit
                // at a character height of 10 comes to only one pixel, so the thickness is raised.
                rect.setHeight(std::max(rect.height(), 2));
            } else {
                frame->setFrameStyle(QFrame::VLine | QFrame::Sunken);
                rect.setWidth(std::max(rect.width(), 2));
            }
            // A frame may lie over the controls it surrounds when it comes later in the template;
            // letting the mouse through keeps them clickable.
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = frame;
            break;
        }
        case ControlKind::Bitmap: {
            auto* label = new QLabel(canvas_);
            widget = label;
            break;
        }
    }
    if (!widget) return nullptr;
    widget->setGeometry(rect);
    // ApplyIcon looks the widget up by number and reads the button's height, so the widget is
    // registered and its geometry set before the call.
    if (IsButton(t.kind) || t.kind == ControlKind::Bitmap) {
        widgets_[id] = widget;
        ApplyIcon(id);
    }
    return widget;
}

// Builds the chain from table to screen: ListSourceModel reads the control model's table, the
// proxy may reorder or filter its rows, and the view shows the proxy. Row numbers in the view are
// therefore proxy rows and have to be mapped before they reach the table.
QWidget* DialogView::BuildList(const ControlModel::Control& c) {
    const int id = c.id;
    auto* view = new ListControlView(canvas_);
    auto* model = new ListSourceModel(core_.Model(), id, resources_.rowImage, view);
    // The resources may supply a proxy for this list. Without one a plain proxy is used, so the
    // selection code can map rows the same way in both cases. The view becomes its parent and
    // deletes it.
    QSortFilterProxyModel* proxy = resources_.listProxy ? resources_.listProxy(id) : nullptr;
    if (!proxy) proxy = new QSortFilterProxyModel;
    proxy->setParent(view);
    proxy->setSourceModel(model);
    view->setModel(proxy);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSortingEnabled(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setTextElideMode(Qt::ElideRight);
    view->setIconSize(QSize(16, 16));
    view->setItemDelegate(new FocusShowingDelegate(view));
    if (!c.layout.border) view->setFrameShape(QFrame::NoFrame);

    QHeaderView* header = view->header();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);

    // The selection keeps its colour while the list has no focus.
    QPalette palette = view->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        // Copies the active colours into the inactive group. The muted look of a list without
        // focus comes from the delegate, not from this palette.
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    view->setPalette(palette);

    // ApplyColumns and ApplyTableSelection find the list through this entry, so it is stored
    // before they are called below.
    lists_[id] = ListBinding{view, model, proxy};
    // setModel gives the view a new selection model, so this connection has to follow it. The
    // signal also comes from selections the program makes; OnViewSelection tells them apart by the
    // applying flag.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, id] { OnViewSelection(id); });
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this, id] { core_.Notify(id, Notification::DoubleClicked); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives this position in coordinates of the viewport, not of the view,
    // hence the mapping through the viewport.
    connect(view, &QWidget::customContextMenuRequested, this, [this, id, view](const QPoint& at) {
        OpenContextMenu(id, view->viewport()->mapToGlobal(at));
    });
    widgets_[id] = view;
    ApplyColumns(id);
    ApplyTableSelection(id);
    return view;
}

// Builds the menu afresh from the model at each opening, so entries without a shortcut need no
// upkeep in between. No menu opens for an empty list or while the window is disabled.
void DialogView::OpenContextMenu(int id, const QPoint& globalPos) {
    const auto& entries = core_.Model().ContextMenu(id);
    if (entries.empty() || !core_.Model().WindowEnabled()) return;
    QMenu menu(this);
    std::vector<QAction*> own;  // the entries without a shortcut of their own
    for (const auto& entry : entries) {
        // An entry with a shortcut already has a lasting action from ApplyContextMenu. Reusing it
        // shows the shortcut in the menu and keeps one enabled state for both.
        const auto& actions = menuActions_[id];
        auto it = std::find_if(actions.begin(), actions.end(),
                               [&](const MenuAction& a) { return a.command == entry.command; });
        if (it != actions.end()) {
            menu.addAction(it->action);  // it notifies when triggered
            continue;
        }
        QAction* action = menu.addAction(Q(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
        own.push_back(action);
    }
    // exec waits until the menu closes and returns null when nothing was chosen. Only the actions
    // made here are reported; a reused one has already notified through its triggered signal and
    // would otherwise be reported twice.
    QAction* chosen = menu.exec(globalPos);
    if (chosen && std::find(own.begin(), own.end(), chosen) != own.end())
        core_.Notify(chosen->data().toInt(), Notification::Clicked);
}

// Keeps one lasting action for each entry with a shortcut, because the shortcut has to work while
// no menu is open. The list of their commands, in order, decides between rebuilding the actions
// and only refreshing their enabled state.
void DialogView::ApplyContextMenu(int id) {
    QWidget* widget = Widget(id);
    if (!widget) return;
    // Only an entry enabled or disabled: the actions stay, their state follows.
    std::vector<int> commands;
    for (const auto& entry : core_.Model().ContextMenu(id)) {
        if (!entry.shortcut.empty()) commands.push_back(entry.command);
    }
    std::vector<int> present;
    for (const MenuAction& a : menuActions_[id]) present.push_back(a.command);
    if (commands == present) {
        ApplyMenuEnabled();
        return;
    }
    for (const MenuAction& old : menuActions_[id]) delete old.action;
    menuActions_[id].clear();
    for (const auto& entry : core_.Model().ContextMenu(id)) {
        if (entry.shortcut.empty()) continue;
        // The owner sets the shortcut's reach: on the control it works only while that control has
        // the focus, on the dialog anywhere in the window. The action is also the owner's child
        // and goes with it.
        auto* action = new QAction(Q(entry.text), entry.wholeWindow ? this : widget);
        action->setShortcut(QKeySequence(Q(entry.shortcut)));
        action->setShortcutContext(entry.wholeWindow ? Qt::WindowShortcut : Qt::WidgetShortcut);
        (entry.wholeWindow ? static_cast<QWidget*>(this) : widget)->addAction(action);
        const int command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] {
            if (core_.Model().WindowEnabled()) core_.Notify(command, Notification::Clicked);
        });
        menuActions_[id].push_back({command, action});
    }
    ApplyMenuEnabled();
}

// An action is enabled only when both its entry and the window are. It therefore runs after menu
// changes and also when the window itself is enabled or disabled.
void DialogView::ApplyMenuEnabled() {
    const ControlModel& model = core_.Model();
    for (const auto& [id, actions] : menuActions_) {
        for (const MenuAction& a : actions) {
            bool enabled = false;
            for (const auto& entry : model.ContextMenu(id)) {
                if (entry.command == a.command) enabled = entry.enabled;
            }
            a.action->setEnabled(enabled && model.WindowEnabled());
        }
    }
}

// Returns null for a number without a widget, such as kNoId. Callers use that as their test for an
// unknown control.
QWidget* DialogView::Widget(int id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

void DialogView::FocusFirstField() {
    // The first field in template order that is shown and enabled: typing goes
    // there at once (a dialog's buttons come first in some templates).
    const ControlModel& model = core_.Model();
    for (int i = 0; i < model.Count(); ++i) {
        const ControlModel::Control* c = model.Find(model.IdAt(i));
        const ControlKind kind = c->layout.kind;
        if (kind != ControlKind::Edit && kind != ControlKind::PasswordEdit &&
            kind != ControlKind::DropDownList && kind != ControlKind::CheckBox &&
            kind != ControlKind::ListControl)
            continue;
        QWidget* widget = Widget(c->id);
        // Asks the model and not isVisible, which is false for each widget until the dialog is
        // shown. It runs after the init handler, so fields hidden or disabled there are passed
        // over.
        if (widget && c->visible && c->enabled) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Restart comes before RunInit because the init handler may itself end the dialog; the other way
// round that end would be wiped out.
int DialogView::RunModal() {
    core_.Restart();
    core_.RunInit();
    // An end during set-up returns its result at once, and the window does not appear.
    if (core_.Ended()) return core_.Result();
    FocusFirstField();
    setModal(true);
    FitToScreen();
    exec();
    // The core's result counts when the logic ended the dialog. If the window was closed without
    // the core, Qt's own result is returned.
    return core_.Ended() ? core_.Result() : result();
}

// Returns at once, unlike RunModal. The outcome is to be read from the core after the dialog has
// ended.
void DialogView::Show() {
    core_.Restart();
    core_.RunInit();
    if (core_.Ended()) return;
    FocusFirstField();
    show();
}

// Leaves the dialog open: without a route an Ok does nothing in the core, and with one the handler
// decides whether to call EndDialog.
void DialogView::accept() { core_.Notify(kIdOk, Notification::Ok); }

// Escape and the close box both end up here. An unrouted Cancel makes the core end the dialog with
// kIdCancel, which closes the window through the end hook; a route may keep it open instead.
void DialogView::reject() { core_.Notify(kIdCancel, Notification::Cancel); }

// Takes the first button the template marks as default. Without one it answers kIdOk even if no
// such button exists, and Enter then still sends that command.
int DialogView::DefaultButtonId() const {
    const ControlModel& model = core_.Model();
    for (int i = 0; i < model.Count(); ++i) {
        const ControlModel::Control* c = model.Find(model.IdAt(i));
        if (IsButton(c->layout.kind) && c->layout.isDefault) return c->id;
    }
    return kIdOk;
}

void DialogView::keyPressEvent(QKeyEvent* event) {
    // A disabled window takes no key, whichever control let it through.
    if (!core_.Model().WindowEnabled()) return;
    // Keys on the numeric pad carry KeypadModifier, so it is masked out and the Enter key there
    // counts as plain Enter. With Ctrl, Alt or Shift the key goes to Qt's handling.
    if (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter is the default button's command; the dialog stays open unless
            // the logic ends it.
            int id = DefaultButtonId();
            QWidget* button = Widget(id);
            // A default button that the user could not click must not be reachable by Enter
            // either, so the key is dropped.
            if (button && (!button->isEnabled() || button->isHidden())) return;
            core_.Notify(id, ButtonNotification(id));
            return;
        }
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// Makes the window resizable and names the control that takes up the extra room. It records the
// present geometry as the base for later layouts, so it belongs before the first resize, with the
// controls still at their template places.
void DialogView::SetGrowingControl(int id) {
    if (!Widget(id)) return;
    growingId_ = id;
    baseSize_ = size();
    baseGeometry_.clear();
    for (const auto& [control, widget] : widgets_) baseGeometry_[control] = widget->geometry();
    setMinimumSize(kSmallestWidth, kSmallestHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Takes the controls that start at or below fromY, in dialog units, off the canvas into a band
// that does not scroll. It needs the geometry from SetGrowingControl, and once a band exists a
// further call does nothing.
void DialogView::PinToBottom(int fromY) {
    if (growingId_ == kNoId || !pinned_.empty()) return;
    const int top = units_.Y(fromY);
    for (const auto& [control, base] : baseGeometry_) {
        if (base.top() < top) continue;
        QWidget* widget = Widget(control);
        // setParent hides a widget and moves it to the new parent's corner. The hidden state is
        // therefore carried over here, and the position comes back through PlacePinned at the end.
        const bool hidden = widget->isHidden();
        widget->setParent(this);
        widget->setHidden(hidden);
        widget->raise();
        pinned_.push_back(control);
    }
    if (pinned_.empty()) return;
    // The band reaches from the first pinned height to the window's lower edge. With a base height
    // of 300 and a top of 260 it takes 40 pixels, and the canvas then needs only 260.
    pinnedBand_ = baseSize_.height() - top;
    canvas_->setMinimumSize(baseSize_.width(), baseSize_.height() - pinnedBand_);
    // The window's size has not changed, so Qt would send no resize event; calling the handler
    // directly lays out the scroll area and the band now.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void DialogView::PlacePinned() {
    // Narrower than the template, the band stays centred: a centred caption or a
    // button in the middle stays whole as long as it fits.
    const int dx = std::min(0, (width() - baseSize_.width()) / 2);
    // Negative when the window is lower than its base, so the band moves up with the lower edge.
    // Offsets are applied to the recorded geometry, not the current one, so repeated resizing does
    // not add up.
    const int dy = height() - baseSize_.height();
    for (int control : pinned_) {
        if (QWidget* widget = Widget(control)) {
            widget->setGeometry(baseGeometry_[control].translated(dx, dy));
        }
    }
}

// Keeps a strip of the given height free below a control. In a growing dialog the layout works the
// inset in; otherwise the height is corrected directly.
void DialogView::SetBottomInset(int id, int pixels) {
    QWidget* widget = Widget(id);
    if (!widget) return;
    const int before = bottomInsets_[id];
    bottomInsets_[id] = pixels;
    if (growingId_ != kNoId && baseGeometry_.count(id)) {
        LayOutGrown();
    } else {
        QRect rect = widget->geometry();
        // Only the difference to the former inset is applied: going from 0 to 20 takes 20 pixels
        // off, and a later change to 8 gives 12 back.
        rect.setHeight(rect.height() + before - pixels);
        widget->setGeometry(rect);
    }
}

// The function changes only what a label displays, and the model keeps the full text. SyncWidget
// calls it in place of DisplayText, so no mnemonic is marked for such a label.
void DialogView::SetShownText(int id, std::function<QString(const QString&)> shown) {
    shownText_[id] = std::move(shown);
    RefreshText(id);
}

// For when the function's result would differ although the model's text has not changed, for
// instance after the label's width did.
void DialogView::RefreshText(int id) { SyncWidget(id, Property::Text); }

// The table still has one selected row as far as this view is concerned; the further rows exist
// only in the view's selection. Setting the table's row again afterwards brings both into line for
// the new mode.
void DialogView::SetMultiSelection(int id, bool on) {
    auto it = lists_.find(id);
    if (it == lists_.end()) return;
    it->second.multi = on;
    it->second.view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
    ApplyTableSelection(id);
}

// Runs a change to the view, such as a new filter, without taking the selection changes it causes
// for the user's. The table's row is selected again afterwards if it is still shown. For a number
// that is no list the change simply runs.
void DialogView::ChangeListView(int id, const std::function<void()>& change) {
    auto it = lists_.find(id);
    if (it == lists_.end()) {
        change();
        return;
    }
    it->second.applying = true;
    change();
    it->second.applying = false;
    ApplyTableSelection(id);
}

// Only a growing dialog is shrunk; the others have a fixed size.
void DialogView::FitToScreen() {
    if (growingId_ == kNoId) return;
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) return;
    // The frame and the title bar take room the window's size does not count.
    const QSize frame(16, 48);
    const QSize room = shown->availableGeometry().size() - frame;
    // With 1280 x 720 available the room is 1264 x 672, so a window of 1000 x 800 becomes 1000 x
    // 672. The minimum size is applied last and wins on a very small screen.
    resize(size().boundedTo(room).expandedTo(minimumSize()));
}

void DialogView::ScrollTo(int id) {
    if (QWidget* widget = Widget(id)) BringIntoSight(widget);
}

void DialogView::BringIntoSight(QWidget* widget) {
    if (!canvas_->isAncestorOf(widget)) return;  // pinned to the bottom: always in sight
    // Whole where it fits; a control wider or higher than the view at least from
    // its left or top edge on.
    const QRect placed(widget->mapTo(canvas_, QPoint(0, 0)), widget->size());
    const QSize room = scroll_->viewport()->size();
    const bool wide = placed.width() > room.width();
    const bool high = placed.height() > room.height();
    const int x = wide ? placed.left() : placed.left() + placed.width() / 2;
    const int y = high ? placed.top() : placed.top() + placed.height() / 2;
    // ensureVisible takes a point and a margin around it. The centre with half the size as margin
    // covers the whole control; the added 1 rounds an odd size up. For an oversized control the
    // margin is 0 and the point is its edge.
    scroll_->ensureVisible(x, y, wide ? 0 : (placed.width() + 1) / 2,
                           high ? 0 : (placed.height() + 1) / 2);
}

void DialogView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The scroll bars follow the size at once (the scroll area itself would show or
    // hide them only once the event loop runs again).
    const QSize needed = canvas_->minimumSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const int high = height() - pinnedBand_;  // what the scrolling part has
    bool across = width() < needed.width();
    bool down = high < needed.height();
    // A bar takes room from the other direction. With 400 x 300 needed, a bar of 16 and a view of
    // 410 x 280, the height calls for a vertical bar; that leaves 394 in width, so the horizontal
    // one is needed as well.
    if (across && !down) down = high - bar < needed.height();
    if (down && !across) across = width() - bar < needed.width();
    scroll_->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll_->setGeometry(0, 0, width(), high);
    if (!pinned_.empty()) PlacePinned();
}

// Hands the canvas's extra room to the growing control and shifts what lies below it. Both amounts
// stop at 0: below the base size nothing shrinks and the canvas scrolls instead. With a base
// height of 300, a band of 40 and a canvas of 360, dy is 360 - 260 = 100.
void DialogView::LayOutGrown() {
    const int dx = std::max(0, canvas_->width() - baseSize_.width());
    const int dy = std::max(0, canvas_->height() - (baseSize_.height() - pinnedBand_));
    const QRect growing = baseGeometry_[growingId_];
    for (const auto& [control, base] : baseGeometry_) {
        QWidget* widget = Widget(control);
        if (!widget) continue;
        const int inset = bottomInsets_.count(control) ? bottomInsets_.at(control) : 0;
        if (std::find(pinned_.begin(), pinned_.end(), control) != pinned_.end()) continue;
        if (control == growingId_) {
            // The left and top edges stay put while the right and bottom ones move out. With dy
            // 100 and an inset of 24 the control becomes 76 pixels higher.
            widget->setGeometry(base.adjusted(0, 0, dx, dy - inset));
        } else if (base.top() > growing.bottom()) {
            // Only controls that begin below the growing one's recorded bottom edge move. Those
            // above or beside it keep their place.
            widget->move(base.topLeft() + QPoint(0, dy));
        }
    }
}

void DialogView::closeEvent(QCloseEvent* event) {
    // A disabled window does not react to its close box.
    if (!core_.Model().WindowEnabled()) {
        event->ignore();
        return;
    }
    // Qt's handler calls reject and refuses the close if the dialog is still visible afterwards,
    // so a route for Cancel can keep the window open.
    QDialog::closeEvent(event);
}

// Tells whether a widget still takes input while the window is disabled. Parts inside a live
// control count too, because a list's mouse events go to its viewport and not to the list itself.
bool DialogView::IsLive(QWidget* widget) const {
    // The scroll bars of a window smaller than its template stay usable too.
    for (QWidget* live : {Widget(liveId_), static_cast<QWidget*>(scroll_->horizontalScrollBar()),
                          static_cast<QWidget*>(scroll_->verticalScrollBar())}) {
        if (live && (live == widget || live->isAncestorOf(widget))) return true;
    }
    return false;
}

// Sees the events of the whole application before their receivers do. It lays out the canvas on
// resize, holds back input while the window is disabled, and keeps the focus display and the
// scroll position up to date. Except for held-back input, events go on to their receiver.
bool DialogView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && event->type() == QEvent::Resize && growingId_ != kNoId) {
        LayOutGrown();
    }
    if (!watched->isWidgetType()) return QDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // While the window is disabled (the busy state) no keyboard or mouse input
    // reaches it, but for a live control; the controls keep their own look.
    if (!core_.Model().WindowEnabled() && IsUserInput(event->type()) &&
        (widget == this || isAncestorOf(widget)) &&
        (event->type() == QEvent::Shortcut || !IsLive(widget))) {
        // Returning true ends the event's delivery. Shortcut events are held back even for a live
        // control, so mnemonics and menu shortcuts do nothing in the busy state.
        return true;
    }
    // The selection shows whether its list has the focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto* tree = qobject_cast<QTreeView*>(widget); tree && isAncestorOf(tree))
            tree->viewport()->update();
    }
    // A control that takes the focus in a window smaller than its template comes
    // into sight.
    if (event->type() == QEvent::FocusIn && widget != canvas_ && canvas_->isAncestorOf(widget) &&
        widget->parentWidget() == canvas_) {
        // Only direct children of the canvas get here, so the focus moving to an inner part of a
        // control does not scroll the window.
        BringIntoSight(widget);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs after the model has changed, so the handlers read the new values from it; apart from a
// table change, the event says only what to read again.
void DialogView::OnModelEvent(const ModelEvent& event) {
    if (event.id == kWindowId) {
        const ControlModel& model = core_.Model();
        if (event.property == Property::Title) {
            setWindowTitle(Q(model.Title()));
        } else if (event.property == Property::WindowIcon && resources_.icon) {
            setWindowIcon(model.WindowIcon() ? resources_.icon(model.WindowIcon()) : QIcon());
        } else if (event.property == Property::WindowEnabled) {
            ApplyMenuEnabled();
        }
        return;
    }
    if (event.property == Property::ContextMenu) {
        ApplyContextMenu(event.id);
        return;
    }
    if (event.property == Property::Table) {
        auto it = lists_.find(event.id);
        if (it == lists_.end()) return;
        // The item model hears of the change first, because the selection below is looked up by
        // row in it. While the user's own selection is being passed on, the view is left alone
        // until OnViewSelection has finished.
        it->second.model->TableChanged(event.tableChange, event.row);
        if (!it->second.userSelecting) ApplyTableSelection(event.id);
        return;
    }
    SyncWidget(event.id, event.property);
}

// Copies one property from the model to its widget. A widget of a kind that does not have the
// property is left as it is, which the casts take care of.
void DialogView::SyncWidget(int id, Property property) {
    QWidget* widget = Widget(id);
    if (!widget) return;
    const ControlModel& model = core_.Model();
    const QString text = Q(model.Text(id));

    switch (property) {
        case Property::Text:
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                const auto shown = shownText_.find(id);
                label->setText(shown != shownText_.end() ? shown->second(text)
                                                         : DisplayText(id, model.Text(id)));
            } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                // The user's own typing is already there; keep the cursor.
                if (edit->text() != text) edit->setText(text);
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                button->setText(DisplayText(id, model.Text(id)));
            } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
                // A progress bar shows its text as the format over the bar; an empty text switches
                // the display off.
                bar->setFormat(text);
                bar->setTextVisible(!text.isEmpty());
            }
            break;
        case Property::Visible:
            widget->setHidden(!model.Visible(id));
            break;
        case Property::Enabled:
            widget->setEnabled(model.Enabled(id));
            break;
        case Property::Checked:
            if (auto* box = qobject_cast<QCheckBox*>(widget)) box->setChecked(model.Checked(id));
            break;
        case Property::Entries:
        case Property::Selection:
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                // Clearing and refilling changes the current entry several times. The signals are
                // blocked so that none of these steps is taken for a selection.
                QSignalBlocker block(combo);
                if (property == Property::Entries) {
                    combo->clear();
                    for (const std::string& entry : model.Entries(id)) combo->addItem(Q(entry));
                }
                // Needed after a refill too: Qt makes the first entry added to an empty list the
                // current one, while the model may say another or none (-1).
                combo->setCurrentIndex(model.Selection(id));
            }
            break;
        case Property::Progress:
            if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
                // The range goes first, since Qt ignores a value outside the bar's present range.
                bar->setRange(model.RangeMin(id), model.RangeMax(id));
                bar->setValue(model.Pos(id));
            }
            break;
        case Property::Icon:
        case Property::Flat:
            ApplyIcon(id);
            break;
        case Property::Columns:
            ApplyColumns(id);
            break;
        case Property::Focus:
            widget->setFocus(Qt::OtherFocusReason);
            break;
        default:
            break;
    }
}

// Serves icon buttons and pictures alike and also applies the flat look. Number 0 or an empty
// resource function gives an empty icon or picture, which clears the former one.
void DialogView::ApplyIcon(int id) {
    QWidget* widget = Widget(id);
    const ControlModel& model = core_.Model();
    const int number = model.Icon(id);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setFlat(model.Flat(id));
        QIcon icon = (number && resources_.icon) ? resources_.icon(number) : QIcon();
        button->setIcon(icon);
        if (!icon.isNull()) {
            // The icon's own size, as far as the button's face allows.
            QList<QSize> sizes = icon.availableSizes();
            QSize size = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
            // Leaves three pixels above and below: a button 26 high has room for 20, so a 32 x 32
            // icon is scaled to 20 x 20. Very low buttons still get 8.
            int room = std::max(8, button->height() - 6);
            button->setIconSize(size.height() > room ? size.scaled(room, room, Qt::KeepAspectRatio)
                                                     : size);
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        QPixmap pixmap = (number && resources_.bitmap) ? resources_.bitmap(number) : QPixmap();
        label->setPixmap(pixmap);
        // A picture control takes the picture's size.
        if (!pixmap.isNull()) label->resize(pixmap.deviceIndependentSize().toSize());
    }
}

void DialogView::ApplyColumns(int id) {
    auto it = lists_.find(id);
    if (it == lists_.end()) return;
    ListBinding& list = it->second;
    // The item model has to report the new columns before the header is addressed by column number
    // below.
    list.model->ColumnsChanged();
    const ControlModel& model = core_.Model();
    QHeaderView* header = list.view->header();
    for (int column = 0; column < model.ColumnCount(id); ++column) {
        int width = model.ColumnWidth(id, column);
        // Width 0 keeps the column for the program and out of the user's sight.
        list.view->setColumnHidden(column, width == 0);
        if (width > 0) header->resizeSection(column, width);
    }
    ApplyTableSelection(id);
}

// Carries the selection from the table to the view; OnViewSelection is the way back. The applying
// flag is set meanwhile, so that the view's signal does not write the row into the table again.
void DialogView::ApplyTableSelection(int id) {
    auto it = lists_.find(id);
    if (it == lists_.end()) return;
    ListBinding& list = it->second;
    const ListSource* table = core_.Model().Table(id);
    int row = table ? table->Selected() : -1;
    QItemSelectionModel* selection = list.view->selectionModel();
    list.applying = true;
    // The table's row is checked against the item model's row count and then mapped to the proxy.
    // A row the proxy filters out gives an invalid index, and the view then shows no selection
    // although the table keeps its own.
    const QModelIndex index = row >= 0 && row < list.model->rowCount()
                                  ? list.proxy->mapFromSource(list.model->index(row, 0))
                                  : QModelIndex();
    if (index.isValid() && list.multi && selection->isRowSelected(index.row(), index.parent())) {
        // One of several selected rows: the others stay selected.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else if (index.isValid()) {
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (selection->hasSelection()) {
        selection->clearSelection();
    }
    list.applying = false;
}

// Carries the user's selection from the view to the table. It returns at once when the program
// made the change, because the table already has that state.
void DialogView::OnViewSelection(int id) {
    auto it = lists_.find(id);
    if (it == lists_.end() || it->second.applying) return;
    QItemSelectionModel* selection = it->second.view->selectionModel();
    QModelIndexList rows = selection->selectedRows();
    // An empty selection becomes -1, which SelectRow takes as clearing. The proxy row is mapped
    // back, as the table knows nothing of the view's order.
    int row = rows.isEmpty() ? -1 : it->second.proxy->mapToSource(rows.first()).row();
    // Of several, the one the user came to last.
    const QModelIndex current = selection->currentIndex();
    if (it->second.multi && current.isValid() &&
        selection->isRowSelected(current.row(), current.parent()))
        row = it->second.proxy->mapToSource(current).row();
    // Each step of the table's selection reaches the routing table; the view is
    // set once from the outcome, which a handler may have changed again.
    it->second.userSelecting = true;
    // Going from row 2 to row 5, the model first deselects 2 and then selects 5, and each step
    // comes back as a table event. Without the flag the first one would clear the view's selection
    // halfway through.
    core_.Model().SelectRow(id, row);
    it->second.userSelecting = false;
    ApplyTableSelection(id);
}

}  // namespace lanvero
