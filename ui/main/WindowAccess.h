#pragma once
// What a screen reader hears of the main window beyond its captions: the status
// line and the progress bar by name, each hint as the description of its field,
// and every change of the status line told as it happens.
#include <QObject>
#include <QString>

namespace lanvero {

class ControlModel;
class DialogView;

class WindowAccess final : public QObject {
public:
    WindowAccess(DialogView& view, ControlModel& model);
    ~WindowAccess() override;

    // The status line shows `text` now (its own text, or what stands in for an
    // empty one): its name carries it, and screen readers are told.
    void StatusShown(const QString& text);

private:
    void DescribeFields();

    DialogView& view_;
    ControlModel& model_;
    int token_ = 0;
};

}  // namespace lanvero
