#include "data/CFrmChangeF.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "core/CKorvaGlobalData.h"
#include "platform/forms/dialog_presenter.h"

namespace korva {

namespace {

constexpr int kTitleFOil = 218;
constexpr int kTitleFGas = 87;

const LAYER* CurrentLayer(const CKorvaGlobalData& e) {
    if (e.iCurrentLayer < 0 || e.iCurrentLayer >= static_cast<int>(e.Reservoir.lpLayers.size())) return nullptr;
    return &e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)];
}

// The factor that turns D into F: F = D x scale.
double dScale(const CKorvaGlobalData& e) {
    const LAYER* l = CurrentLayer(e);
    if (!l) return 0.0;
    const double kh = l->RockProp.fRadialPerm * l->RockProp.fLayerThickness;
    if (!(kh > 0.0)) return 0.0;
    if (e.Reservoir.iFluidType == 0) {
        const double bmu = l->OilPVT.fOilFVF * l->OilPVT.fOilViscosity;
        return bmu > 0.0 ? 141.2 * bmu / kh : 0.0;
    }
    const double mu = l->GasPVT.fGasViscosity;
    if (e.iPseudoPressureType == 0) {
        // On pressure F is a pressure drop: the oil form of the reservoir rate, Bg 1e6 / 5.615
        // barrels a unit of the gas rate, as the gas permeability rule takes it.
        const double bmu = l->GasPVT.fGasFVF * 1000000.0 / 5.615 * mu;
        return bmu > 0.0 ? 141.2 * bmu / kh : 0.0;
    }
    const double t = l->RockProp.fLayerTemperature + 459.67;
    if (!(t > 0.0)) return 0.0;
    if (e.iPseudoPressureType >= 2) return 1422.0 * t / kh;
    // Zi as the material balance takes it
    const double z = CKorvaGlobalData::dInitialZFactor(*l, l->RockProp.fLayerPressure);
    return mu > 0.0 && z > 0.0 ? 1422.0 * t * mu * z / kh : 0.0;
}

}  // namespace

double dNonDarcyFactorToD(const CKorvaGlobalData& engine, double fF) {
    const double s = dScale(engine);
    return s > 0.0 ? fF / s : 0.0;
}

double dNonDarcyDToFactor(const CKorvaGlobalData& engine, double fD) { return fD * dScale(engine); }

CFrmChangeF::CFrmChangeF(CKorvaGlobalData& engine) : forms::Form("CFrmChangeF"), CobjKR(engine) {
    btnCancel.dialogResult = forms::DialogResult::Cancel;  // OK decides itself whether to close
    for (forms::Control* c : std::initializer_list<forms::Control*>{&lblF, &txtF, &lblFUnit, &chkApplyNonDarcy,
                                                                    &btnOK, &btnCancel})
        AddControl(*c);
    btnOK.Click.Add({this, "btnOK_Click"}, [this](forms::Control&) { btnOK_Click(); });
    SetAcceptButton(&btnOK);
    SetCancelButton(&btnCancel);
}

int CFrmChangeF::iFTitleID() const { return CobjKR.Reservoir.iFluidType == 0 ? kTitleFOil : kTitleFGas; }

void CFrmChangeF::OnLoad() {
    ApplyCommonSetUp(CobjKR.objKorUtils.get());
    // F as the stored D of the current well implies it
    double d = 0.0;
    if (const LAYER* l = CurrentLayer(CobjKR)) {
        const auto& nd = l->RockProp.fNonDarcySkin;
        if (CobjKR.iCurrentWell >= 0 && CobjKR.iCurrentWell < static_cast<int>(nd.size()))
            d = nd[static_cast<std::size_t>(CobjKR.iCurrentWell)];
    }
    if (CobjKR.objKorUtils)
        CobjKR.objKorUtils->DisplayParameterValues(iFTitleID(), txtF, lblFUnit, dNonDarcyDToFactor(CobjKR, d));
    chkApplyNonDarcy.SetChecked(CobjKR.bApplyNonDarcy);
    forms::Form::OnLoad();
}

void CFrmChangeF::btnOK_Click() {
    IKorUtils* utils = CobjKR.objKorUtils.get();
    if (!utils) return;
    const int title = iFTitleID();
    double f = std::numeric_limits<double>::quiet_NaN();
    if (!utils->ReadParameterValues(title, txtF, f)) f = std::numeric_limits<double>::quiet_NaN();
    std::string message;
    if (!utils->bValidateTitleValue(title, f, message, 0)) {
        forms::ShowMessageBox(kMsgError, utils->szLoadString("ST_GENERAL_STRING2"), message);
        return;  // the dialog stays open
    }
    if (CobjKR.iCurrentLayer >= 0 && CobjKR.iCurrentLayer < static_cast<int>(CobjKR.Reservoir.lpLayers.size())) {
        LAYER& layer = CobjKR.Reservoir.lpLayers[static_cast<std::size_t>(CobjKR.iCurrentLayer)];
        auto& nd = layer.RockProp.fNonDarcySkin;
        if (layer.RockProp.fRadialPerm > 0.0 && CobjKR.iCurrentWell >= 0 &&
            CobjKR.iCurrentWell < static_cast<int>(nd.size()))
            nd[static_cast<std::size_t>(CobjKR.iCurrentWell)] = dNonDarcyFactorToD(CobjKR, f);
    }
    CobjKR.bApplyNonDarcy = chkApplyNonDarcy.Checked();
    SetDialogResult(forms::DialogResult::OK);
}

}  // namespace korva
