// Plot time and range helpers: calendar differences, plot start times, column ranges.
#include "core/CKorvaGlobalData.h"
#include "core/numeric_helpers.h"
#include "data/tpr_records.h"

namespace korva {

void CKorvaGlobalData::IncrementDate(TPR_DATE& date, int n) {
    numeric::StepDateForward(date.iDay, date.iMonth, date.iYear, n);
}

void CKorvaGlobalData::DecrementDate(TPR_DATE& date, int n) {
    numeric::StepDateBack(date.iDay, date.iMonth, date.iYear, n);
}

double CKorvaGlobalData::dGetDateDifferenceInHours(const TPR_DATE& sTheDate, double dTheTime,
                                                   const TPR_DATE& sStartDate, double dStartTime) {
    return numeric::DateDifferenceInHours(sTheDate.iDay, sTheDate.iMonth, sTheDate.iYear, dTheTime, sStartDate.iDay,
                                          sStartDate.iMonth, sStartDate.iYear, dStartTime);
}

}  // namespace korva
