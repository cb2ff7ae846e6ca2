#pragma once
// Icon push button over a dialog's push button: attach by control number, set
// one icon by resource number, switch the flat look off. The icon and the look
// live in the control model, so the busy state's icon swaps can be checked
// without widgets; the view draws the icon (greyed while the button is disabled).
#include "platform/dialog/ControlModel.h"

namespace lanvero {

class CButtonST {
public:
    CButtonST() = default;
    // Takes over push button `controlId`; false when the model has no push button
    // there. An attached button starts flat, as the kit draws it.
    bool Attach(ControlModel& model, int controlId);
    bool IsAttached() const { return model_ != nullptr; }
    int ControlId() const { return id_; }

    // Icon resource number, shown at the icon's own size; 0 removes it.
    void SetIcon(int iconNumber);
    int GetIcon() const;
    // false: raised three-dimensional border.
    void SetFlat(bool flat);

private:
    ControlModel* model_ = nullptr;
    int id_ = kNoId;
};

}  // namespace lanvero
