// The engine object: one per open analysis. The host constructs it, calls one public method per
// user command and subscribes to the events of KorvaneEvent.
#pragma once

#include "core/core_state.h"
#include "data/data_state.h"
#include "deliverability/deliverability_state.h"
#include "generate/generate_state.h"
#include "lines/lines_state.h"
#include "models/models_state.h"
#include "plots/plots_state.h"
#include "typecurves/typecurve_state.h"

namespace korva {

class CKorvaGlobalData : public CoreState,
                         public DataStoreState,
                         public PlotsState,
                         public LinesState,
                         public ModelsState,
                         public GenerateState,
                         public TypeCurveState,
                         public DeliverabilityState {
public:
    CKorvaGlobalData();
    // For hosts and tests that supply their own utility object.
    explicit CKorvaGlobalData(std::shared_ptr<IKorUtils> utils);
    ~CKorvaGlobalData();
    CKorvaGlobalData(const CKorvaGlobalData&) = delete;
    CKorvaGlobalData& operator=(const CKorvaGlobalData&) = delete;

    // ================================================================ start-up and reservoir tree
    // (end start-up)


    // ================================================================ plot list and plot records
    // (end plot list)


    // ================================================================ properties and progress bar
    // (end properties)


    // ================================================================ numeric and plot-time helpers
    // (end helpers)


    // ================================================================ interpretations
    // (end interpretations)


    // ================================================================ test data store
    // (end test data store)


    // ================================================================ analysis plots: start-up tables
    // (end analysis plots: start-up tables)


    // ================================================================ analysis plots: transforms
    // (end analysis plots: transforms)


    // ================================================================ line analysis: rules tables
    // (end line analysis: rules tables)


    // ================================================================ line analysis: line services
    // (end line analysis: line services)


    // ================================================================ customer models
    // (end customer models)


    // ================================================================ generation: start-up
    // (end generation: start-up)


    // ================================================================ generation: generated sets
    // (end generation: generated sets)


    // ================================================================ type curves: constant tables
    // (end type curves: constant tables)


    // ================================================================ type curves: matching
    // (end type curves: matching)


    // ================================================================ deliverability
    // (end deliverability)
};

}  // namespace korva
