// Small pieces shared by the interpretation and generated-set sources.
#pragma once

#include <array>
#include <memory>

#include "records_interp.h"
#include "records_model.h"
#include "records_plot.h"

namespace korva {

class CKorvaGlobalData;

// Room of an interpretation.
inline constexpr int kInterpRegimes = 10;
inline constexpr int kInterpCommingled = 2;
inline constexpr int kInterpSelectedTPs = 10;
// A trace table of this many columns or more is not kept in an interpretation.
inline constexpr int kMaxTraceColumns = 200;

// The generated dataset of each plot kind on a plot record: its dataset index field, its generated
// table and its show flag (none for the DST plot, whose flag is the engine's).
struct GenDatasetKind {
    int iPlotType;
    int GRAPH::*index;
    std::shared_ptr<TPR_DATA> GRAPH::*table;
    bool GRAPH::*show;
};

inline constexpr std::array<GenDatasetKind, 8> kGenDatasetKinds{{
    {2, &GRAPH::igCartesianDataset, &GRAPH::lpGenCartesianTPR, &GRAPH::bgShowCartesian},
    {3, &GRAPH::igSemilogDataset, &GRAPH::lpGenSemilogTPR, &GRAPH::bgShowSemilog},
    {4, &GRAPH::igSquareDataset, &GRAPH::lpGenSquareTPR, &GRAPH::bgShowSquare},
    {5, &GRAPH::igQuarterDataset, &GRAPH::lpGenQuarterTPR, &GRAPH::bgShowQuarter},
    {6, &GRAPH::igSphereDataset, &GRAPH::lpGenSphereTPR, &GRAPH::bgShowSphere},
    {7, &GRAPH::igLoglogDataset, &GRAPH::lpGenLoglogTPR, &GRAPH::bgShowLoglog},
    {8, &GRAPH::igTypeCurveDataset, &GRAPH::lpGenTypecurveTPR, &GRAPH::bgShowTypeCurve},
    {1, &GRAPH::igDSTDataset, &GRAPH::lpGenDSTTPR, nullptr},
}};

// The kind of a plot type 1-8, or null.
inline const GenDatasetKind* GenDatasetKindOf(int iPlotType) {
    for (const auto& k : kGenDatasetKinds)
        if (k.iPlotType == iPlotType) return &k;
    return nullptr;
}

// Removes a generated dataset from the plot that records it and forgets its index; the other
// generated indexes of the plot follow the datasets that move down (RemoveDataSetAt).
bool RemoveGeneratedDataset(CKorvaGlobalData& e, GRAPH& graph, int& index);

// The 39 model fields a generation run starts from, zeroed; the rest of the model stays.
void ResetGenModelFields(GEN_MODEL_DATA& m);

// A table that holds a trace (an empty slot holds none).
inline bool HoldsTrace(const std::shared_ptr<TPR_DATA>& t) { return t && t->iNoOfDataColumns > 0; }

}  // namespace korva
