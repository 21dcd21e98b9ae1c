// Flow periods, test periods and the working table of an analysed test period.
//
// Conventions of the analysis table (the current well's slot iAnalysisTPR):
// - column 0 is the time in hours, rising; iPressureColumn the measured pressure; iRateColumn the
//   rate (0: none), by the row convention of rates in data/tpr_records.h;
// - production is positive, injection negative; bBuildUp marks a shut-in (rate 0);
// - each flow period is one test period (iStartFlowPeriod = iEndFlowPeriod = k), unless the host
//   has widened period k over later flow periods (iEndFlowPeriod > k), which it keeps. Without a rate
//   column the table is one flow period at a temporary constant rate of 1, starting at its first
//   pressure (bgTemporaryRate).
// - flow periods the engine built (those in lpBuiltFlowPeriods) are built again from the rates at
//   every validation. Periods a host set are kept while every row that takes part and carries a
//   rate lies in a period of that rate (a row exactly at a period's start may also carry the rate
//   before it, 0 before the first period), and refused when their start times do not rise or one
//   lies after the data; a period's pressure always comes from the rows.
//
// Classification of a test period k, by its rate q and the rate q' of the flow period before it:
//   test class 1 (slug, set by the user)   -> 5 slug or impulse test
//   q > 0                                  -> 0 drawdown (also a rate step after another rate)
//   q < 0                                  -> 2 injection
//   q = 0 after an injection (q' < 0)      -> 3 fall-off
//   q = 0 otherwise                        -> 1 build-up
// A DST flow period (4) cannot be told from the rates; a type 4 set by the user is kept while the
// period still flows. The other fields of a test period (class, extrapolated and cushion
// pressures, slug method) are kept when the periods are classified again.
//
// The test-period table lpTestTPR of test period k (flow periods s..e): columns 0 time, 1 pressure
// (as measured), 2 rate, 3 source row of the analysis table, then the analysis table's other
// columns. Row j < s (the history) is the start of flow period j; the pivot row lPivotPoint = s is
// the start of the test period (time fTime of flow period s, pressure of the last analysis row at
// or before it: without one the period cannot be analysed); the rows after it are the period's
// analysis rows. In this table the rate of a row is the rate that flowed over the interval ending
// at it, so the pivot row carries the rate of flow period s - 1. Its flow periods are those of
// the analysis table, on the clock of its column 0 (pseudo time when applied): the rate history
// as it is, with the changes inside a widened period at their own times.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/numeric_helpers.h"
#include "data/paging_file.h"
#include "support/missing_value.h"

