// Everything a host needs: the engine, its records, its events and the platform interfaces.
#pragma once

// ---- support helpers
#include "support/missing_value.h"
#include "support/multicast_event.h"
// (end support helpers)


// ---- utility library
#include "platform/utils/IKorUtils.h"
// (end utility library)


// ---- platform layers (plot component, drawing, forms)
// (end platform layers)


// ---- engine and records
#include "core/CKorvaGlobalData.h"
// (end engine and records)


// ---- plot records
#include "core/records_plot.h"
// (end plot records)


// ---- host events and progress
#include "core/KorvaneEvent.h"
#include "core/event_args.h"
#include "core/host_answers.h"
// (end host events and progress)


// ---- test data store
#include "data/tpr_records.h"
// (end test data store)


// ---- analysis plots
// (end analysis plots)
