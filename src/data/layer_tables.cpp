// Variable-skin tables and the pressure-transform tables of a layer.
#include "data/layer_tables.h"

#include <algorithm>

#include "core/CKorvaGlobalData.h"
#include "core/records_model.h"

namespace korva {

// ---------------------------------------------------------------- variable skin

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

// ---------------------------------------------------------------- pressure transforms

namespace {

template <class Table, class Rows>
bool Recreate(Table& table, Rows& rows, int& inUse) {
    if (!rows.empty()) return true;
    rows.assign(kTransformTableRows, typename Rows::value_type{});
    table.bIsManual = true;
    inUse = 0;
    return true;
}

}  // namespace

bool InitialisePUZTable(LAYER& layer) {
    auto& t = layer.PUZTable;
    if (t.lpPUZVals.empty()) t.bUseEOS = false;
    return Recreate(t, t.lpPUZVals, t.iPUZValues);
}

bool InitialiseUCtTable(LAYER& layer) {
    auto& t = layer.UCtTable;
    return Recreate(t, t.lpUCtVals, t.iUCtValues);
}

bool InitialiseMPTable(LAYER& layer) {
    auto& t = layer.MPTable;
    return Recreate(t, t.lpMPVals, t.iPressureValues);
}

bool InitialisePSITable(LAYER& layer) {
    auto& t = layer.PSITable;
    return Recreate(t, t.lpPSIVals, t.iPressureValues);
}

bool InitialiseIPTable(LAYER& layer) {
    auto& t = layer.IPTable;
    return Recreate(t, t.lpIPVals, t.iPressureValues);
}

bool REL_PERM_DATA::InitialiseMPSPArrays() {
    WPSPressures.assign(60, 0.0);
    PseudoPressures.assign(60, 0.0);
    return true;
}

}  // namespace korva
