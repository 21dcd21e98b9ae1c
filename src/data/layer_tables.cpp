#include "data/layer_tables.h"

#include "core/records_model.h"

namespace korva {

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