namespace korva {

namespace {

constexpr int kTestTypeDrawdown = 0;
constexpr int kTestTypeBuildUp = 1;
constexpr int kTestTypeInjection = 2;
constexpr int kTestTypeFallOff = 3;
constexpr int kTestTypeDST = 4;
constexpr int kTestTypeSlug = 5;
constexpr int kTestClassSlug = 1;

bool bValidColumn(const TPR_DATA& t, int c) { return c >= 1 && c < t.iNoOfDataColumns; }

// Columns of the analysis table that its flow periods and test-period tables come from: views of
// an in-memory table's own buffers, or copies read from a paged one.
struct AnalysisColumns {
    std::span<const double> time, pressure, rate;  // rate empty without a rate column
    std::span<const std::uint8_t> flags;
    bool bRate = false;
    std::vector<double> read[3];
    std::vector<std::uint8_t> readFlags;
};

bool bReadColumn(CKorvaGlobalData& e, TPR_DATA& t, int c, std::vector<double>& out) {
    out.assign(static_cast<std::size_t>(t.lNoOfDataRows), 0.0);
    return out.empty() || e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, c, out);
}

bool bReadAnalysisColumns(CKorvaGlobalData& e, TPR_DATA& t, AnalysisColumns& a) {
    a.bRate = bValidColumn(t, t.iRateColumn);
    const int cols[3] = {0, t.iPressureColumn, a.bRate ? t.iRateColumn : -1};
    std::span<const double>* views[3] = {&a.time, &a.pressure, &a.rate};
    const std::size_t rows = static_cast<std::size_t>(t.lNoOfDataRows);
    const bool bViews = t.bInMemory() && t.lpFlagBuffer.size() == rows;
    for (int k = 0; k < 3; ++k) {
        const int c = cols[k];
        if (c < 0) {
            *views[k] = {};
            continue;
        }
        if (c >= t.iNoOfDataColumns || c >= static_cast<int>(t.lpColData.size()) || !t.lpColData[static_cast<std::size_t>(c)])
            return false;
        const std::vector<double>& buffer = t.lpColData[static_cast<std::size_t>(c)]->lpDataBuffer;
        if (bViews && buffer.size() == rows) {
            *views[k] = buffer;
            continue;
        }
        if (!bReadColumn(e, t, c, a.read[k])) return false;
        *views[k] = a.read[k];
    }
    if (bViews) {
        a.flags = t.lpFlagBuffer;
        return true;
    }
    a.readFlags.assign(rows, 0);
    if (!a.readFlags.empty() && !e.bGetRowFlags(t, 0, t.lNoOfDataRows - 1, a.readFlags)) return false;
    a.flags = a.readFlags;
    return true;
}

// A row that takes part: not excluded and with a time.
bool bTakesPart(const AnalysisColumns& a, std::size_t r) {
    return (a.flags[r] & kRowExcluded) == 0 && !IsMissing(a.time[r]);
}
// An analysis row: one that takes part and has a pressure.
bool bUsable(const AnalysisColumns& a, std::size_t r) { return bTakesPart(a, r) && !IsMissing(a.pressure[r]); }

// The pivot of a test period starting at `start`: the last analysis row at or before it; -1 when
// there is none (the period's pressure change has no reference).
std::ptrdiff_t PivotRow(const AnalysisColumns& a, double start) {
    std::ptrdiff_t pivot = -1;
    for (std::size_t r = 0; r < a.time.size(); ++r) {
        if (!bUsable(a, r)) continue;
        if (a.time[r] > start) break;
        pivot = static_cast<std::ptrdiff_t>(r);
    }
    return pivot;
}

// Flow periods by the row convention of rates (data/tpr_records.h).
struct BuiltFlowPeriods {
    std::vector<FLOW_PERIOD> periods;
    bool bTooMany = false;
    bool bRateGap = false;  // gauge rows with a rate and, inside a period, gauge rows without one
};

BuiltFlowPeriods BuildFlowPeriods(const AnalysisColumns& a) {
    BuiltFlowPeriods out;
    std::vector<FLOW_PERIOD>& periods = out.periods;
    double lastPressure = kMissingValue;
    bool bGaugeRowWithRate = false, bGaugeRowWithoutRate = false;
    for (std::size_t r = 0; r < a.time.size(); ++r) {
        if (!bTakesPart(a, r)) continue;
        const bool bPressure = !IsMissing(a.pressure[r]);
        if (bPressure) lastPressure = a.pressure[r];
        double q = 1.0;  // the temporary constant rate of a table without a rate column
        if (a.bRate) {
            q = a.rate[r];
            if (IsMissing(q)) {
                // the rate in force goes on
                if (bPressure && !periods.empty()) {
                    bGaugeRowWithoutRate = true;
                    ++periods.back().iNoOfSteps;
                }
                continue;
            }
            bGaugeRowWithRate = bGaugeRowWithRate || bPressure;
        } else if (!bPressure) {
            continue;  // without rates a row carries nothing but its pressure
        }
        if (periods.empty() || q != periods.back().fRate) {
            if (static_cast<int>(periods.size()) >= kMaxTestPeriods) {
                out.bTooMany = true;
                return out;
            }
            periods.push_back(FLOW_PERIOD{q == 0.0, lastPressure, q, a.time[r], 0, 0, {}, false});
        }
        if (bPressure) ++periods.back().iNoOfSteps;
    }
    out.bRateGap = bGaugeRowWithRate && bGaugeRowWithoutRate;
    return out;
}

// The rule every set of flow periods must keep, built or stored: 1 to 10,000 periods whose start
// times exist, rise and lie within the data (none after `lastTime`, the last row that takes part).
bool bFlowPeriodsValid(const std::vector<FLOW_PERIOD>& fps, int n,
                       double lastTime = std::numeric_limits<double>::infinity()) {
    if (n <= 0 || n > kMaxTestPeriods || n > static_cast<int>(fps.size())) return false;
    for (int k = 0; k < n; ++k) {
        const double t = fps[static_cast<std::size_t>(k)].fTime;
        if (IsMissing(t) || !std::isfinite(t) || t > lastTime) return false;
        if (k > 0 && !(t > fps[static_cast<std::size_t>(k) - 1].fTime)) return false;
    }
    return true;
}

// Whether the first n periods of `a` have the start times and rates, bit for bit, of `b`.
bool bSameSteps(const std::vector<FLOW_PERIOD>& a, int n, const std::vector<FLOW_PERIOD>& b) {
    if (n < 0 || static_cast<std::size_t>(n) != b.size() || a.size() < b.size()) return false;
    for (std::size_t k = 0; k < b.size(); ++k)
        if (std::bit_cast<std::uint64_t>(a[k].fTime) != std::bit_cast<std::uint64_t>(b[k].fTime) ||
            std::bit_cast<std::uint64_t>(a[k].fRate) != std::bit_cast<std::uint64_t>(b[k].fRate))
            return false;
    return true;
}

// The pressure of each period from the rows: the last pressure at or before its start, missing
// when there is none.
void TakePeriodPressures(const AnalysisColumns& a, std::vector<FLOW_PERIOD>& fps, int n) {
    std::size_t r = 0;
    double last = kMissingValue;
    for (int k = 0; k < n; ++k) {
        FLOW_PERIOD& fp = fps[static_cast<std::size_t>(k)];
        for (; r < a.time.size(); ++r) {
            if (!bUsable(a, r)) continue;
            if (a.time[r] > fp.fTime) break;
            last = a.pressure[r];
        }
        fp.fPressure = last;
    }
}

// Whether a table's own flow periods still agree with its rate column: every row that takes part
// and carries a rate lies in a period of that rate. A row exactly at a period's start may also
// carry the rate before it (0 before the first period): the rate over the interval ending at the
// row, as a host that places its rate changes at or between rows writes it. Without a rate column
// there is nothing to compare.
bool bFlowPeriodsAgreeWithRates(const AnalysisColumns& a, const std::vector<FLOW_PERIOD>& fps, int n) {
    if (!a.bRate) return true;
    int k = -1;  // the last period starting at or before the row's time
    for (std::size_t r = 0; r < a.time.size(); ++r) {
        if (!bTakesPart(a, r) || IsMissing(a.rate[r])) continue;
        const double t = a.time[r], q = a.rate[r];
        while (k + 1 < n && fps[static_cast<std::size_t>(k) + 1].fTime <= t) ++k;
        if (k < 0) return false;  // a rate before the first period
        const FLOW_PERIOD& in = fps[static_cast<std::size_t>(k)];
        if (q == in.fRate) continue;
        const double before = k > 0 ? fps[static_cast<std::size_t>(k) - 1].fRate : 0.0;
        if (in.fTime == t && q == before) continue;
        return false;
    }
    return true;
}

// The periods built from the rates become the table's, remembered as the engine's own (the copy
// is made first: a failure leaves the table as it was).
void CommitFlowPeriods(TPR_DATA& tpr, std::vector<FLOW_PERIOD>&& periods, bool bRate) {
    std::vector<FLOW_PERIOD> built = periods;
    tpr.lpFlowPeriods = std::move(periods);
    tpr.lpBuiltFlowPeriods = std::move(built);
    tpr.iNoOfFlowPeriods = static_cast<int>(tpr.lpFlowPeriods.size());
    tpr.bgTemporaryRate = !bRate;
}

}  // namespace

