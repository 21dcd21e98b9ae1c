/*
 * Date arithmetic, datum correction, the exponential integral, superposition time, axis units and
 * a few model decisions are worked out in free functions that take all their input as arguments.
 * The engine methods in the second half look up the current layer, well, plot or axis, check the
 * indexes and pass the values on to those functions. Nothing here changes engine state. Input that
 * cannot be used mostly gives the value back unchanged, while the yes/no questions answer false
 * and the date difference answers -1.
 */
#include "core/numeric_helpers.h"

#include "core/CKorvaGlobalData.h"
#include "core/records_plot.h"
#include "core/records_reservoir.h"
#include "data/tpr_records.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/utils/IKorUtils.h"
#include "support/missing_value.h"

namespace korva::numeric {

// ---------------------------------------------------------------- calendar

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 has length 0, which IsValidDate uses to reject it.
int DaysInMonth(int month, int year) {
    switch (month) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        case 4: case 6: case 9: case 11: return 30;
        case 2: return IsLeapYear(year) ? 29 : 28;
        default: return 0;
    }
}

// The length depends on the year: 29 February is valid in 2000 but not in 1900, which has 28 days
// in that month.
bool IsValidDate(int day, int month, int year) {
    const int len = DaysInMonth(month, year);
    return len > 0 && day >= 1 && day <= len;
}

std::int64_t DayNumber(int day, int month, int year) {
    // Days from civil (H. Hinnant's algorithm), exact for the proleptic Gregorian calendar.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so negative years are shifted first to round down: y
    // = -1 gives era -1 and yoe 399, keeping yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Months are counted from March = 0 to February = 11, so the leap day falls at the end of the
    // counting year and needs no special case.
    const std::int64_t mp = (month + 9) % 12;
    // Gives the days before the month without a table: April (mp 1) gives 155 / 5 = 31, May (mp 2)
    // gives 308 / 5 = 61.
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves the origin so that 1 January 1970 is day 0.
    return era * 146097 + doe - 719468;
}

// Adds n to the day and then takes off whole months: 30 January plus 3 is day 33, less 31 gives 2
// February. Steps back belong to StepDateBack, as nothing is borrowed from the month before.
void StepDateForward(int& day, int& month, int& year, int n) {
    day += n;
    // Month 13 is let in and becomes January of the next year. Anything above it would have length
    // 0, and the loop would never bring the day into range.
    if (month < 1 || month > 13) return;
    for (;;) {
        if (month == 13) {
            month = 1;
            ++year;
        }
        const int len = DaysInMonth(month, year);
        if (day <= len) return;
        day -= len;
        ++month;
    }
}

void StepDateBack(int& day, int& month, int& year, int n) {
    if (day <= 0 || month <= 0 || month > 12 || n <= 0) return;
    while (n > 0) {
        // The test is strict so that the day never drops to 0. For 3 March 2024 less 5, 3 days
        // lead to 29 February and the remaining 2 to 27 February.
        if (n < day) {
            day -= n;
            return;
        }
        // Reaching day 0 lands on the last day of the previous month.
        n -= day;
        if (--month == 0) {
            month = 12;
            --year;
        }
        day = DaysInMonth(month, year);
    }
}

double DateDifferenceInHours(int day, int month, int year, double hours, int startDay, int startMonth,
                             int startYear, double startHours) {
    // Only the end year is held to 1900 to 2100; the start year is limited by its distance from
    // it, so 2050 against 1840 is refused.
    if (year < 1900 || year > 2100) return -1.0;
    if (!IsValidDate(day, month, year) || !IsValidDate(startDay, startMonth, startYear)) return -1.0;
    if (std::abs(static_cast<std::int64_t>(year) - startYear) > 200) return -1.0;
    const std::int64_t days = DayNumber(day, month, year) - DayNumber(startDay, startMonth, startYear);
    if (days < 0) return -1.0;
    // The hours are added after the day test, so 06:00 on the day after a 20:00 start gives 24 + 6
    // - 20 = 10. On the same day an earlier hour gives a negative result.
    return 24.0 * static_cast<double>(days) + hours - startHours;
}

// ---------------------------------------------------------------- datum correction

