#include "platform/dialog/CButtonST.h"

namespace lanvero {

bool CButtonST::Attach(ControlModel& model, int controlId) {
    ControlKind kind = model.Kind(controlId);
    // A refused Attach leaves an earlier binding untouched.
    if (!model.Has(controlId) ||
        (kind != ControlKind::PushButton && kind != ControlKind::IconButton)) {
        return false;
    }
    model_ = &model;
    id_ = controlId;
    model.SetFlat(controlId, true);
    return true;
}

void CButtonST::SetIcon(int iconNumber) {
    if (model_) model_->SetIcon(id_, iconNumber);
}

int CButtonST::GetIcon() const { return model_ ? model_->Icon(id_) : 0; }

void CButtonST::SetFlat(bool flat) {
    if (model_) model_->SetFlat(id_, flat);
}

}  // namespace lanvero
