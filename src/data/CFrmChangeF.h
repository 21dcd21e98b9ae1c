// The rate-dependency dialog: the factor F of the rate-dependent (non-Darcy) pressure loss, from
// which the non-Darcy skin coefficient D of the current well in the current layer is derived.
#pragma once

#include "../platform/forms/Form.h"
#include "../platform/forms/controls.h"

namespace korva {

class CKorvaGlobalData;

class CFrmChangeF : public forms::Form {
public:
    explicit CFrmChangeF(CKorvaGlobalData& engine);

    forms::Label lblF{"lblF"};
    forms::TextBox txtF{"txtF"};
    forms::Label lblFUnit{"lblFUnit"};
    forms::CheckBox chkApplyNonDarcy{"chkApplyNonDarcy"};
    forms::Button btnOK{"btnOK"};
    forms::Button btnCancel{"btnCancel"};

    // Title of F: 218 for an oil reservoir, 87 for the other fluids.
    int iFTitleID() const;

    // Reads and checks F (a failure shows the check's message and keeps the dialog open), derives
    // D when the layer's permeability is positive, sets bApplyNonDarcy and closes with OK.
    void btnOK_Click();

protected:
    void OnLoad() override;

private:
    CKorvaGlobalData& CobjKR;
};

// D from F for the current layer (0 when a property it needs is not positive), and back.
//   oil: F = 141.2 Bo mu_o D / (k h)
//   gas, pseudo-pressure: F = 1422 T D / (k h); otherwise F = 1422 T mu_g z D / (k h)
// with T in degrees Rankine and z the initial Z factor as the material balance takes it (the
// layer's, else z at the layer pressure from its z table, else 1).
double dNonDarcyFactorToD(const CKorvaGlobalData& engine, double fF);
double dNonDarcyDToFactor(const CKorvaGlobalData& engine, double fD);

}  // namespace korva
