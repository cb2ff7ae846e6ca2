/*
 * Sends control notifications to the routing table first and lets an unrouted Cancel end the
 * dialog; the end state and result are stored before the end hook runs, so the hook can already
 * read them.
 */
#include "platform/dialog/DialogCore.h"

namespace lanvero {

DialogCore::DialogCore(DialogTemplate dialog) : template_(std::move(dialog)), model_(template_) {
    model_.SetNotificationSink([this](int id, Notification n) { Notify(id, n); });
}

void DialogCore::Notify(int controlId, Notification n) {
    if (routes_.Dispatch(controlId, n)) return;
    if (n == Notification::Cancel) EndDialog(kIdCancel);
}

void DialogCore::RunInit() {
    if (init_) init_();
}

void DialogCore::EndDialog(int result) {
    ended_ = true;
    result_ = result;
    if (endHook_) endHook_(result);
}

void DialogCore::Restart() {
    ended_ = false;
    result_ = 0;
}

}  // namespace lanvero