TPRPtr CKorvaGlobalData::GetAnalysisTPR() {
    if (iCurrentWell < 0 || iCurrentWell >= static_cast<int>(Reservoir.lpWells.size())) return nullptr;
    const WELL& w = Reservoir.lpWells[static_cast<std::size_t>(iCurrentWell)];
    if (w.iAnalysisTPR < 0 || w.iAnalysisTPR >= static_cast<int>(w.lpTPR.size())) return nullptr;
    return w.lpTPR[static_cast<std::size_t>(w.iAnalysisTPR)];
}

bool CKorvaGlobalData::bBuildFlowPeriods(TPR_DATA& tpr) {
    if (!bValidColumn(tpr, tpr.iPressureColumn)) return false;
    AnalysisColumns a;
    if (!bReadAnalysisColumns(*this, tpr, a)) return false;
    BuiltFlowPeriods built = BuildFlowPeriods(a);
    if (built.bTooMany || !bFlowPeriodsValid(built.periods, static_cast<int>(built.periods.size()))) return false;
    CommitFlowPeriods(tpr, std::move(built.periods), a.bRate);
    return true;
}

void CKorvaGlobalData::ClassifyTestPeriods(TPR_DATA& tpr) {
    const int n = std::min<int>(tpr.iNoOfFlowPeriods, static_cast<int>(tpr.lpFlowPeriods.size()));
    const int count = std::min(n, kMaxTestPeriods);
    for (int k = 0; k < count; ++k) {
        FLOW_PERIOD& fp = tpr.lpFlowPeriods[static_cast<std::size_t>(k)];
        TEST_PERIOD& tp = tpr.tpTestPeriod[static_cast<std::size_t>(k)];
        fp.bBuildUp = fp.fRate == 0.0;
        const double before = k > 0 ? tpr.lpFlowPeriods[static_cast<std::size_t>(k) - 1].fRate : 0.0;
        // A period that spans later flow periods (set so by the host: a drawdown at varying rates
        // analysed as one) keeps its span.
        const bool sameSpan = tp.iStartFlowPeriod == k && tp.iEndFlowPeriod >= k && tp.iEndFlowPeriod < n;
        if (!sameSpan) {
            tp = TEST_PERIOD{};  // a new period: nothing of an old one carries over
            tp.iStartFlowPeriod = tp.iEndFlowPeriod = k;
        }
        int type;
        if (tp.iTestClass == kTestClassSlug) type = kTestTypeSlug;
        else if (fp.fRate > 0.0) type = (sameSpan && tp.iTestType == kTestTypeDST) ? kTestTypeDST : kTestTypeDrawdown;
        else if (fp.fRate < 0.0) type = kTestTypeInjection;
        else type = before < 0.0 ? kTestTypeFallOff : kTestTypeBuildUp;
        tp.iTestType = type;
    }
    for (int k = count; k < tpr.iNoOfTestPeriods && k < kMaxTestPeriods; ++k) tpr.tpTestPeriod[static_cast<std::size_t>(k)] = TEST_PERIOD{};
    tpr.iNoOfTestPeriods = count;
}

