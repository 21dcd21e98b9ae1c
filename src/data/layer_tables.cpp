// Variable-skin tables and the pressure-transform tables of a layer.
#include <algorithm>

#include "core/CKorvaGlobalData.h"

namespace korva {

void CKorvaGlobalData::AllocateSkinTable(SKINTABLE& table, int n) {
    if (n <= 0) return;
    const auto size = static_cast<std::size_t>(n);
    table.lpTime.assign(size, 0.0);
    table.lpDarcySkin.assign(size, 0.0);
    table.lpNonDarcySkin.assign(size, 0.0);
    table.lpWellboreStorage.assign(size, 0.0);
    table.iNoInTable = n;
}

void CKorvaGlobalData::CopySkinTable(const SKINTABLE& src, SKINTABLE& dst) {
    if (src.iNoInTable != dst.iNoInTable || src.iNoInTable <= 0) return;
    // never past the shorter of the arrays, whatever the counts say
    auto copy = [n = static_cast<std::size_t>(src.iNoInTable)](const std::vector<double>& from, std::vector<double>& to) {
        const std::size_t m = std::min({n, from.size(), to.size()});
        std::copy_n(from.begin(), m, to.begin());
    };
    copy(src.lpDarcySkin, dst.lpDarcySkin);
    copy(src.lpNonDarcySkin, dst.lpNonDarcySkin);
    copy(src.lpWellboreStorage, dst.lpWellboreStorage);
}

void CKorvaGlobalData::FreeSkinTable(SKINTABLE& table) {
    if (table.iNoInTable <= 0 && table.lpTime.empty()) return;
    table.lpTime.clear();
    table.lpDarcySkin.clear();
    table.lpNonDarcySkin.clear();
    table.lpWellboreStorage.clear();
    table.iNoInTable = 0;
}

void CKorvaGlobalData::InitialisePUZTable(LAYER& layer) {
    PUZTABLE& t = layer.PUZTable;
    if (!t.lpPUZVals.empty()) return;
    t.lpPUZVals.assign(kTransformTableRows, PUZVAL{});
    t.bIsManual = true;
    t.bUseEOS = false;
    t.iPUZValues = 0;
}

void CKorvaGlobalData::InitialiseUCtTable(LAYER& layer) {
    UCTTABLE& t = layer.UCtTable;
    if (!t.lpUCtVals.empty()) return;
    t.lpUCtVals.assign(kTransformTableRows, UCTVAL{});
    t.bIsManual = true;
    t.iUCtValues = 0;
}

void CKorvaGlobalData::InitialiseMPTable(LAYER& layer) {
    MPTABLE& t = layer.MPTable;
    if (!t.lpMPVals.empty()) return;
    t.lpMPVals.assign(kTransformTableRows, MPVAL{});
    t.bIsManual = true;
    t.iPressureValues = 0;
}

void CKorvaGlobalData::InitialisePSITable(LAYER& layer) {
    PSITABLE& t = layer.PSITable;
    if (!t.lpPSIVals.empty()) return;
    t.lpPSIVals.assign(kTransformTableRows, PSIVAL{});
    t.bIsManual = true;
    t.iPressureValues = 0;
}

void CKorvaGlobalData::InitialiseIPTable(LAYER& layer) {
    IPTABLE& t = layer.IPTable;
    if (!t.lpIPVals.empty()) return;
    t.lpIPVals.assign(kTransformTableRows, IPVAL{});
    t.bIsManual = true;
    t.iPressureValues = 0;
}

bool REL_PERM_DATA::InitialiseMPSPArrays() {
    WPSPressures.assign(60, 0.0);
    PseudoPressures.assign(60, 0.0);
    return true;
}

}  // namespace korva
