#pragma once
// The gateway table's filter bar and the columns hidden at first. The bar opens
// under the table on Ctrl+F or from the header's menu and takes its height from
// the table while it is open, so the window's layout is the template's until it
// is asked for; Escape in it (or an empty bar losing the focus) closes it again.
// The sort and the table's selected row are kept whatever the filter hides.
// The header's menu shows or hides the columns hidden at first (firmware,
// subnet/gateway, the serial settings). The bar is made when first opened, so a
// window that never filters holds no control it did not hold before.
#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QPoint;

namespace lanvero {

class DialogView;
class GatewayTableView;

class TableFilter final : public QObject {
public:
    // The columns the header's menu offers, by number.
    static const std::vector<int>& OptionalColumns();

    // `changed`: the rows shown or the filter changed (the gateway count follows).
    TableFilter(DialogView& view, GatewayTableView& table, int listId,
                std::function<void()> changed);

    // Shows the bar with the focus in it.
    void Open();
    // Empties and hides the bar; the table gets the focus and its full height back.
    void Close();
    bool IsOpen() const;
    // A text that may hide rows is in the bar.
    bool Filtering() const;
    // Rows the view shows.
    int ShownRows() const;
    QLineEdit* Field() const { return field_; }
    void SetText(const QString& text);

    // Optional columns shown, in column order; showing others hides the rest.
    std::vector<int> ShownColumns() const;
    void ShowColumns(const std::vector<int>& columns);
    // The shortcut's and the header menu's entry.
    QAction* OpenAction() const { return openAction_; }
    // Called with the shown columns after the user changed them.
    void SetColumnsChanged(std::function<void(const std::vector<int>&)> observer) {
        columnsChanged_ = std::move(observer);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeField();
    void Place();
    void OpenHeaderMenu(const QPoint& at);
    void ShowColumn(int column, bool shown);

    DialogView& view_;
    GatewayTableView& table_;
    int listId_;
    QLineEdit* field_ = nullptr;
    QAction* openAction_ = nullptr;
    std::function<void()> changed_;
    std::function<void(const std::vector<int>&)> columnsChanged_;
};

}  // namespace lanvero
