// The log-log rows of an analysed test period made once for the plots that show them: the table
// last filled with them is remembered (LogLogRowsMemo) and a later fill or derivative of the same
// rows copies them from it.
#pragma once

#include <cstdint>
#include <vector>

#include "loglog_rows.h"

namespace korva {

class CKorvaGlobalData;
class TPR_DATA;

// What the log-log rows filled now from lpTestTPR under `options` depend on: the test-period
// table (its address and stamp, pivot and columns), the time function and the origin. Empty when
// they are not remembered: no test-period table, or a pressure transform (it reads the layers).
std::vector<std::uint64_t> LogLogRowsKey(const CKorvaGlobalData& engine, const LogLogOptions& options);

// Columns 0-2 of `out` (cut to their row count) from the remembered rows of `key`, and the plot
// constants of the current plot; false, writing nothing, when none are remembered or their table
// went or changed.
bool bCopyRememberedLogLogRows(CKorvaGlobalData& engine, TPR_DATA& out, const std::vector<std::uint64_t>& key);
// Remembers the rows just written into `table` (and the plot constants of the current plot).
void RememberLogLogRows(CKorvaGlobalData& engine, const TPR_DATA& table, std::vector<std::uint64_t> key);

// The log derivative with smoothing dL of the rows of `table`, written into its column `column`
// from the remembered one when the table holds remembered rows as they were copied; false,
// writing nothing, otherwise.
bool bCopyRememberedDerivative(CKorvaGlobalData& engine, TPR_DATA& table, int column, double dL);
// After the log derivative with smoothing dL was written into column `column` of `table`, whose
// stamp before that write was `before`: remembered with the rows the table holds.
void RememberDerivative(CKorvaGlobalData& engine, const TPR_DATA& table, std::uint64_t before, int column, double dL);

}  // namespace korva