bool CKorvaGlobalData::bValidateTPRforAnalysis(bool bAuto) {
    auto fail = [&](const char* key, std::vector<std::string> args = {}) {
        if (objKorUtils) {
            if (args.empty()) objKorUtils->bHandleError(kMsgError, key);
            else objKorUtils->bHandleErrorArgs(kMsgError, key, args);
        }
        return false;
    };
    try {
        TPRPtr a = GetAnalysisTPR();
        if (!a) return fail("ST_ANALYSISTPR_ERROR0");
        TPR_DATA& t = *a;
        if (t.lNoOfDataRows < 1) return fail("ST_ANALYSISTPR_NOROWS");
        if (!t.bInMemory()) return fail("ST_ANALYSISTPR_ERROR1");  // raw data: compress it first
        if (!bValidColumn(t, t.iPressureColumn)) return fail("ST_ANALYSISTPR_ERROR4");
        if (t.iRateColumn != 0 && (!bValidColumn(t, t.iRateColumn) || t.iRateColumn == t.iPressureColumn))
            return fail("ST_ANALYSISTPR_ERROR5");

        AnalysisColumns c;
        if (!bReadAnalysisColumns(*this, t, c)) return fail("ST_ANALYSISTPR_ERROR0");
        // time rising over the rows that take part; the message names the first row out of order
        double last = -std::numeric_limits<double>::infinity();
        std::size_t used = 0, withPressure = 0, withRate = 0;
        for (std::size_t r = 0; r < c.time.size(); ++r) {
            if (!bTakesPart(c, r)) continue;
            if (!(c.time[r] > last)) return fail("ST_ANALYSISTPR_TIMEORDER", {std::to_string(r + 1)});
            last = c.time[r];
            ++used;
            if (!IsMissing(c.pressure[r])) ++withPressure;
            if (c.bRate && !IsMissing(c.rate[r])) ++withRate;
        }
        if (used == 0) return fail("ST_ANALYSISTPR_ERROR2");
        if (withPressure == 0) return fail("ST_ANALYSISTPR_NOPRESSURE");

        // Flow periods: those the engine built (or a temporary constant rate without a rate
        // column) are built again from the rates, so that they follow every edit as a table that
        // never had periods gets them. Periods a host set are checked by the same rule and kept
        // while they agree with the rates, each with its pressure taken from the rows again.
        int nfp = std::min<int>(t.iNoOfFlowPeriods, static_cast<int>(t.lpFlowPeriods.size()));
        const bool bOwn = nfp > 0 && bSameSteps(t.lpFlowPeriods, nfp, t.lpBuiltFlowPeriods);
        bool bBuild = nfp <= 0 || t.bgTemporaryRate || bOwn;
        if (!bBuild) {
            if (!bFlowPeriodsValid(t.lpFlowPeriods, nfp, last)) return fail("ST_ANALYSISTPR_ERROR3");
            bBuild = !bFlowPeriodsAgreeWithRates(c, t.lpFlowPeriods, nfp);  // rates edited since
        }
        if (bBuild) {
            if (c.bRate && withRate == 0) return fail("ST_ANALYSISTPR_NORATES");
            BuiltFlowPeriods built = BuildFlowPeriods(c);
            if (built.bTooMany || !bFlowPeriodsValid(built.periods, static_cast<int>(built.periods.size())))
                return fail("ST_ANALYSISTPR_ERROR3");
            // shown when the periods change, so once for a table that is not edited
            const bool bNew = !(bOwn && bSameSteps(t.lpFlowPeriods, nfp, built.periods));
            CommitFlowPeriods(t, std::move(built.periods), c.bRate);
            if (built.bRateGap && bNew && objKorUtils) objKorUtils->bHandleError(kMsgNotice, "ST_ANALYSISTPR_RATEGAP");
        } else {
            t.iNoOfFlowPeriods = nfp;
            TakePeriodPressures(c, t.lpFlowPeriods, nfp);
        }

        ClassifyTestPeriods(t);
        if (t.iNoOfTestPeriods <= 0) return fail("ST_ANALYSISTPR_ERROR6");

        // the analysed test periods must name periods of this table; a table without rates has
        // only its temporary drawdown
        bool valid = iNoAnalysisTP >= 0 && iNoAnalysisTP <= static_cast<int>(iAnalysisTP.size());
        for (int i = 0; i < iNoAnalysisTP && valid; ++i)
            valid = iAnalysisTP[static_cast<std::size_t>(i)] >= 0 && iAnalysisTP[static_cast<std::size_t>(i)] < t.iNoOfTestPeriods;
        if (!valid) return fail(t.bgTemporaryRate ? "ST_ANALYSISTPR_NORATECOLUMN" : "ST_ANALYSISTPR_ERROR6");
        if (iNoAnalysisTP == 0 && bAuto) {
            iAnalysisTP.fill(0);
            iAnalysisTP[0] = t.iNoOfTestPeriods - 1;  // the last test period
            iNoAnalysisTP = 1;
        }
        // each analysed test period needs a reference pressure at or before its start
        for (int i = 0; i < iNoAnalysisTP; ++i) {
            const int tp = iAnalysisTP[static_cast<std::size_t>(i)];
            const int s = t.tpTestPeriod[static_cast<std::size_t>(tp)].iStartFlowPeriod;
            if (s < 0 || s >= t.iNoOfFlowPeriods) return fail("ST_ANALYSISTPR_ERROR6");
            if (PivotRow(c, t.lpFlowPeriods[static_cast<std::size_t>(s)].fTime) < 0)
                return fail("ST_ANALYSISTPR_NOREFPRESSURE", {std::to_string(tp + 1)});
        }
        return true;
    } catch (const std::exception& x) {
        ReportCommandFailure(*this, x);
        return false;
    }
}

