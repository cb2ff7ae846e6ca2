// Gateways behind routers: the targets the window's refresh asks by unicast
// beside the broadcast, from the profile's Targets= and the routed gateways'
// dialog (the table's menu, or the broadcast button's).
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/TargetList.h"
#include "platform/DatagramNetwork.h"
#include "platform/dialog/DialogView.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

namespace {

constexpr int kStringTitle = 4931;
constexpr int kStringExplanation = 4932;
constexpr int kStringTargetsLabel = 4933;
constexpr int kStringListName = 4934;

}  // namespace

void CTavrixLanveroDlg::TakeProfileTargets() {
    if (!profile_) return;
    targetsProblem_.clear();
    const std::string list = profile_->Targets();
    Result<std::vector<uint32_t>> parsed = ParseTargetList(list, Str(kStringListName));
    if (!parsed) {
        // Kept as typed, for the dialog to correct; the refresh asks none of it.
        targetsProblem_ = parsed.error().text;
        UseTargets(list, {});
        return;
    }
    UseTargets(list, std::move(*parsed));
}

void CTavrixLanveroDlg::UseTargets(const std::string& list, std::vector<uint32_t> addresses) {
    targets_ = list;
    reach_ = SearchReach{};
    reach_.targets = std::move(addresses);
    if (!reach_.targets.empty()) {
        // Replies from the adapters' subnets count with targets too.
        reach_.localSubnets = AdapterSubnets();
        DropSubnetEdges(reach_.targets, reach_.localSubnets);
    }
    SetSearchReach(reach_.targets.empty() ? nullptr : &reach_);
    SetFastRefreshDefault(fastRefreshProfile_ || !reach_.targets.empty());
}

Result<void> CTavrixLanveroDlg::SetTargets(const std::string& list) {
    Result<std::vector<uint32_t>> parsed = ParseTargetList(list, Str(kStringListName));
    if (!parsed) return Error(TargetsProblem::BadList, 0, std::move(parsed.error().text));
    if (profile_) {
        if (Result<void> written = profile_->WriteTargets(list); !written)
            return Error(TargetsProblem::NotSaved, written.error().sysError,
                         std::move(written.error().text));
    }
    targetsProblem_.clear();
    UseTargets(list, std::move(*parsed));
    ShowStatusAgain();
    return Ok();
}

void CTavrixLanveroDlg::OnTargetsCommand() {
    QDialog dialog(View());
    dialog.setObjectName(QStringLiteral("routedGateways"));
    dialog.setWindowTitle(QString::fromStdString(Str(kStringTitle)));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* explanation = new QLabel(QString::fromStdString(Str(kStringExplanation)), &dialog);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* label = new QLabel(QString::fromStdString(Str(kStringTargetsLabel)), &dialog);
    auto* field = new QLineEdit(QString::fromStdString(targets_), &dialog);
    field->setObjectName(QStringLiteral("targets"));
    field->setAccessibleDescription(explanation->text());
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    auto* problem = new QLabel(&dialog);
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setText(QString::fromStdString(targetsProblem_));
    layout->addWidget(problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A list that does not parse stays in the field with what is wrong under it.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (const Result<void> set = SetTargets(field->text().trimmed().toStdString()); !set) {
            problem->setText(QString::fromStdString(set.error().text));
            field->setFocus();
            return;
        }
        dialog.accept();
    });
    // Fixed at what it holds; it grows by the problem's lines when there is one.
    explanation->setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 64);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    field->setFocus();
    if (dialog.exec() == QDialog::Accepted) ListRefresh();
}

}  // namespace lanvero
