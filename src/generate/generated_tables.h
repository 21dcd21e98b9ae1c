// The generated series of model generation in the coordinates of an analysis plot.
#pragma once

#include <memory>

#include "../core/records_model.h"

namespace korva {

class CKorvaGlobalData;
class TPR_DATA;

// A new in-memory table of the generated set in the coordinates of a plot of type iPlotType with
// time function iTimeAxis, by the transforms of the measured analysis tables: column 0 x, column 1
// y and, on the log-log and type-curve plots, column 2 the derivative by the measured data's
// routine and smoothing. Columns are unnamed and not plotted. False, with no table, when the set
// gives no row on that plot or the table cannot be made.
bool bGeneratedPlotTable(CKorvaGlobalData& e, const GEN_DATA& set, int iPlotType, int iTimeAxis,
                         std::shared_ptr<TPR_DATA>& table);

}  // namespace korva