bool CKorvaGlobalData::bCheckTestPeriods() { return bValidateTPRforAnalysis(true) && iNoAnalysisTP > 0; }

namespace {

// The columns of the analysis table a test-period table carries after its first four.
std::vector<int> CarriedColumns(const TPR_DATA& a) {
    std::vector<int> extra;
    for (int k = 1; k < a.iNoOfDataColumns; ++k)
        if (k != a.iPressureColumn && k != a.iRateColumn) extra.push_back(k);
    if (4 + static_cast<int>(extra.size()) > kMaxTPRColumns) extra.resize(kMaxTPRColumns - 4);
    return extra;
}

// Names, types and records of a test-period table of `a` (everything but its rows).
void SetTestPeriodFields(TPR_DATA& out, const TPR_DATA& a, int iTestPeriod, int s) {
    const std::vector<int> extra = CarriedColumns(a);
    out.lpColData[0]->szDataName = a.lpColData[0]->szDataName;
    out.lpColData[0]->iDataType = a.lpColData[0]->iDataType;
    out.lpColData[1]->szDataName = a.lpColData[static_cast<std::size_t>(a.iPressureColumn)]->szDataName;
    out.lpColData[1]->iDataType = a.lpColData[static_cast<std::size_t>(a.iPressureColumn)]->iDataType;
    if (bValidColumn(a, a.iRateColumn)) {
        out.lpColData[2]->szDataName = a.lpColData[static_cast<std::size_t>(a.iRateColumn)]->szDataName;
        out.lpColData[2]->iDataType = a.lpColData[static_cast<std::size_t>(a.iRateColumn)]->iDataType;
    } else {
        out.lpColData[2]->szDataName = "Rate";
        out.lpColData[2]->iDataType = 0;
    }
    out.lpColData[3]->szDataName = "Source Row";
    for (std::size_t k = 0; k < extra.size(); ++k) {
        out.lpColData[4 + k]->szDataName = a.lpColData[static_cast<std::size_t>(extra[k])]->szDataName;
        out.lpColData[4 + k]->iDataType = a.lpColData[static_cast<std::size_t>(extra[k])]->iDataType;
    }
    out.lPivotPoint = s;
    out.iTestPeriod = iTestPeriod;
    out.iPressureColumn = 1;
    out.iRateColumn = 2;
    out.lpFlowPeriods = a.lpFlowPeriods;
    out.iNoOfFlowPeriods = a.iNoOfFlowPeriods;
    out.tpTestPeriod = a.tpTestPeriod;
    out.iNoOfTestPeriods = a.iNoOfTestPeriods;
    out.bgTemporaryRate = a.bgTemporaryRate;
    out.dStartDate = a.dStartDate;
    out.fTimeShift = a.fTimeShift;
    out.szTPRDescription = a.szTPRDescription;
}

// Everything of the analysis table that the rows of a test-period table depend on: its stamp
// (rows and flags written through the store), where its rows are held, its shape, the times,
// pressures and rates of its flow periods (bit for bit) and the period's span.
std::vector<std::uint64_t> TestPeriodKey(const TPR_DATA& a, int iTestPeriod, int iFlag) {
    std::vector<std::uint64_t> k;
    auto add = [&k](auto v) { k.push_back(static_cast<std::uint64_t>(v)); };
    auto addPointer = [&k](const void* p) { k.push_back(reinterpret_cast<std::uintptr_t>(p)); };
    auto addReal = [&k](double v) { k.push_back(std::bit_cast<std::uint64_t>(v)); };
    const TEST_PERIOD& tp = a.tpTestPeriod[static_cast<std::size_t>(iTestPeriod)];
    addPointer(&a);
    add(a.lGeneration);
    for (int v : {iTestPeriod, iFlag, tp.iStartFlowPeriod, tp.iEndFlowPeriod, a.iNoOfDataColumns, a.iPressureColumn,
                  a.iRateColumn, a.iFlags, a.iNoOfFlowPeriods, a.iNoOfTestPeriods})
        add(v);
    add(a.lNoOfDataRows);
    for (const auto& c : a.lpColData) {
        addPointer(c.get());
        addPointer(c ? c->lpDataBuffer.data() : nullptr);
        add(c ? c->lpDataBuffer.size() : 0);
    }
    addPointer(a.lpFlagBuffer.data());
    add(a.lpFlagBuffer.size());
    addPointer(a.iDataFile.get());
    addPointer(a.iFlagFile.get());
    add(a.lpFlowPeriods.size());
    for (const FLOW_PERIOD& fp : a.lpFlowPeriods) {
        addReal(fp.fTime);
        addReal(fp.fPressure);
        addReal(fp.fRate);
    }
    return k;
}

}  // namespace

