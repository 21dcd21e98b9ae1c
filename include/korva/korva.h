// Everything a host needs: the engine, its records, its events and the platform interfaces.
#pragma once

// ---- support helpers
#include "support/missing_value.h"
#include "support/multicast_event.h"
// (end support helpers)


// ---- utility library
#include "platform/utils/CKorUtils.h"
#include "platform/utils/IKorUtils.h"
#include "platform/utils/RecordingMessagePresenter.h"
// (end utility library)


// ---- platform layers (plot component, drawing, forms)
#include "platform/drawing/Bitmap.h"
#include "platform/forms/Form.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/forms/progress_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "platform/plot/PlotClass.h"
// (end platform layers)


// ---- engine and records
#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "core/records_interp.h"
#include "core/records_model.h"
#include "core/records_reservoir.h"
#include "core/records_startup.h"
#include "core/CFrmGetParam1.h"
#include "deliverability/forecast_defaults.h"
#include "lines/rules_tables.h"
#include "models/customer_models.h"
#include "typecurves/tc_tables.h"
// (end engine and records)


// ---- type-curve matching: the overlay and the dialogs a match shows
#include "typecurves/curve_filter_dialog.h"
#include "typecurves/display_dialogs.h"
#include "typecurves/force_dialogs.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/overlay.h"
#include "typecurves/selection_dialogs.h"
// (end type-curve matching)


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
#include "plots/bourdet_derivative.h"
#include "plots/loglog_rows.h"
#include "plots/time_functions.h"
// (end analysis plots)