double CorrectAcrossContact(double g, double d, double gU, double gL, double c, double p, bool upperFirst) {
    // The pressure p is carried from depth g to depth d, with gradient gU above the contact c and
    // gL below it. Without a contact depth p is returned as it came.
    if (IsMissing(c)) return p;
    const bool bothAbove = g <= c && d <= c;
    const bool bothBelow = g >= c && d >= c;
    // Both tests can hold at once only when g and d both lie on the contact. The depth difference
    // is then 0, so with finite gradients the order does not alter the result.
    if (upperFirst) {
        if (bothAbove) return p + (d - g) * gU;
        if (bothBelow) return p + (d - g) * gL;
    } else {
        if (bothBelow) return p + (d - g) * gL;
        if (bothAbove) return p + (d - g) * gU;
    }
    // Each stretch uses the gradient of its own side. With g = 900, c = 1000, d = 1100, gU = 0.1,
    // gL = 0.4 and p = 50 the result is 50 + 40 + 10 = 100.
    if (d >= c) return p + (d - c) * gL + (c - g) * gU;  // gauge above the contact, datum below
    return p + (d - c) * gU + (c - g) * gL;              // datum above, gauge below
}

double CorrectThreePhase(double g, double d, double gOil, double gGas, double gWater, double cGO, double cOW,
                         double p) {
    // The gas-oil contact may coincide with the oil-water contact, which leaves an oil zone of no
    // thickness, but it may not lie below it.
    if (IsMissing(cGO) || IsMissing(cOW) || cGO > cOW) return p;
    // The zones share their end points, so a depth exactly on a contact fits two of them. The
    // extra stretch then has length 0, and either formula gives the same pressure.
    auto above = [&](double z) { return z <= cGO; };
    auto between = [&](double z) { return z >= cGO && z <= cOW; };
    auto below = [&](double z) { return z >= cOW; };
    if (above(d) && above(g)) return p + (d - g) * gGas;
    if (between(d) && above(g)) return p + (d - cGO) * gOil + (cGO - g) * gGas;
    // The path crosses all three zones. With g = 900, contacts at 1000 and 1200, d = 1300 and
    // gradients 0.1, 0.3 and 0.4 for gas, oil and water, p rises by 40 + 60 + 10 = 110.
    if (below(d) && above(g)) return p + (d - cOW) * gWater + (cOW - cGO) * gOil + (cGO - g) * gGas;
    if (above(d) && between(g)) return p + (d - cGO) * gGas + (cGO - g) * gOil;
    // Going upward, each difference is negative, so the same kind of sum lowers the pressure.
    if (above(d) && below(g)) return p + (cOW - g) * gWater + (cGO - cOW) * gOil + (d - cGO) * gGas;
    if (between(d) && below(g)) return p + (d - cOW) * gOil + (cOW - g) * gWater;
    if (below(d) && between(g)) return p + (d - cOW) * gWater + (cOW - g) * gOil;
    if (between(d) && between(g)) return p + (d - g) * gOil;
    if (below(d) && below(g)) return p + (d - g) * gWater;
    return p;  // depths that are not numbers
}

// ---------------------------------------------------------------- exponential integral

double E1Small(double u) {
    // Series approximation of E1 for u from 0 up to 1. The logarithm makes it grow without bound
    // as u nears 0.
    return -0.5772157 - std::log(u) + 0.9999919 * u - 0.2499106 * u * u + 0.0551997 * u * u * u -
           0.00976 * u * u * u * u + 0.0010786 * u * u * u * u * u;
}

double E1Large(double u) {
    // An infinite u would turn the fraction below into infinity over infinity, which is not a
    // number; the limit is 0.
    if (std::isinf(u)) return 0.0;
    const double u2 = u * u, u3 = u2 * u, u4 = u3 * u;
    const double num = u4 + 8.5733287 * u3 + 18.059017 * u2 + 8.6347609 * u + 0.2677737;
    const double den = u4 + 9.5733223 * u3 + 25.632956 * u2 + 21.099653 * u + 3.9584969;
    // The fraction tends to 1 for large u, so the result approaches exp(-u) / u.
    return num / (den * u * std::exp(u));
}

