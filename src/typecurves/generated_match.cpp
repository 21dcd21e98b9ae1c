// A generated model response as a one-curve type-curve family: the generated series on the
// type-curve plot (the transform of the measured data), moved into the family's dimensionless
// coordinates by the match point that the generated model's own parameters imply.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/interpretations_util.h"
#include "generate/generated_tables.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "typecurves/match_run_util.h"
#include "typecurves/results_calc.h"

namespace korva {

using namespace match_run;

namespace {

// Where the overlay of the generated family lies: fXOffset and fYOffset as GenerateTypeCurve takes
// them (the overlay is moved by -fXOffset and -fYOffset) and the value that names the curve.
struct GeneratedMatch {
    double fXOffset = 0.0;
    double fYOffset = 0.0;
    double dCurveValue = 0.0;
};

bool bPositive(double v) { return std::isfinite(v) && v > 0.0; }

// Radial homogeneous with storage and skin (3001 oil, 3002 gas), solved for the match values:
// k = kh(ym)/h' gives ym, C = 0.000295 h' M / xm (oil) or 0.000295 kh / (mu_g xm) (gas) gives xm,
// and S = 0.5 ln(cv / CD) gives cv = CD e^2S, with the same layer, well and thickness rule as the
// result calculation.
bool bRadialHomogeneousMatch(tc::CResultCalc& c, const GEN_MODEL_DATA& model, double& xm, double& ym,
                             double& cv) {
    const double k = model.dPermeability;
    const double C = model.dWellboreStorage;
    if (!bPositive(k) || !bPositive(C) || !std::isfinite(model.dSkin)) return false;
    double hp = c.h();
    const bool perfHeight = c.gas ? c.model() == 10 : (c.model() == 10 || c.model() == 11);
    if (perfHeight && c.Family(c.e.iFirstStage) == kRadialHomogeneous) hp = c.layer.Completion.fPerfHeight;
    if (!bPositive(hp)) return false;
    // The permeability is proportional to the pressure match value.
    double kh = 0.0, kUnit = 0.0, M = 0.0;
    c.PermByFluid(kh, kUnit, M, hp, 1.0);
    if (!bPositive(kUnit)) return false;
    ym = k / kUnit;
    double kMatched = 0.0;
    c.PermByFluid(kh, kMatched, M, hp, ym);
    xm = c.gas ? 0.000295 * kh / (c.mug() * C) : 0.000295 * hp * M / C;
    const double CD = 0.8936 * C / (c.phi() * c.ct() * hp * c.rw() * c.rw());
    cv = CD * std::exp(2.0 * model.dSkin);
    return bPositive(xm) && bPositive(ym) && bPositive(cv);
}

// The match point of the generated model at a stage with calculation ID iID. False for a
// calculation whose inverse is not built or for parameters that give no finite match point.
bool bGeneratedMatchPoint(CKorvaGlobalData& e, const GEN_MODEL_DATA& model, int iMethod, int iID,
                          GeneratedMatch& out) {
    tc::CResultCalc c(e, iMethod, iID, 1.0, 1.0, 0.0, 0.0, false, 0.0);
    double xm = 0.0, ym = 0.0, cv = 0.0;
    switch (iID) {
        case 3001:
        case 3002:
            if (!bRadialHomogeneousMatch(c, model, xm, ym, cv)) return false;
            break;
        default: return false;
    }
    // The offsets that the match-value corrections turn into xm and ym.
    const double yScale = e.fCorrectYMatchPosition(0.0, iID);
    const double xScale = e.fCorrectXMatchPosition(0.0);
    if (!bPositive(yScale) || !bPositive(xScale)) return false;
    out.fXOffset = std::log10(xm / xScale);
    out.fYOffset = std::log10(yScale / ym);
    out.dCurveValue = cv;
    return std::isfinite(out.fXOffset) && std::isfinite(out.fYOffset);
}

}  // namespace

void CKorvaGlobalData::OriginalCodeTransformGeneratedDataTypecurve() {
    auto graph = CurrentGraph();
    LAYER* layer = CurrentLayer(*this);
    if (!graph || graph->iPlotType != kPlotTypeTypeCurve || !layer) return;
    GRAPH& g = *graph;

    // The generated response is one of the current layer's model.
    iModel = layer->ResModel.iModelType;
    const int stage = SetupGenerateStage(iModel, iMethod);
    const int id = iGetTypeCurveCalculationID(iMethod, stage);
    GeneratedMatch match;
    // The stage the family will hold is the first stage of its run.
    const int firstStage = iFirstStage;
    iFirstStage = stage;
    const bool bMatched = bGeneratedMatchPoint(*this, lpOtherGenerateSet.ModelParameters, iMethod, id, match);
    iFirstStage = firstStage;
    if (!bMatched) {
        Message(*this, kMsgError, "ST_TC_GENERATE2");
        return;
    }
    TPRPtr table;
    if (!bGeneratedPlotTable(*this, lpOtherGenerateSet, kPlotTypeTypeCurve, g.iTimeAxis, table)) {
        Message(*this, kMsgError, "ST_TC_GENERATE1");
        return;
    }

    // Plot coordinates into the family's: the overlay moved by (-fXOffset, -fYOffset) lies on the
    // generated series again.
    const auto rows = static_cast<std::size_t>(table->lNoOfDataRows);
    std::vector<double> v(rows * 3);
    if (!bGetRowData(*table, 0, table->lNoOfDataRows - 1, -1, {}, v)) {
        bDestroyTPR(table);
        Message(*this, kMsgError, "ST_TC_GENERATE1");
        return;
    }
    for (std::size_t r = 0; r < rows; ++r) {
        double* row = &v[r * 3];
        if (!IsMissing(row[0])) row[0] += match.fXOffset;
        for (int c = 1; c <= 2; ++c)
            if (!IsMissing(row[c])) row[c] -= match.fYOffset;
    }
    if (!bPutRowData(*table, 0, table->lNoOfDataRows - 1, -1, {}, v)) {
        bDestroyTPR(table);
        Message(*this, kMsgError, "ST_FILE_ERROR6");
        return;
    }
    const std::string name = FormatNet("{0:G8}", match.dCurveValue);
    table->lpColData[1]->szDataName = name;
    table->lpColData[2]->szDataName = name;

    // The graph's generated table is now the family's source; the overlay takes the place of the
    // earlier generated dataset.
    if (g.lpGenTypecurveTPR) bDestroyPlottedTPR(g.lpGenTypecurveTPR);
    g.igTypeCurveDataset = -1;
    g.lpGenTypecurveTPR = table;
    GenerateTypeCurve(g.lpGenTypecurveTPR, match.fXOffset, match.fYOffset);
}

}  // namespace korva
