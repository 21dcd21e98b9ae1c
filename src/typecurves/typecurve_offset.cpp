// The overlay offset that a known parameter value implies: the inverse of the result calculation
// of the stage, so that forcing a value and then computing the results gives that value back.
#include <cmath>

#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "core/records_plot.h"
#include "typecurves/results_calc.h"

namespace korva {

namespace {

constexpr int kTitlePermeability = 11;
constexpr int kTitleArea = 92;
constexpr int kTitleVolume = 168;

// Calculation IDs whose permeability and area come from the shared permeability and area rules.
bool bRadialFormsID(int id) {
    return (id >= 3001 && id <= 3014) || id == 3019 || id == 3020 || (id >= 3036 && id <= 3039);
}
// Production-data curves 1, 4 and 8: permeability from the reciprocal of the y match value.
bool bProductionDataID(int id) { return id == 3046 || id == 3049 || id == 3051; }
// The two-compartment build-up: the first compartment volume from the y match value.
bool bCompartmentVolumeID(int id) { return id == 3044 || id == 3045; }

}  // namespace

double CKorvaGlobalData::fCalculateTypeCurveOffset(int iMethod, int iStage, double fParam, int iParameterID) {
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return 0.0;
    const LAYER& layer = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)];
    const int id = iGetTypeCurveCalculationID(iMethod, iStage);
    const bool gas = Reservoir.iFluidType != 0;
    const double h = layer.RockProp.fLayerThickness;
    const double phi = layer.RockProp.fAvPorosity;
    const double mu = gas ? layer.GasPVT.fGasViscosity : layer.OilPVT.fOilViscosity;
    const double B = gas ? layer.GasPVT.fGasFVF : layer.OilPVT.fOilFVF;
    const double ct = gas ? layer.GasPVT.fSystemCompress : layer.OilPVT.fSystemCompress;

    // The match value of the pressure axis (ym) that the results turn into fParam.
    double ym = 0.0;
    switch (iParameterID) {
        case kTitlePermeability: {
            if (!bRadialFormsID(id) && !bProductionDataID(id)) return 0.0;
            // kh = 141.205 B mu ym, or 1421.5 T' ym for gas under a pressure transform.
            const double kh = fParam * h;
            double perUnitY = gas && iPseudoPressureType != 0 ? 1421.5 * (layer.RockProp.fLayerTemperature + 459.67)
                                                              : 141.205 * B * mu;
            if (!bProductionDataID(id)) {
                ym = kh / perUnitY;
            } else {
                // These curves plot rate over pressure drop: k comes from 1/ym, for gas scaled
                // as the results scale it.
                if (gas && (iPseudoPressureType == 0 || iPseudoPressureType == 1))
                    perUnitY *= tc::PdaGasRateScale(*this);
                else if (gas)
                    perUnitY /= 1000000.0;
                ym = perUnitY / kh;
            }
            break;
        }
        case kTitleArea: {
            if (!bRadialFormsID(id) && !bProductionDataID(id)) return 0.0;
            // The time match value: area = 0.000263679 k / (phi mu ct xm) / 43559.99 * 24 acres.
            const double areaPrime = fParam / 24.0 * static_cast<double>(43559.99f);
            const double xm = 0.000263679 * layer.RockProp.fRadialPerm / (areaPrime * phi * ct * mu);
            return -std::log10(xm);
        }
        case kTitleVolume: {
            if (!bCompartmentVolumeID(id)) return 0.0;
            // V1 = ym B / (24 ct), or 2.3551 ym T' / (5.615 ct mu) for gas under a pressure transform.
            if (gas && iPseudoPressureType != 0)
                ym = fParam * 5.615 * ct * mu / (2.3551 * (layer.RockProp.fLayerTemperature + static_cast<double>(459.67f)));
            else
                ym = fParam * 24.0 * ct / B;
            break;
        }
        default: return 0.0;
    }

    // Undo the corrections that turn the offset into ym: the gas pressure transform, then the
    // reference rate of the type-curve plot.
    double x = ym;
    if (gas) {
        if (iPseudoPressureType == 2)
            x /= static_cast<double>(0.001f);
        else if (iPseudoPressureType == 1)
            x /= static_cast<double>(0.001f) * layer.GasPVT.fGasViscosity *
                 dInitialZFactor(layer, layer.RockProp.fLayerPressure);
        else if (iPseudoPressureType == 0)
            x /= static_cast<double>(178094.39f);
    }
    if (auto plot = GetGraphByType(kPlotTypeTypeCurve)) {
        const int t = plot->iTimeAxis;
        if (t == 0 || t == 1 || t == 2 || t == 8) x /= fTypeCurveReferenceRate(*plot);
    }
    return -std::log10(x);
}

}  // namespace korva
