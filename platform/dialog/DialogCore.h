#pragma once
// One dialog without its window: template, control model, routing table and
// the dialog's end. The dialog logic works on this; a DialogView shows it, and
// headless code (tests, a command line) drives it through Notify.
#include <functional>

#include "platform/dialog/ControlModel.h"
#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/Routing.h"

namespace lanvero {

class DialogCore {
public:
    explicit DialogCore(DialogTemplate dialog);
    DialogCore(const DialogCore&) = delete;
    DialogCore& operator=(const DialogCore&) = delete;

    const DialogTemplate& Template() const { return template_; }
    ControlModel& Model() { return model_; }
    const ControlModel& Model() const { return model_; }
    RoutingTable& Routes() { return routes_; }

    // A notification from the user (or from the model): the first matching route
    // runs. Without a route, Cancel ends the dialog with kIdCancel; Ok does nothing,
    // the dialog's logic decides when it ends.
    void Notify(int controlId, Notification n);

    // Set-up run once the controls exist, before the dialog is shown.
    void SetInitHandler(std::function<void()> handler) { init_ = std::move(handler); }
    void RunInit();

    void EndDialog(int result);
    bool Ended() const { return ended_; }
    int Result() const { return result_; }
    // Clears the end state before the dialog runs (again).
    void Restart();
    // The view closes its window here.
    void SetEndHook(std::function<void(int)> hook) { endHook_ = std::move(hook); }

private:
    DialogTemplate template_;
    ControlModel model_;
    RoutingTable routes_;
    std::function<void()> init_;
    std::function<void(int)> endHook_;
    bool ended_ = false;
    int result_ = 0;
};

}  // namespace lanvero
