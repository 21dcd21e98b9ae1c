// One result calculation of a matched type-curve stage: the match values, working copies of the
// current layer and well, the symbols of the formulas, and the posting rules of the results box of
// the type-curve plot. Shared by the result files of the radial, fracture and horizontal-well, and
// boundary and production-data families.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "../core/CKorvaGlobalData.h"
#include "../core/host_constants.h"

namespace korva::tc {


// Single-precision constants as the calculations use them.
inline constexpr double kPiF = static_cast<double>(3.1415925f);
inline constexpr double k459F = static_cast<double>(459.67f);

class CResultCalc {
public:
    CResultCalc(CKorvaGlobalData& engine, int iMethod, int iCalculationID, double fXmatch, double fYmatch,
                double dCurveValue, double dCurveValue2, bool byFix, double fYParam);

    CKorvaGlobalData& e;
    LAYER layer;  // working copies, written back by the frame
    WELL well;
    int iMethod;
    int iID;
    double xm, ym, cv, cv2;
    bool byFix;
    double fYParam;
    int tp;    // the analysed test period
    bool gas;  // every fluid type but 0

    // Symbols of the formulas, from the working copies.
    double h() const { return layer.RockProp.fLayerThickness; }
    double phi() const { return layer.RockProp.fAvPorosity; }
    double Tprime() const { return layer.RockProp.fLayerTemperature + 459.67; }
    double TprimeF() const { return layer.RockProp.fLayerTemperature + k459F; }
    double Sw() const { return layer.RockProp.fWaterSaturation; }
    double Sg() const { return layer.RockProp.fGasSaturation; }
    double ctOil() const { return layer.OilPVT.fSystemCompress; }
    double ctGas() const { return layer.GasPVT.fSystemCompress; }
    double ct() const { return gas ? ctGas() : ctOil(); }
    double cg() const { return layer.GasPVT.fGasCompress; }
    double muo() const { return layer.OilPVT.fOilViscosity; }
    double Bo() const { return layer.OilPVT.fOilFVF; }
    double WC() const { return layer.OilPVT.fWaterCut; }
    double mug() const { return layer.GasPVT.fGasViscosity; }
    double Bg() const { return layer.GasPVT.fGasFVF; }
    double mu() const { return gas ? mug() : muo(); }
    double B() const { return gas ? Bg() : Bo(); }
    double rw() const { return well.fWellboreRadius; }
    int model() const { return layer.ResModel.iModelType; }
    int boundaryType() const { return layer.BoundGeom.iBoundaryType; }

    // The family of a stage of this calculation's method.
    int Family(int iStage);

    // Results box of the type-curve plot. Post appends a title or changes its listed value; AddOnly
    // appends and leaves a listed value as it is; a value that is not a finite number is not posted.
    void Post(int iTitle, double v);
    void AddOnly(int iTitle, double v);
    // True with the listed value when the title is in the results box.
    bool Listed(int iTitle, double& v);
    bool Listed(int iTitle) {
        double v = 0.0;
        return Listed(iTitle, v);
    }
    // Asks for a missing input and stores the answer in `field`; false on cancel, and at once
    // while the overlay is being moved (no dialog during a drag; the end of the move asks).
    bool Ask(int iTitle, double& field);
    // Ask when the value is not above zero.
    bool Need(int iTitle, double& field) { return field > 0.0 || Ask(iTitle, field); }

    // kh, k and mobility by fluid with the layer thickness (or h') and the y match value.
    void PermByFluid(double& kh, double& k, double& M) { PermByFluid(kh, k, M, h(), ym); }
    void PermByFluid(double& kh, double& k, double& M, double hPrime, double y);
    // The gas permeability-thickness of the gas permeability rule, with a given T'.
    double GasKh(double y, double tPrime) const;

    // Row tp + 1 of a column of this layer's variable-skin table of the current well; null when the
    // table has no such row.
    double* SkinTableCell(std::vector<double> SKINTABLE::*column);
};

// The interporosity flow coefficient of a dual-porosity transition curve lambda e^-2S.
inline double TransitionLambda(double dCurveValue, double S) { return dCurveValue / std::exp(-2.0 * S); }

// The production-data curves 1, 4 and 8 plot rate over pressure change, and their permeability
// comes from 1/ym: the gas factor g of the y correction then stands inverted where the gas rule
// needs it as a factor, and the gas rule's kh on 1/ym is scaled by g^2: 178094.39^2 on pressure,
// (0.001 mu_g Zi)^2 on pressure squared, 1e-6 on pseudo-pressure.
double PdaGasRateScale(const CKorvaGlobalData& e);

// True with the listed value when the title is in the results box of the type-curve plot.
bool ListedOnTypeCurvePlot(CKorvaGlobalData& e, int iTitle, double& v);

// The calculations of each family group; false when the ID is not one of the group's.
bool RunRadialResults(CResultCalc& c);
bool RunFractureHorizontalResults(CResultCalc& c);
bool RunBoundaryPdaResults(CResultCalc& c);

}  // namespace korva::tc
