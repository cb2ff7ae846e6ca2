#pragma once
// The Qt window of a dialog: a fixed-size QDialog laid out from the template in
// dialog units, one widget per control, kept in step with the control model both
// ways. User input reaches the dialog logic as notifications of its routing table.
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <functional>
#include <map>
#include <vector>

#include "platform/dialog/DialogCore.h"
#include "platform/dialog/DialogUnits.h"

class QAction;
class QScrollArea;
class QSortFilterProxyModel;
class QTreeView;

namespace lanvero {

class ListSourceModel;

// Pictures by resource number, supplied by the resources.
struct ViewResources {
    std::function<QIcon(int)> icon;        // icon buttons, window icon
    std::function<QPixmap(int)> bitmap;    // Bitmap controls
    std::function<QPixmap(int)> rowImage;  // list control row images, by ListSource::ImageIndex
    // The layer between a list control's rows and its widget, by control number:
    // sorting and whatever the program adds to what a cell shows. Unset (or
    // nullptr) gives a plain one that keeps the rows in their own order. The view
    // owns it; it never changes the order of the source's rows.
    std::function<QSortFilterProxyModel*(int listId)> listProxy;
};

class DialogView : public QDialog {
public:
    // Resources used by views constructed without their own.
    static void SetDefaultResources(ViewResources resources);

    explicit DialogView(DialogCore& core, QWidget* parent = nullptr);
    DialogView(DialogCore& core, ViewResources resources, QWidget* parent = nullptr);
    ~DialogView() override;

    // Runs the dialog's set-up, then the dialog modally, with the focus in its first
    // field; the EndDialog result.
    int RunModal();
    // Runs the set-up and shows the dialog without a modal loop.
    void Show();

    // Lets the window be enlarged beyond its template size: control `id` takes the
    // extra width and height, the controls below it move down with its bottom edge
    // and every other control keeps its place. Made smaller than the template, the
    // window shows the controls at their template places in a view that scrolls
    // (the list controls keep their own scroll bars). Call once the view is built;
    // at the template size nothing moves.
    void SetGrowingControl(int id);
    // The controls from template row `fromY` (dialog units) down stay at the
    // window's bottom edge: a window lower than its template scrolls only what is
    // above them, and they keep their distance from the bottom as the window grows;
    // a window narrower than its template shows their middle part.
    // Call after SetGrowingControl; at the template size nothing moves.
    void PinToBottom(int fromY);
    // Control `id` gives up `pixels` at its bottom edge (a bar shown under a
    // list); 0 gives it back. The growing control keeps growing with the window.
    void SetBottomInset(int id, int pixels);
    // What label `id` shows for its text in the model: `shown` may put another
    // text in its place (an empty status line that still has something to say).
    // The model keeps its own text. RefreshText shows it again after a change.
    void SetShownText(int id, std::function<QString(const QString& modelText)> shown);
    void RefreshText(int id);
    // Lets list `id` select several rows (Ctrl and Shift with a click or an arrow
    // key), for commands that take them from the widget's selection; the table's
    // own selected row is the current one among them. Off by default: one row.
    void SetMultiSelection(int id, bool on);
    // Runs `change` (a filter of what list `id` shows) without the view's selection
    // reaching the table: the table keeps its selected row, shown or not.
    void ChangeListView(int id, const std::function<void()>& change);
    // The smallest size a growing window can be given.
    static constexpr int kSmallestWidth = 240, kSmallestHeight = 180;
    // A growing window no larger than the screen's available area (less room for
    // the frame); RunModal does it before the window opens.
    void FitToScreen();
    // The size of the template in pixels.
    QSize TemplateSize() const { return baseSize_.isValid() ? baseSize_ : size(); }
    // Scrolls the view so that control `id` is in sight (a window smaller than its
    // template).
    void ScrollTo(int id);
    QScrollArea* ScrollArea() const { return scroll_; }
    // The widget that holds every control.
    QWidget* Canvas() const { return canvas_; }

    // Control `id` (and what it holds) keeps taking the mouse and the keyboard
    // while the window is disabled, kNoId for none: a list stays scrollable
    // during a long command. What it notifies still reaches the routing table.
    void SetLiveWhileDisabled(int id) { liveId_ = id; }

    DialogCore& Core() { return core_; }
    const DialogUnits& Units() const { return units_; }
    // The widget of control `id`, nullptr when there is none.
    QWidget* Widget(int id) const;
    template <class T>
    T* WidgetAs(int id) const {
        return qobject_cast<T*>(Widget(id));
    }

    void accept() override;  // Ok
    void reject() override;  // Cancel

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ListBinding {
        QTreeView* view = nullptr;
        ListSourceModel* model = nullptr;
        QSortFilterProxyModel* proxy =
            nullptr;                 // what the widget shows: model's rows, maybe sorted
        bool applying = false;       // the view is being set from the table
        bool userSelecting = false;  // the table is being set from the view
        bool multi = false;          // SetMultiSelection
    };

    void Build();
    QWidget* BuildControl(const ControlModel::Control& control);
    QWidget* BuildList(const ControlModel::Control& control);
    void OnModelEvent(const ModelEvent& event);
    void SyncWidget(int id, Property property);
    void ApplyIcon(int id);
    void ApplyColumns(int id);
    void ApplyTableSelection(int id);
    void OnViewSelection(int id);
    // The control's context menu from the model; the chosen entry is notified.
    void OpenContextMenu(int id, const QPoint& globalPos);
    // The entries with a shortcut as actions of the window or of the control.
    void ApplyContextMenu(int id);
    void ApplyMenuEnabled();
    // The text as the widget shows it: with the control's mnemonic marked.
    QString DisplayText(int id, const std::string& text) const;
    void ApplyBuddies();
    bool IsLive(QWidget* widget) const;
    void BringIntoSight(QWidget* widget);
    int DefaultButtonId() const;
    void LayOutGrown();
    void PlacePinned();
    void FocusFirstField();

    DialogCore& core_;
    ViewResources resources_;
    DialogUnits units_;
    QScrollArea* scroll_ = nullptr;
    QWidget* canvas_ = nullptr;  // holds every control, at least at the template size
    int liveId_ = kNoId;
    struct MenuAction {
        int command;
        QAction* action;
    };
    std::map<int, std::vector<MenuAction>> menuActions_;
    std::map<int, QWidget*> widgets_;
    std::map<int, ListBinding> lists_;
    int observerToken_ = 0;
    // SetGrowingControl: the control, and every widget's place at the template size.
    int growingId_ = kNoId;
    QSize baseSize_;
    std::map<int, QRect> baseGeometry_;
    // PinToBottom: the band's height in pixels and the controls in it.
    int pinnedBand_ = 0;
    std::vector<int> pinned_;
    std::map<int, int> bottomInsets_;
    std::map<int, std::function<QString(const QString&)>> shownText_;
};

}  // namespace lanvero
