/*
 * Keeps the accessible names and descriptions of the window's widgets in step with what is
 * displayed. The constructor sets the starting state, and a model observer then runs
 * DescribeFields() again when a hint's text or visibility changes. The status line does not come
 * through that observer: its text arrives by calls to StatusShown().
 */
#include "ui/main/WindowAccess.h"

#include <QAccessible>
#include <QWidget>
#include <array>
#include <utility>

#include "platform/dialog/DialogView.h"
#include "resources/Dialog102.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {

constexpr int kStringStatusLine = 4900;
constexpr int kStringProgress = 4901;

// Each hint and the field it explains.
constexpr std::array<std::pair<int, int>, 7> kHints{{
    {idc::kDhcpHint, idc::kIp},
    {idc::kSubnetHint, idc::kSubnetMask},
    {idc::kGatewayHint, idc::kDefaultGateway},
    {idc::kModeDescription, idc::kMode},
    {idc::kPortHint, idc::kPort},
    {idc::kRemoteHint, idc::kRemoteIp},
    {idc::kMaskHint, idc::kAllowedMask},
}};

bool IsHint(int id) {
    for (const auto& [hint, field] : kHints) {
        if (hint == id) return true;
    }
    return false;
}

}  // namespace

WindowAccess::WindowAccess(DialogView& view, ControlModel& model)
    : QObject(&view), view_(view), model_(model) {
    if (QWidget* bar = view_.Widget(idc::kProgress))
        bar->setAccessibleName(QString::fromStdString(Str(kStringProgress)));
    // An empty text gives the status line its bare name, without an alert.
    StatusShown(QString());
    DescribeFields();
    token_ = model_.AddObserver([this](const ModelEvent& e) {
        if (IsHint(e.id) && (e.property == Property::Text || e.property == Property::Visible))
            DescribeFields();
    });
}

// The observer captures `this`, so it must be removed before the object goes; the model has to
// outlive it.
WindowAccess::~WindowAccess() { model_.RemoveObserver(token_); }

void WindowAccess::StatusShown(const QString& text) {
    QWidget* status = view_.Widget(idc::kStatus);
    if (!status) return;
    const QString name = QString::fromStdString(Str(kStringStatusLine));
    // If the name is "Status", the text "Ready" gives "Status: Ready".
    const QString named = text.isEmpty() ? name : name + QStringLiteral(": ") + text;
    // The same text shown again stops here, so it is not announced twice.
    if (status->accessibleName() == named) return;
    status->setAccessibleName(named);
    status->setAccessibleDescription(text);
    // A status line is no field with the focus: its news is told as such.
    QAccessibleEvent changed(status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    if (!text.isEmpty()) {
        QAccessibleEvent alert(status, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

// Goes through the whole table whichever hint changed; a field without a widget is skipped.
void WindowAccess::DescribeFields() {
    for (const auto& [hint, field] : kHints) {
        QWidget* widget = view_.Widget(field);
        if (!widget) continue;
        // A hidden hint gives an empty description, which clears the one set while it was visible.
        const QString description =
            model_.Visible(hint) ? QString::fromStdString(model_.Text(hint)) : QString();
        if (widget->accessibleDescription() != description)
            widget->setAccessibleDescription(description);
    }
}

}  // namespace lanvero
