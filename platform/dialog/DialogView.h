#pragma once
// The Qt window of a dialog: a fixed-size QDialog laid out from the template in
// dialog units, one widget per control, kept in step with the control model both
// ways. User input reaches the dialog logic as notifications of its routing table.
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <functional>
#include <map>

#include "DialogCore.h"
#include "DialogUnits.h"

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

    // Runs the dialog's set-up, then the dialog modally; the EndDialog result.
    int RunModal();
    // Runs the set-up and shows the dialog without a modal loop.
    void Show();

    // Lets the window be enlarged beyond its template size, never made smaller:
    // control `id` takes the extra width and height, the controls below it move
    // down with its bottom edge and every other control keeps its place. Call once
    // the view is built; at the template size nothing moves.
    void SetGrowingControl(int id);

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
    int DefaultButtonId() const;
    void LayOutGrown();

    DialogCore& core_;
    ViewResources resources_;
    DialogUnits units_;
    std::map<int, QWidget*> widgets_;
    std::map<int, ListBinding> lists_;
    int observerToken_ = 0;
    // SetGrowingControl: the control, and every widget's place at the template size.
    int growingId_ = kNoId;
    QSize baseSize_;
    std::map<int, QRect> baseGeometry_;
};

}  // namespace lanvero