double LineSource(double x) {
    // x = 0 gives an infinite u and so a result of 0. x = 0.25 gives u = 1, which goes to E1Large,
    // where E1 is about 0.219 and the result about 0.11. A negative x fits neither branch and
    // gives 0.
    const double u = 1.0 / (4.0 * x);
    double e1 = 0.0;
    if (u >= 0.0 && u < 1.0)
        e1 = E1Small(u);
    else if (u >= 1.0)
        e1 = E1Large(u);
    return 0.5 * e1;
}

// ---------------------------------------------------------------- superposition time

double ConvertPIGSUPtoGSUP(double t, double qs, double qe, double fr) {
    // Equal rates would divide by zero, so t is returned unchanged. With qs = 100, qe = 300, fr =
    // 50 and t = 2 the result is (600 - 50) / 200 = 2.75.
    const double dq = qe - qs;
    if (dq == 0.0) return t;
    return (qe * t - fr) / dq;
}

double ConvertGSUPtoPIGSUP(double t, double qs, double qe, double fr) {
    const double dq = qe - qs;
    // Inverse of ConvertPIGSUPtoGSUP: with the same rates and fr, 2.75 gives (2.75 + 0.25) * 200 /
    // 300 = 2. When qe is 0 the forward formula no longer depends on t, so there is nothing to
    // invert and t is returned.
    if (dq == 0.0 || qe == 0.0) return t;
    return (t + fr / dq) * dq / qe;
}

// ---------------------------------------------------------------- axis units

namespace {
constexpr int kNoUnitID = -999;

sTitleData LookUpTitle(IKorUtils* utils, int id) {
    sTitleData title;
    // A failed lookup returns a new default record rather than title, which the call may have
    // partly filled.
    if (utils == nullptr || !utils->bGetTitleData(id, title)) return sTitleData{};
    return title;
}
}  // namespace

AxisUnitFactors GetAxisUnitFactors(IKorUtils* utils, int id1, int id2) {
    AxisUnitFactors u;
    if (id1 == kNoUnitID && id2 == kNoUnitID) return u;
    // Two units form a ratio such as one quantity per another; each contributes its factor, and no
    // shift is taken over.
    if (id1 != kNoUnitID && id2 != kNoUnitID) {
        u.dFactor1 = LookUpTitle(utils, id1).dMultiply;
        u.dFactor2 = LookUpTitle(utils, id2).dMultiply;
        u.bRatio = true;
        u.bNoUnit = false;
        return u;
    }
    // Exactly one id is kNoUnitID here, so the larger of the two is the real one: 12 and -999 give
    // 12. An id of -1 also counts as no unit.
    const int id = id1 > id2 ? id1 : id2;
    if (id == -1) return u;
    const sTitleData title = LookUpTitle(utils, id);
    u.dFactor1 = title.dMultiply;
    u.dShift = title.dShift;
    u.bNoUnit = false;
    return u;
}

double AxisUserToInternal(const AxisUnitFactors& u, bool bLog, bool bDelta, double v) {
    if (u.bNoUnit) return v;
    if (u.bRatio) {
        const double r = u.dFactor1 / u.dFactor2;
        // On a log axis v is already a base-10 logarithm, so dividing by the ratio becomes a
        // subtraction. With factors 10 and 2, a linear 20 becomes 4.
        return bLog ? v - std::log10(r) : v / r;
    }
    if (bLog) return v - std::log10(u.dFactor1);
    // A difference of two values takes the factor only, because the shift cancels out between
    // them.
    if (bDelta) return v / u.dFactor1;
    // The shift applies after the division: factor 1.8 and shift 17.78 turn 212 into about 100.
    // AxisInternalToUser must undo the steps in reverse order, adding the shift before it
    // multiplies.
    return v / u.dFactor1 - u.dShift;
}

double AxisInternalToUser(const AxisUnitFactors& u, bool bLog, bool bDelta, double v) {
    if (u.bNoUnit) return v;
    if (u.bRatio) {
        const double r = u.dFactor1 / u.dFactor2;
        return bLog ? v + std::log10(r) : r * v;
    }
    if (bLog) return v + std::log10(u.dFactor1);
    if (bDelta) return u.dFactor1 * v;
    return u.dFactor1 * (v + u.dShift);
}

