#pragma once
// A dialog's routing table: (control number, notification) pairs bound to
// handlers, searched in declaration order.
#include <functional>
#include <vector>

namespace lanvero {

enum class Notification {
    Clicked,           // push button or check box
    DoubleClicked,     // list control
    SelectionChanged,  // drop-down list, by the user
    ItemChanged,       // list control: any change of a row or of the selection
    Ok,                // Enter, button 1 (kIdOk)
    Cancel,            // Escape, close box, button 2 (kIdCancel)
};

struct Route {
    int controlId;
    Notification n;
    std::function<void()> handler;
};

class RoutingTable {
public:
    RoutingTable() = default;
    RoutingTable(std::initializer_list<Route> routes) : routes_(routes) {}

    void Add(Route route) { routes_.push_back(std::move(route)); }
    void Add(int controlId, Notification n, std::function<void()> handler) {
        routes_.push_back({controlId, n, std::move(handler)});
    }
    // Runs the first route that matches; false when none does.
    bool Dispatch(int controlId, Notification n) const;
    int Size() const { return static_cast<int>(routes_.size()); }

private:
    std::vector<Route> routes_;
};

// What a click of push button `id` reports: Ok for button 1, Cancel for button 2,
// Clicked for every other button.
Notification ButtonNotification(int id);

}  // namespace lanvero
