// Engine fields owned by deliverability and production forecasting.
#pragma once

#include <memory>
#include <vector>

#include "../core/records_model.h"
#include "../core/records_plot.h"
#include "forecast_defaults.h"

namespace korva {

class TPR_DATA;

struct DeliverabilityState {
    // ---- start-up
    bool bStartDeliverabilityPlot = false;
    PRODFOREDATA ProdForeData;
    int igPFDataset = 0;
    int iCurrentIPRPlot = 0;
    std::vector<IPRDATA> TempIPRData;  // 5
    std::vector<IPREXDATA> IPRExData;
    std::vector<IPRCHECKBOXFLAGS> IPRCheckBoxFlags;
    bool bTransientOnly = false;
    int iCurrentIPRPage = 0;
    bool bgIPRShowLIT = false;
    std::vector<std::shared_ptr<CIPR_TPR_Data_Array>> lpIPRTPR;
    std::vector<double> dAOFPageMarkerX;
    std::vector<double> dAOFPageMarkerY;
    std::vector<std::shared_ptr<TPR_DATA>> lpLITTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpCANTPR;
    std::vector<LITCAN_EXTDATA> LitCan_ExtData;
    bool bHideProdForeDlg = false;
    std::vector<IPR_ANALYSIS_DATA> IPRDataByAnalysisType;
    bool bDoneIPRCalculation = false;
    std::vector<AXIS> PFAxisStore;  // 12
    // (end start-up)
};

}  // namespace korva