// ---------------------------------------------------------------- model decisions

bool GreensFunctionPath(int iModelType, int iBoundaryType, int iWellOrientation) {
    if (iModelType == 2001) return false;
    // The flag decides boundary type 0 alone; the other listed types count in every case.
    auto boundedBy = [&](bool withInfinite) {
        switch (iBoundaryType) {
            case 0: return withInfinite;
            case 1: case 2: case 6: case 8: case 9: case 10: return true;
            default: return false;
        }
    };
    // Orientation 1 accepts boundary type 0 for any model except 2001. In other orientations
    // models 2 and 5 accept it too, while model 1 does not.
    if (iWellOrientation == 1 && boundedBy(true)) return true;
    if (iModelType == 1 && boundedBy(false)) return true;
    if ((iModelType == 2 || iModelType == 5) && boundedBy(true)) return true;
    return false;
}

bool TamrelTimeAllowed(int iTimeAxis, std::span<const int> testTypes) {
    if (testTypes.empty()) return false;
    // A single test period is judged by the time axis, with axes 3 and 5 each tied to one test
    // type. With several periods the axis plays no part, and each type must lie within 1 to 4.
    if (testTypes.size() == 1) {
        switch (iTimeAxis) {
            case 1: case 2: case 6: return true;
            case 3: return testTypes[0] == 3;
            case 5: return testTypes[0] == 4;
            default: return false;
        }
    }
    for (int t : testTypes)
        if (t < 1 || t > 4) return false;
    return true;
}

}  // namespace korva::numeric

// ---------------------------------------------------------------- engine methods

