#include "typecurves/tc_tables.h"

namespace korva {

namespace {

struct FamilyRow {
    const char* stem;
    const char* ext;
    const char* stageKey;
    int iPdCurves;
    int iRangeStart;
    int iRangeEnd;
    bool bAllowForce;
    bool bFixedTC;
    int iResultID;
    int iMovement;
};

// The catalogue: one row per family index.
constexpr FamilyRow kFamilies[kNoOfTCFamilies] = {
    {"faults", ".tcb", "ST_TC_BOUND", 2, 60, 100, false, false, 11, 2},
    {"radhomog", ".tch", "ST_TC_RADHOMOG", 1, 0, 100, true, false, 11, 2},
    {"mckinley", ".tcy", "ST_TC_MCKINLEY1", 0, 0, 50, false, true, 0, 2},
    {"mckinley", ".tcy", "ST_TC_MCKINLEY2", 0, 50, 100, false, true, 0, 2},
    {"infconc", ".tci", "ST_TC_INFCOND", 1, 0, 100, true, false, 11, 2},
    {"unfluxc", ".tcu", "ST_TC_UNIFLUX", 1, 0, 100, true, false, 11, 2},
    {"fincon", ".tcf", "ST_TC_FINCOND", 1, 0, 100, true, false, 11, 2},
    {"whcns", ".tcv", "ST_TC_WHC1", 1, 0, 100, false, false, 11, 2},
    {"whc", ".tcw", "ST_TC_WHC2", 1, 0, 100, false, false, -1, 0},
    {"dualp11", ".tcl", "ST_TC_DHPIPRES", 1, 0, 50, false, false, 11, 2},
    {"dphipss", ".tcn", "ST_TC_DPHIPSS", 2, 18, 57, false, false, 11, 2},
    {"dphitrn", ".tco", "ST_TC_DPHITRANS", 2, 20, 80, false, false, 11, 2},
    {"dperm", ".tca", "ST_TC_DUALPERM", 2, 0, 100, false, false, 11, 2},
    {"RADCOMP", ".tcd", "ST_TC_RADCOMP", 2, 0, 100, false, false, 11, 2},
    {"mpartpen", ".tcc", "ST_TC_PARTPEN", 2, 0, 100, false, false, -1, 0},
    {"horznflf", ".tck", "ST_TC_NFFIXED", 2, 25, 62, false, false, 12, 2},
    {"horznfld", ".t?j", "ST_TC_NFVAR", 2, 30, 100, false, false, 12, 2},
    {"horzcnlf", ".tcq", "ST_TC_CNFIXED", 2, 40, 100, false, false, 12, 2},
    {"horzcnld", ".t?p", "ST_TC_CNVAR", 2, 20, 100, false, false, 12, 2},
    {"eifnt", ".tce", "ST_TC_INTERFER", 1, 0, 100, false, false, 0, 0},
    {"slug", ".tcs", "ST_TC_SLUGTEST", 0, 0, 100, false, true, 0, 2},
    {"tgascap", ".tcg", "ST_TC_GASCAP", 2, 0, 100, false, false, -1, 0},
    {"comp_dd", ".tcm", "ST_TC_COMP_DD", 2, 0, 100, false, false, -1, 0},
    {"comp_bu", ".tcz", "ST_TC_COMP_BU", 2, 0, 100, false, true, 11, 2},
};

// Stage plan: {row, method, stages...}; every other entry is kNoTCFamily.
struct PlanRow {
    int row;
    int method;
    int stages[3];  // kNoTCFamily ends a plan early
};
constexpr int N = kNoTCFamily;
constexpr PlanRow kPlan[] = {
    {1, 0, {1, 0, N}},   {1, 1, {2, 3, N}},    {2, 0, {4, 0, N}},    {3, 0, {5, 0, N}},
    {4, 0, {6, 8, 0}},   {4, 1, {7, 8, 0}},    {6, 0, {9, 1, 0}},    {6, 1, {10, 1, 0}},
    {7, 0, {11, 1, 0}},  {8, 0, {12, 1, 0}},   {9, 0, {13, 1, 0}},   {10, 0, {14, 1, 0}},
    {11, 0, {21, 1, 0}}, {12, 0, {15, 1, 0}},  {12, 1, {16, 1, 0}},  {13, 0, {15, 1, 0}},
    {13, 1, {16, 1, 0}}, {14, 0, {17, 1, N}},  {14, 1, {18, 1, N}},  {15, 0, {17, 1, N}},
    {15, 1, {18, 1, N}}, {16, 0, {19, N, N}},  {17, 0, {20, N, N}},
};

}  // namespace

std::array<TYPECURVES, kNoOfTCFamilies> BuildTCData() {
    std::array<TYPECURVES, kNoOfTCFamilies> data{};
    for (int i = 0; i < kNoOfTCFamilies; ++i) {
        const auto& f = kFamilies[i];
        data[i] = TYPECURVES{f.bAllowForce, f.bFixedTC, f.iPdCurves, f.iRangeStart, f.iRangeEnd, f.stem, f.ext};
    }
    return data;
}

std::array<TCRELATIONS, kNoOfTCFamilies> BuildTCRelations() {
    std::array<TCRELATIONS, kNoOfTCFamilies> rel{};
    for (int i = 0; i < kNoOfTCFamilies; ++i) rel[i] = TCRELATIONS{kFamilies[i].iResultID, kFamilies[i].iMovement};
    return rel;
}

TCStagePlan BuildTCStages() {
    TCStagePlan plan{};
    for (auto& row : plan)
        for (auto& method : row) method.fill(kNoTCFamily);
    for (const auto& p : kPlan)
        for (int s = 0; s < 3; ++s) plan[p.row][p.method][s] = p.stages[s];
    return plan;
}

const char* szTCStageKey(int iFamily) {
    if (iFamily < 0 || iFamily >= kNoOfTCFamilies) return "";
    return kFamilies[iFamily].stageKey;
}

}  // namespace korva
