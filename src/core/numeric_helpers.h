// Small numerical building blocks of the engine's helpers: calendar arithmetic, the UCt table
// interpolation, datum correction through gas, oil and water columns, the exponential integral and
// the superposition-time conversions. Stateless; safe on any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

namespace korva {
class IKorUtils;
}

namespace korva::numeric {

// ---- calendar (Gregorian, the calendar of the OLE automation dates)
bool IsLeapYear(int year);
// Days of a month; 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year);
// True for a real calendar date (month 1 to 12, day 1 to the month's length).
bool IsValidDate(int day, int month, int year);
// Serial day number (days since 1 January 1970 of the proleptic Gregorian calendar).
std::int64_t DayNumber(int day, int month, int year);

// Adds n days, carrying into months and years; a month 13 is January of the next year. A month
// outside 1 to 13 only gets the days added.
void StepDateForward(int& day, int& month, int& year, int n);
// Steps back n days one month at a time; nothing for a non-positive day, month or n, or a month
// above 12.
void StepDateBack(int& day, int& month, int& year, int n);

// Hours from (start date, start hour of day) to (date, hour of day); -1 for a date outside 1900 to
// 2100, either date not a real calendar date, more than 200 years apart, or a date before the start.
double DateDifferenceInHours(int day, int month, int year, double hours, int startDay, int startMonth,
                             int startYear, double startHours);

// ---- viscosity and compressibility tables
// Interpolation in a table of rows sorted by increasing fPressure; value(row) picks the column.
// n is the number of rows in use (bounded by the array). A table with one row answers its value,
// an empty one 0.0, NaN pressure 0.0; equal end pressures give the end value instead of a division
// by zero.
template <class Rows, class Value>
double InterpolateByPressure(double p, const Rows& rows, int n, Value value) {
    const auto size = static_cast<std::int64_t>(rows.size());
    const std::int64_t count = n < 0 ? 0 : (n < size ? n : size);
    if (std::isnan(p) || count == 0) return 0.0;
    if (count == 1) return value(rows[0]);
    auto line = [&](std::int64_t i, std::int64_t j) {
        const double p0 = rows[i].fPressure, p1 = rows[j].fPressure;
        const double y0 = value(rows[i]), y1 = value(rows[j]);
        if (p1 == p0) return p <= p0 ? y0 : y1;
        return y0 + (p - p0) / (p1 - p0) * (y1 - y0);
    };
    const double first = rows[0].fPressure;
    const double last = rows[count - 1].fPressure;
    if (p < first) return line(0, 1);
    if (p == first) return value(rows[0]);
    if (p > last) return line(count - 2, count - 1);
    if (p == last) return value(rows[count - 1]);
    for (std::int64_t i = 1; i < count; ++i) {
        if (p == rows[i].fPressure) return value(rows[i]);
        if (rows[i].fPressure > p) return line(i - 1, i);
    }
    return value(rows[count - 1]);
}

// The straight line through rows 0 and 1 evaluated at p (same guards as above).
template <class Rows, class Value>
double LineThroughFirstTwo(double p, const Rows& rows, int n, Value value) {
    const auto size = static_cast<std::int64_t>(rows.size());
    const std::int64_t count = n < 0 ? 0 : (n < size ? n : size);
    if (std::isnan(p) || count == 0) return 0.0;
    if (count == 1) return value(rows[0]);
    const double p0 = rows[0].fPressure, p1 = rows[1].fPressure;
    const double y0 = value(rows[0]), y1 = value(rows[1]);
    if (p1 == p0) return y0;
    return y0 + (p - p0) / (p1 - p0) * (y1 - y0);
}

// ---- datum correction (depths increase downwards; gradients are pressure per unit depth)
// Upper phase over lower phase across one contact c. upperFirst: the "both above" test comes first
// (gas over oil, gas over water); oil over water tests "both below" first. A missing contact leaves
// the pressure unchanged.
double CorrectAcrossContact(double gauge, double datum, double gradUpper, double gradLower, double c,
                            double p, bool upperFirst);
// Gas over oil over water. Missing or inverted contacts leave the pressure unchanged.
double CorrectThreePhase(double gauge, double datum, double gOil, double gGas, double gWater, double cGO,
                         double cOW, double p);

// Dispatch on the column's main fluid and the phases present, for any record with the fields of
// the layer's datum-correction record.
template <class CorrDatum>
double CorrectToDatum(const CorrDatum& cd, int iFluidType, bool bWater, double p) {
    const double g = cd.fGaugeDepth, d = cd.fDatumDepth;
    if (iFluidType == 0 && !bWater) {  // oil
        if (!cd.bGasLayer && !cd.bWaterLayer) return p + (d - g) * cd.fOilGradient;
        if (cd.bGasLayer && !cd.bWaterLayer)
            return CorrectAcrossContact(g, d, cd.fGasGradient, cd.fOilGradient, cd.fGasOilContact, p, true);
        if (!cd.bGasLayer && cd.bWaterLayer)
            return CorrectAcrossContact(g, d, cd.fOilGradient, cd.fWaterGradient, cd.fOilWaterContact, p, false);
    } else if (iFluidType == 0) {  // water
        if (!cd.bGasLayer && !cd.bOilLayer) return p + (d - g) * cd.fWaterGradient;
        if (cd.bGasLayer && !cd.bOilLayer)
            return CorrectAcrossContact(g, d, cd.fGasGradient, cd.fWaterGradient, cd.fGasWaterContact, p, true);
        if (!cd.bGasLayer && cd.bOilLayer)
            return CorrectAcrossContact(g, d, cd.fOilGradient, cd.fWaterGradient, cd.fOilWaterContact, p, false);
    } else {  // gas
        if (!cd.bWaterLayer && !cd.bOilLayer) return p + (d - g) * cd.fGasGradient;
        if (cd.bOilLayer && !cd.bWaterLayer)
            return CorrectAcrossContact(g, d, cd.fGasGradient, cd.fOilGradient, cd.fGasOilContact, p, true);
        if (!cd.bOilLayer && cd.bWaterLayer)
            return CorrectAcrossContact(g, d, cd.fGasGradient, cd.fWaterGradient, cd.fGasWaterContact, p, true);
    }
    return CorrectThreePhase(g, d, cd.fOilGradient, cd.fGasGradient, cd.fWaterGradient, cd.fGasOilContact,
                             cd.fOilWaterContact, p);
}

// ---- exponential integral E1
double E1Small(double u);  // polynomial, 0 < u < 1
double E1Large(double u);  // rational form, u >= 1
// Line-source dimensionless pressure 0.5 E1(1 / (4 x)); 0 for a negative argument or x = 0.
double LineSource(double x);

// ---- superposition time, rates qs (first flow period) and qe (last flow period)
// Both answer t unchanged when the rates make the conversion undefined (equal rates, or qe 0).
double ConvertPIGSUPtoGSUP(double t, double qs, double qe, double fr);
double ConvertGSUPtoPIGSUP(double t, double qs, double qe, double fr);

// ---- axis units: user value = factor x (internal value + shift)
struct AxisUnitFactors {
    double dFactor1 = 1.0;  // dMultiply of the single unit, or of unit 1 of a ratio axis
    double dFactor2 = 1.0;  // dMultiply of unit 2 of a ratio axis
    double dShift = 0.0;
    bool bNoUnit = true;
    bool bRatio = false;
};
// Unit IDs -999 mean none; two valid IDs make a ratio axis; otherwise the larger ID is the unit and
// -1 means none. A title the units database does not know converts as factor 1, shift 0.
AxisUnitFactors GetAxisUnitFactors(IKorUtils* utils, int iUnitID1, int iUnitID2);
double AxisUserToInternal(const AxisUnitFactors& u, bool bLog, bool bDelta, double v);
double AxisInternalToUser(const AxisUnitFactors& u, bool bLog, bool bDelta, double v);

// ---- model decisions
bool GreensFunctionPath(int iModelType, int iBoundaryType, int iWellOrientation);
bool TamrelTimeAllowed(int iTimeAxis, std::span<const int> testTypes);

}  // namespace korva::numeric