namespace korva {

double CKorvaGlobalData::fWatGravToSal(double fGravity) {
    const double a = static_cast<double>(2.9293e-13f);
    const double b = static_cast<double>(6.8543e-07f);
    double c = static_cast<double>(0.999014f) - fGravity;
    if (fGravity < 0.999015) return 0.0;  // fresh water; the root would be a negative zero
    // Root of a quadratic in salinity, written with the square root in the denominator so that no
    // two nearly equal numbers are subtracted. From 0.999015 up, c is negative and the square root
    // stays real; a gravity of 1.07 gives about 99,300.
    return 2.0 * c / (-b - std::sqrt(b * b - 4.0 * a * c));
}

double CKorvaGlobalData::power(double x, double y) {
    // A negative exponent is applied to the reciprocal: power(2, -3) is 0.5 cubed, or 0.125.
    if (y < 0.0) return std::pow(1.0 / x, -y);
    return std::pow(x, y);
}

double CKorvaGlobalData::dCoordConvertUserToInternal(const AXIS& axis, double value) {
    // The factors are looked up anew on each call, so a changed unit id takes effect at once.
    // Without objKorUtils the default title record is used.
    const auto u = numeric::GetAxisUnitFactors(objKorUtils.get(), axis.iUnitID1, axis.iUnitID2);
    return numeric::AxisUserToInternal(u, (axis.iflags & kAxisLog) != 0, axis.bDeltaUnit, value);
}

double CKorvaGlobalData::dCoordConvertInternalToUser(const AXIS& axis, double value) {
    const auto u = numeric::GetAxisUnitFactors(objKorUtils.get(), axis.iUnitID1, axis.iUnitID2);
    return numeric::AxisInternalToUser(u, (axis.iflags & kAxisLog) != 0, axis.bDeltaUnit, value);
}

void CKorvaGlobalData::GetConvertInternalToUserData(const AXIS& axis, double& dFactor1, double& dFactor2,
                                                    double& dShift) {
    const auto u = numeric::GetAxisUnitFactors(objKorUtils.get(), axis.iUnitID1, axis.iUnitID2);
    dFactor1 = u.dFactor1;
    dFactor2 = u.dFactor2;
    dShift = u.dShift;
}

double CKorvaGlobalData::dEvaluateEiFunction(double x) { return numeric::LineSource(x); }
double CKorvaGlobalData::dEvaluateEiFunctionSmall(double u) { return numeric::E1Small(u); }
double CKorvaGlobalData::dEvaluateEiFunctionLarge(double u) { return numeric::E1Large(u); }

double CKorvaGlobalData::fCorrectToDatumGasOil(double g, double d, double gOil, double gGas, double c, double p) {
    // Gas lies above oil, so its gradient goes in as the upper one; the order differs from this
    // method's own parameters.
    return numeric::CorrectAcrossContact(g, d, gGas, gOil, c, p, true);
}

double CKorvaGlobalData::fCorrectToDatumOilWater(double g, double d, double gOil, double gWater, double c,
                                                 double p) {
    return numeric::CorrectAcrossContact(g, d, gOil, gWater, c, p, false);
}

double CKorvaGlobalData::fCorrectToDatumGasWater(double g, double d, double gGas, double gWater, double c,
                                                 double p) {
    return numeric::CorrectAcrossContact(g, d, gGas, gWater, c, p, true);
}

double CKorvaGlobalData::fCorrectToDatumAllLayers(double g, double d, double gOil, double gGas, double gWater,
                                                  double cGO, double cOW, double p) {
    return numeric::CorrectThreePhase(g, d, gOil, gGas, gWater, cGO, cOW, p);
}

namespace {
// These pick the column of the table, so viscosity and compressibility share the same
// interpolation code.
const auto kViscosity = [](const UCTVAL& v) { return v.fU; };
const auto kCompressibility = [](const UCTVAL& v) { return v.fCt; };
}  // namespace

double CKorvaGlobalData::fTransformU(double fPressure, const UCTTABLE& table) {
    return numeric::InterpolateByPressure(fPressure, table.lpUCtVals, table.iUCtValues, kViscosity);
}

double CKorvaGlobalData::fTransformCt(double fPressure, const UCTTABLE& table) {
    return numeric::InterpolateByPressure(fPressure, table.lpUCtVals, table.iUCtValues, kCompressibility);
}

double CKorvaGlobalData::fTransformU(double fPressure, const UCTTABLE& table, int iIndex) {
    // Only index -1 asks for the line through the first two table rows; any other index gives 0.
    if (iIndex != -1) return 0.0;
    return numeric::LineThroughFirstTwo(fPressure, table.lpUCtVals, table.iUCtValues, kViscosity);
}

double CKorvaGlobalData::fTransformCt(double fPressure, const UCTTABLE& table, int /*iIndex*/) {
    return numeric::LineThroughFirstTwo(fPressure, table.lpUCtVals, table.iUCtValues, kCompressibility);
}

double CKorvaGlobalData::fCorrectToDatum(double fPressure) {
    const auto& layers = Reservoir.lpLayers;
    // Without a valid current layer there is no datum to correct to, so the pressure is returned
    // unchanged.
    if (iCurrentLayer < 0 || static_cast<std::size_t>(iCurrentLayer) >= layers.size()) return fPressure;
    return numeric::CorrectToDatum(layers[static_cast<std::size_t>(iCurrentLayer)].CorrDatum, Reservoir.iFluidType,
                                   Reservoir.bWater, fPressure);
}

bool CKorvaGlobalData::bGreensFunctionSolution(int iLayer) {
    const auto& layers = Reservoir.lpLayers;
    if (iLayer < 0 || static_cast<std::size_t>(iLayer) >= layers.size()) return false;
    const LAYER& layer = layers[static_cast<std::size_t>(iLayer)];
    // Model and boundary belong to the layer, but the well orientation is taken from the reservoir
    // and so is the same for all layers.
    return numeric::GreensFunctionPath(layer.ResModel.iModelType, layer.BoundGeom.iBoundaryType,
                                       Reservoir.iWellOrientation);
}

namespace {

// The analysis table of the current well, or none.
TPRPtr AnalysisTable(const CKorvaGlobalData& e) {
    const auto& wells = e.Reservoir.lpWells;
    // Both the well index and the table index are checked, as either may be out of range; a valid
    // index can still lead to an empty pointer, so callers test the result.
    if (e.iCurrentWell < 0 || static_cast<std::size_t>(e.iCurrentWell) >= wells.size()) return nullptr;
    const WELL& well = wells[static_cast<std::size_t>(e.iCurrentWell)];
    if (well.iAnalysisTPR < 0 || static_cast<std::size_t>(well.iAnalysisTPR) >= well.lpTPR.size()) return nullptr;
    return well.lpTPR[static_cast<std::size_t>(well.iAnalysisTPR)];
}

const GRAPH* CurrentPlot(const CKorvaGlobalData& e) {
    if (!e.lpAnalysisPlots || e.iCurrentPlot < 0) return nullptr;
    const auto& graphs = e.lpAnalysisPlots->Graphs;
    if (static_cast<std::size_t>(e.iCurrentPlot) >= graphs.size()) return nullptr;
    // The pointer is borrowed from the plot list and must not be used after that list drops the
    // graph.
    return graphs[static_cast<std::size_t>(e.iCurrentPlot)].get();
}

// The test period of analysed entry k, or none.
const TEST_PERIOD* AnalysedPeriod(const CKorvaGlobalData& e, const TPR_DATA& a, int k) {
    // k has to be inside both the analysed count and the array itself. The entry found there is in
    // turn an index into the table's test periods, with its own check.
    if (k < 0 || k >= e.iNoAnalysisTP || static_cast<std::size_t>(k) >= e.iAnalysisTP.size()) return nullptr;
    const int tp = e.iAnalysisTP[static_cast<std::size_t>(k)];
    if (tp < 0 || static_cast<std::size_t>(tp) >= a.tpTestPeriod.size()) return nullptr;
    return &a.tpTestPeriod[static_cast<std::size_t>(tp)];
}

// Start and end rates of the first analysed test period and the plot's Fr.
bool SuperpositionInputs(const CKorvaGlobalData& e, double& qs, double& qe, double& fr) {
    // The table is held by this shared pointer for the whole function, because the test period and
    // the flow periods used below live inside it.
    const TPRPtr a = AnalysisTable(e);
    const GRAPH* plot = CurrentPlot(e);
    if (!a || !plot) return false;
    const TEST_PERIOD* tp = AnalysedPeriod(e, *a, 0);
    if (!tp) return false;
    const auto& fps = a->lpFlowPeriods;
    if (tp->iStartFlowPeriod < 0 || static_cast<std::size_t>(tp->iStartFlowPeriod) >= fps.size() ||
        tp->iEndFlowPeriod < 0 || static_cast<std::size_t>(tp->iEndFlowPeriod) >= fps.size())
        return false;
    // The outputs are written only after every check has passed, so a false return leaves them
    // untouched.
    qs = fps[static_cast<std::size_t>(tp->iStartFlowPeriod)].fRate;
    qe = fps[static_cast<std::size_t>(tp->iEndFlowPeriod)].fRate;
    fr = plot->fFr;
    return true;
}

}  // namespace

double CKorvaGlobalData::dConvertPIGSUPtoGSUP(double t) {
    double qs = 0, qe = 0, fr = 0;
    // Both conversions return t unchanged when the inputs cannot be found, so converting there and
    // back still agrees.
    if (!SuperpositionInputs(*this, qs, qe, fr)) return t;
    return numeric::ConvertPIGSUPtoGSUP(t, qs, qe, fr);
}

double CKorvaGlobalData::dConvertGSUPtoPIGSUP(double t) {
    double qs = 0, qe = 0, fr = 0;
    if (!SuperpositionInputs(*this, qs, qe, fr)) return t;
    return numeric::ConvertGSUPtoPIGSUP(t, qs, qe, fr);
}

bool CKorvaGlobalData::bIsTamrelTimeAllowed() {
    const GRAPH* plot = CurrentPlot(*this);
    const TPRPtr a = AnalysisTable(*this);
    if (!plot || !a) return false;
    std::vector<int> types;
    for (int k = 0; k < iNoAnalysisTP && static_cast<std::size_t>(k) < iAnalysisTP.size(); ++k) {
        const TEST_PERIOD* tp = AnalysedPeriod(*this, *a, k);
        // One analysed period that cannot be resolved refuses the whole question, rather than
        // judging by the remaining ones. With no analysed periods the list stays empty, and
        // TamrelTimeAllowed answers false.
        if (!tp) return false;
        types.push_back(tp->iTestType);
    }
    return numeric::TamrelTimeAllowed(plot->iTimeAxis, types);
}

}  // namespace korva