bool CKorvaGlobalData::bPseudoTimeApplies() const {
    return iPseudoTime != 0 && Reservoir.iFluidType != 0 && !Reservoir.lpLayers.empty() &&
           Reservoir.lpLayers[0].UCtTable.iUCtValues >= 2;
}

bool CKorvaGlobalData::bCreateTestPeriodTPR(int iTestPeriod, int iFlag) {
    try {
        TPRPtr ap = GetAnalysisTPR();
        if (!ap) return false;
        TPR_DATA& a = *ap;
        const int nfp = std::min<int>(a.iNoOfFlowPeriods, static_cast<int>(a.lpFlowPeriods.size()));
        if (iTestPeriod < 0 || iTestPeriod >= std::min(a.iNoOfTestPeriods, kMaxTestPeriods)) return false;
        const TEST_PERIOD& tp = a.tpTestPeriod[static_cast<std::size_t>(iTestPeriod)];
        const int s = tp.iStartFlowPeriod, e = tp.iEndFlowPeriod;
        if (s < 0 || s > e || e >= nfp || !bValidColumn(a, a.iPressureColumn)) return false;

        // The table built last for this period while nothing it came from has changed (gas pseudo
        // time reads the layers too: built anew).
        const bool bMemo = !(iFlag == 1 && bPseudoTimeApplies());
        std::vector<std::uint64_t> key;
        if (bMemo) {
            key = TestPeriodKey(a, iTestPeriod, iFlag);
            for (const TestPeriodTableMemo& m : lpTestPeriodMemos) {
                if (m.iTestPeriod != iTestPeriod || m.key != key) continue;
                TPR_DATA& t = *m.table;
                // held as a working table of its rows is held now (the host may change the limit)
                const bool bInMemory = t.lNoOfDataRows <= kMaxInMemoryWorkingRows && t.lNoOfDataRows <= lMaxInMemoryRows;
                if (t.lGeneration == m.lTableGeneration && t.lNoOfDataRows == m.lRows && t.iNoOfDataColumns == m.iColumns &&
                    static_cast<int>(t.lpColData.size()) == m.iColumns && t.bInMemory() == bInMemory) {
                    SetTestPeriodFields(t, a, iTestPeriod, s);
                    lpTestTPR = m.table;
                    return true;
                }
            }
        }

        AnalysisColumns c;
        if (!bReadAnalysisColumns(*this, a, c)) return false;
        // the columns carried along
        const std::vector<int> extra = CarriedColumns(a);

        const auto& fps = a.lpFlowPeriods;
        const double start = fps[static_cast<std::size_t>(s)].fTime;
        const double end = e + 1 < nfp ? fps[static_cast<std::size_t>(e) + 1].fTime : std::numeric_limits<double>::infinity();

        // the pivot: the last analysis row at or before the start; without one there is no
        // reference pressure
        const std::ptrdiff_t pivotRow = PivotRow(c, start);
        if (pivotRow < 0) return false;
        // The period's rows: the analysis rows after the pivot, later than the start and up to
        // the end, in order; counted first, then written.
        std::size_t next = 0;
        auto nextRow = [&]() -> std::size_t {
            for (; next < c.time.size(); ++next) {
                if (!bUsable(c, next)) continue;
                if (c.time[next] > end) break;
                if (c.time[next] > start) return next++;
            }
            next = c.time.size();
            return next;
        };
        next = static_cast<std::size_t>(pivotRow) + 1;
        std::int64_t periodRows = 0;
        while (nextRow() < c.time.size()) ++periodRows;

        const int cols = 4 + static_cast<int>(extra.size());
        const std::int64_t total = s + 1 + periodRows;
        TPRPtr out;
        if (!bCreateWorkingTPR(out, total, cols)) return false;

        // Row j < s is the start of flow period j, row s the pivot, then the period's rows, each
        // with the rate of the flow period it closes. Written a paging block of rows at a time,
        // every column of it, from buffers of that size.
        std::vector<std::vector<double>> carried(extra.size());
        for (std::size_t x = 0; x < extra.size(); ++x)
            if (!bReadColumn(*this, a, extra[x], carried[x])) return false;
        const auto block = static_cast<std::size_t>(std::min<std::int64_t>(kPagingBlockRows, total));
        std::vector<std::vector<double>> buffers(static_cast<std::size_t>(cols), std::vector<double>(block));
        next = static_cast<std::size_t>(pivotRow) + 1;
        int k = s;
        const auto n = static_cast<std::size_t>(total);
        for (std::size_t first = 0; first < n; first += block) {
            const std::size_t m = std::min(block, n - first);
            for (std::size_t i = 0; i < m; ++i) {
                const std::size_t j = first + i;
                std::ptrdiff_t r = -1;
                double time = 0.0, pressure = 0.0, rate = 0.0;
                if (j < static_cast<std::size_t>(s)) {
                    time = fps[j].fTime;
                    pressure = fps[j].fPressure;
                    rate = j > 0 ? fps[j - 1].fRate : 0.0;
                } else if (j == static_cast<std::size_t>(s)) {
                    r = pivotRow;
                    time = start;
                    pressure = c.pressure[static_cast<std::size_t>(r)];
                    rate = j > 0 ? fps[j - 1].fRate : 0.0;
                } else {
                    r = static_cast<std::ptrdiff_t>(nextRow());
                    time = c.time[static_cast<std::size_t>(r)];
                    pressure = c.pressure[static_cast<std::size_t>(r)];
                    while (k < e && fps[static_cast<std::size_t>(k) + 1].fTime < time) ++k;
                    rate = fps[static_cast<std::size_t>(k)].fRate;
                }
                buffers[0][i] = time;
                buffers[1][i] = pressure;
                buffers[2][i] = rate;
                buffers[3][i] = static_cast<double>(r);
                // the analysis table's other columns, 0 on the history rows
                for (std::size_t x = 0; x < extra.size(); ++x)
                    buffers[4 + x][i] = r >= 0 ? carried[x][static_cast<std::size_t>(r)] : 0.0;
            }
            const auto a0 = static_cast<std::int64_t>(first), a1 = static_cast<std::int64_t>(first + m) - 1;
            for (int col = 0; col < cols; ++col)
                if (!bPutRowData(*out, a0, a1, 1, std::span<const int>(&col, 1),
                                 std::span<const double>(buffers[static_cast<std::size_t>(col)]).first(m)))
                    return false;
        }

        SetTestPeriodFields(*out, a, iTestPeriod, s);
        if (iFlag == 1 && !ApplyPseudoTime(*out)) return false;
        lpTestTPR = out;
        if (bMemo) {
            // One table per analysed period: those of periods no longer analysed go.
            std::erase_if(lpTestPeriodMemos, [&](const TestPeriodTableMemo& m) {
                const auto analysed = iAnalysisTP.begin() + std::clamp(iNoAnalysisTP, 0, static_cast<int>(iAnalysisTP.size()));
                return m.iTestPeriod == iTestPeriod || std::find(iAnalysisTP.begin(), analysed, m.iTestPeriod) == analysed;
            });
            lpTestPeriodMemos.push_back({iTestPeriod, std::move(key), out, out->lGeneration, out->lNoOfDataRows, cols});
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Gas pseudo time: t_a = integral of (mu ct)(pi) / (mu ct)(p) dt, by trapezoids from the first
// row, with mu and ct from the UCt table of layer 0 and pi the current layer's pressure, for the
// rows and the start times of the table's flow periods. Only for gas with the pseudo-time option
// on and a filled table; otherwise the times stay as they are.
bool CKorvaGlobalData::ApplyPseudoTime(TPR_DATA& t) {
    if (!bPseudoTimeApplies() || t.lNoOfDataRows < 1) return true;
    const UCTTABLE& table = Reservoir.lpLayers[0].UCtTable;
    const LAYER* layer = iCurrentLayer >= 0 && iCurrentLayer < static_cast<int>(Reservoir.lpLayers.size())
                             ? &Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)]
                             : &Reservoir.lpLayers[0];
    auto muct = [&](double p) {
        double mu = numeric::InterpolateByPressure(p, table.lpUCtVals, table.iUCtValues, [](const UCTVAL& v) { return v.fU; });
        double ct = numeric::InterpolateByPressure(p, table.lpUCtVals, table.iUCtValues, [](const UCTVAL& v) { return v.fCt; });
        return mu * ct;
    };
    const double ref = muct(layer->RockProp.fLayerPressure);
    if (!(ref > 0.0)) return true;
    std::vector<double> time, pressure;
    if (!bReadColumn(*this, t, 0, time) || !bReadColumn(*this, t, 1, pressure)) return false;
    std::vector<double> ta(time.size());
    ta[0] = time[0];
    double wPrev = ref / muct(pressure[0]);
    for (std::size_t r = 1; r < time.size(); ++r) {
        double w = ref / muct(pressure[r]);
        if (!std::isfinite(w) || w <= 0.0) w = 1.0;
        if (!std::isfinite(wPrev) || wPrev <= 0.0) wPrev = 1.0;
        ta[r] = ta[r - 1] + 0.5 * (w + wPrev) * (time[r] - time[r - 1]);
        wPrev = w;
    }
    // The flow periods onto the same clock, so that the rate changes inside the period stay where
    // they are among the rows: between two rows by the pseudo time of those rows, after the last
    // at its rate.
    std::vector<FLOW_PERIOD> periods = t.lpFlowPeriods;
    const double wLast = std::isfinite(wPrev) && wPrev > 0.0 ? wPrev : 1.0;
    std::size_t r = 0;
    for (FLOW_PERIOD& fp : periods) {
        while (r < time.size() && time[r] < fp.fTime) ++r;
        if (r < time.size() && time[r] == fp.fTime) fp.fTime = ta[r];
        else if (r == 0) fp.fTime = ta[0] - (time[0] - fp.fTime);
        else if (r < time.size())
            fp.fTime = ta[r - 1] + (fp.fTime - time[r - 1]) * (ta[r] - ta[r - 1]) / (time[r] - time[r - 1]);
        else fp.fTime = ta.back() + (fp.fTime - time.back()) * wLast;
    }
    int c0 = 0;
    if (!bPutRowData(t, 0, static_cast<std::int64_t>(ta.size()) - 1, 1, std::span<const int>(&c0, 1), ta)) return false;
    t.lpFlowPeriods = std::move(periods);
    return true;
}

void CKorvaGlobalData::CalculateEffectiveHistory(double& tp, double& q0, TPR_DATA& tpr) {
    tp = 0.0;
    q0 = 1.0;
    const std::int64_t pivot = tpr.lPivotPoint;
    const int rateCol = bValidColumn(tpr, tpr.iRateColumn) ? tpr.iRateColumn : 2;
    if (pivot <= 0 || pivot >= tpr.lNoOfDataRows || !bValidColumn(tpr, rateCol)) return;
    std::vector<double> t(static_cast<std::size_t>(pivot) + 1), q(static_cast<std::size_t>(pivot) + 1);
    int c0 = 0, cq = rateCol;
    if (!bGetRowData(tpr, 0, pivot, 1, c0, t) || !bGetRowData(tpr, 0, pivot, 1, cq, q)) return;
    auto rate = [&](std::int64_t r) { return IsMissing(q[static_cast<std::size_t>(r)]) ? 0.0 : q[static_cast<std::size_t>(r)]; };
    q0 = rate(pivot) == 0.0 ? 1.0 : rate(pivot);
    double volume = 0.0;
    for (std::int64_t r = 1; r <= pivot; ++r)
        volume += rate(r) * (t[static_cast<std::size_t>(r)] - t[static_cast<std::size_t>(r) - 1]);
    tp = std::fabs(volume / q0);
}

}  // namespace korva
