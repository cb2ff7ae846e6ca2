#include "platform/dialog/Routing.h"

#include "platform/dialog/DialogTemplate.h"

namespace lanvero {

bool RoutingTable::Dispatch(int controlId, Notification n) const {
    for (const Route& route : routes_) {
        if (route.controlId != controlId || route.n != n) continue;
        if (!route.handler) return true;
        // A copy: the handler may add routes while it runs.
        std::function<void()> handler = route.handler;
        handler();
        return true;
    }
    return false;
}

Notification ButtonNotification(int id) {
    if (id == kIdOk) return Notification::Ok;
    if (id == kIdCancel) return Notification::Cancel;
    return Notification::Clicked;
}

}  // namespace lanvero
