// Host event channel: class-wide events through which the engine tells the host what changed and
// asks it for values (PVT results, layer viscosity and formation volume factor).
//
// Handler lists are shared by every engine object and live as long as the process. They follow the
// multicast rules of MulticastEvent: call order is add order, a handler added twice runs twice,
// remove takes the last matching one, a raise works on a snapshot and is safe from any thread.
// A handler's exception stops the later handlers and reaches the raiser.
//
// Raise results: an event without a result returns whether any handler ran (so a raiser that needs an
// answer written into its argument object can tell that nobody answered); a bool event returns the
// last handler's result, false without handlers; the string event returns the last handler's result,
// std::nullopt without handlers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "event_args.h"
#include "../support/multicast_event.h"

namespace korva {

class KorvaneEvent {
public:
    using UpdateFluidParamDelegate = std::function<void(void* sender, UpdateFluidParamEventArgs* e)>;
    using DoTestOverViewPlotDelegate = std::function<void(void* sender, DoTestOverViewPlotEventArgs* e)>;
    using DisableProdForeTools = std::function<void(void* sender, DisableProdForeToolsEventArgs* e)>;
    using DoDeleteAnalysisPlotsDelegate = std::function<bool(void* sender, DoDeleteAnalysisPlotsEventArgs* e)>;
    using InitialiseMasterRateComboDelegate = std::function<void(void* sender, InitialiseMasterRateComboEventArgs* e)>;
    using SetBRMModelInterpDelegate = std::function<void(void* sender, const std::string& szP1, const std::string& szP2, int iBRMTestType)>;
    using AnalysisPlotDelegate = std::function<bool(void* sender, bool bIfSingleCol, int iColIndex)>;
    using DeleteDuplicateNodeDelegate = std::function<void(void* sender, DeleteDuplicateNodeEventArgs* e)>;
    using GetLastFileImportFolderDelegate = std::function<std::string(void* sender, EventArgs* e)>;
    using UpdatePlotDelegate = std::function<void(void* sender, EventArgs* e)>;
    using UpdateAllPlotsDelegate = std::function<void(void* sender, EventArgs* e)>;
    using DeleteAllAnalysisDelegate = std::function<void(void* sender, EventArgs* e)>;
    using RePlotDelegate = std::function<void(void* sender, EventArgs* e)>;
    using UpdateResultDelegate = std::function<void(void* sender, EventArgs* e)>;
    using DeleteChannelDelegate = std::function<void(void* sender, EventArgs* e)>;
    using DoBoundaryParamDelegate = std::function<void(void* sender, BoundaryParamEventArgs* e)>;
    using DoPVTCalculationDelegate = std::function<void(void* sender, PVTCalulationParamsEventArgs* e)>;
    using DoKorMeshDelegate = std::function<void(void* sender, KorMeshDataEventArgs* e)>;
    using UpdateStatusBarRInvDelegate = std::function<void(void* sender, StatusBarEventArgs* e)>;
    using DoQuickHelpDelegate = std::function<void(void* sender, QuickHelpDataEventArgs* e)>;
    using DoMarkerTextDelegate = std::function<void(void* sender, UpdateMarkerTextEventArgs* e)>;
    using DoSkinTableDelegate = std::function<void(void* sender, SkinTableDataEventArgs* e)>;
    using UpdatePopupDelegate = std::function<void(void* sender, ReportTemplateEventArgs* e)>;
    using IsDoKorMeshDelegate = std::function<void(void* sender, IsKorMeshDataEventArgs* e)>;
    using UpdateToolBarDelegate = std::function<void(void* sender, forms::PaintEventArgs* e)>;
    using ShowResultsDelegate = std::function<void(void* sender, ShowResultDataEventArgs* e)>;
    using SelectPointInPlotDelegate = std::function<void(void* sender, SelectPointEventArgs* e)>;
    using PlotDataForRTODBCDelegate = std::function<void(void* sender, EventArgs* e)>;
    using UpdateToolbarRibbonButtonDelegate = std::function<void(void* sender, const std::string& strRibbonTools, const std::string& strText, bool bEnabled, bool bShow)>;
    using AddWellNodeDelegate = std::function<void(void* sender, EventArgs* e)>;
    using AddDataEditNodeDelegate = std::function<void(void* sender, EventArgs* e)>;
    using ChangeWellNodeNameDelegate = std::function<void(void* sender, ChangeWellNodeEventArgs* e)>;
    using DeleteWellNodeDelegate = std::function<void(void* sender, EventArgs* e)>;
    using DeleteColumnNodeDelegate = std::function<void(void* sender, EventArgs* e)>;
    using DoGaugeDetailsDelegate = std::function<void(void* sender, EventArgs* e)>;
    using GetLayerViscosityDelegate = std::function<void(void* sender, LayerViscosityEventArgs* e)>;
    using GetLayerFormationFactorDelegate = std::function<void(void* sender, LayerFormationFactorEventArgs* e)>;
    using CalcECREventDelegate = std::function<void(void* sender, EventArgs* e)>;
    using AnalyseECREventDelegate = std::function<void(void* sender, EventArgs* e)>;
    using PDACancelNewRateEventDelegate = std::function<void(void* sender, EventArgs* e)>;
    using EnableAllToolbarDelegate = std::function<void(void* sender, bool bEnable)>;
    using KormeshSimulationFromTCXFile_Delegate = std::function<void(void* sender, EventArgs* e)>;
    using RefreshSourceExplorerDelegate = std::function<void(void* sender, EventArgs* e)>;
    using EnableNextToolButtonsDelegate = std::function<void(void* sender, EventArgs* e, bool bEnable)>;
    using EnablePreviousToolButtonsDelegate = std::function<void(void* sender, EventArgs* e, bool bEnable)>;
    using ReplotAnalysisPlotsDelegate = std::function<void(void* sender, EventArgs* e, bool bShowQMTools)>;
    using CreateWorkFlowDelegate = std::function<void(void* sender, EventArgs* e)>;
    using RenameWellNodeDelegate = std::function<void(void* sender, RenameWellNodeEventArgs* e)>;
    using HighliteLineDelegate = std::function<void(void* sender, EventArgs* e)>;
    using MoveQuickMatchDelegate = std::function<void(void* sender, EventArgs* e)>;
    using CreateRateScheduleNodeDelegate = std::function<void(void* sender, EventArgs* e)>;
    using DeletePressureMarkersDelegate = std::function<void(void* sender, EventArgs* e, const std::shared_ptr<TPR_DATA>& lpTPR)>;
    using AddGraphNodeInTreeViewDelegate = std::function<void(void* sender, NewGraphInfoEventArgs* e)>;
    using DeleteGraphNodeInTreeViewDelegate = std::function<void(void* sender, EventArgs* e)>;
    using ResetPlotDelegate = std::function<void(void* sender, EventArgs* e, int iPlot)>;
    using EnabledTestOverviewDelegate = std::function<void(void* sender, EventArgs* e)>;

    KorvaneEvent() = default;

    // Empties every handler list (tests, and hosts that shut down their handlers at once).
    static void ClearAllHandlers();

    static void add_UpdateFluidParamEvent(HandlerId id, UpdateFluidParamDelegate handler);
    static void remove_UpdateFluidParamEvent(const HandlerId& id);
    static bool RaiseUpdateFluidParamEvent(void* sender, UpdateFluidParamEventArgs* e);

    static void add_DoTestOverViewPlotEvent(HandlerId id, DoTestOverViewPlotDelegate handler);
    static void remove_DoTestOverViewPlotEvent(const HandlerId& id);
    static bool RaiseDoTestOverViewPlotEvent(void* sender, DoTestOverViewPlotEventArgs* e);

    static void add_DisableProdForeToolsEvent(HandlerId id, DisableProdForeTools handler);
    static void remove_DisableProdForeToolsEvent(const HandlerId& id);
    static bool RaiseDisableProdForeToolsEvent(void* sender, DisableProdForeToolsEventArgs* e);

    static void add_DoDeleteAnalysisPlotsEvent(HandlerId id, DoDeleteAnalysisPlotsDelegate handler);
    static void remove_DoDeleteAnalysisPlotsEvent(const HandlerId& id);
    static bool RaiseDoDeleteAnalysisPlotsEvent(void* sender, DoDeleteAnalysisPlotsEventArgs* e);

    static void add_InitialiseMasterRateComboEvent(HandlerId id, InitialiseMasterRateComboDelegate handler);
    static void remove_InitialiseMasterRateComboEvent(const HandlerId& id);
    static bool RaiseInitialiseMasterRateComboEvent(void* sender, InitialiseMasterRateComboEventArgs* e);

    static void add_SetBRMModelInterpEvent(HandlerId id, SetBRMModelInterpDelegate handler);
    static void remove_SetBRMModelInterpEvent(const HandlerId& id);
    static bool RaiseSetBRMModelInterpEvent(void* sender, const std::string& szP1, const std::string& szP2, int iBRMTestType);

    static void add_AnalysisPlotEvent(HandlerId id, AnalysisPlotDelegate handler);
    static void remove_AnalysisPlotEvent(const HandlerId& id);
    static bool RaiseAnalysisPlotEvent(void* sender, bool bIfSingleCol, int iColIndex);

    static void add_DeleteDuplicateNodeEvent(HandlerId id, DeleteDuplicateNodeDelegate handler);
    static void remove_DeleteDuplicateNodeEvent(const HandlerId& id);
    static bool RaiseDeleteDuplicateNodeEvent(void* sender, DeleteDuplicateNodeEventArgs* e);

    static void add_GetLastFileImportFolderEvent(HandlerId id, GetLastFileImportFolderDelegate handler);
    static void remove_GetLastFileImportFolderEvent(const HandlerId& id);
    static std::optional<std::string> GetLastFileImportFolder(void* sender, EventArgs* e);

    static void add_UpdatePlotEvent(HandlerId id, UpdatePlotDelegate handler);
    static void remove_UpdatePlotEvent(const HandlerId& id);
    static bool RaiseUpdatePlotEvent(void* sender, EventArgs* e);

    static void add_UpdateAllPlotsEvent(HandlerId id, UpdateAllPlotsDelegate handler);
    static void remove_UpdateAllPlotsEvent(const HandlerId& id);
    static bool RaiseUpdateAllPlotsEvent(void* sender, EventArgs* e);

    static void add_DeleteAllAnalysisEvent(HandlerId id, DeleteAllAnalysisDelegate handler);
    static void remove_DeleteAllAnalysisEvent(const HandlerId& id);
    static bool RaiseDeleteAllAnalysisEvent(void* sender, EventArgs* e);

    static void add_RePlotEvent(HandlerId id, RePlotDelegate handler);
    static void remove_RePlotEvent(const HandlerId& id);
    static bool RaiseRePlotEvent(void* sender, EventArgs* e);

    static void add_UpdateResultEvent(HandlerId id, UpdateResultDelegate handler);
    static void remove_UpdateResultEvent(const HandlerId& id);
    static bool RaiseUpdateResultEvent(void* sender, EventArgs* e);

    static void add_DeleteChannelEvent(HandlerId id, DeleteChannelDelegate handler);
    static void remove_DeleteChannelEvent(const HandlerId& id);
    static bool RaiseDeleteChannelEvent(void* sender, EventArgs* e);

    static void add_DoBoundaryParamEvent(HandlerId id, DoBoundaryParamDelegate handler);
    static void remove_DoBoundaryParamEvent(const HandlerId& id);
    static bool RaiseBoundaryParamEvent(void* sender, BoundaryParamEventArgs* e);

    static void add_DoPVTCalculationEvent(HandlerId id, DoPVTCalculationDelegate handler);
    static void remove_DoPVTCalculationEvent(const HandlerId& id);
    static bool RaisePVTCalculationEvent(void* sender, PVTCalulationParamsEventArgs* e);

    static void add_DoKorMeshEvent(HandlerId id, DoKorMeshDelegate handler);
    static void remove_DoKorMeshEvent(const HandlerId& id);
    static bool RaiseKORMESHEvent(void* sender, KorMeshDataEventArgs* e);

    static void add_UpdateStatusBarRInvEvent(HandlerId id, UpdateStatusBarRInvDelegate handler);
    static void remove_UpdateStatusBarRInvEvent(const HandlerId& id);
    static bool RaiseUpdateStatusBarRInvEvent(void* sender, StatusBarEventArgs* e);

    static void add_DoQuickHelpEvent(HandlerId id, DoQuickHelpDelegate handler);
    static void remove_DoQuickHelpEvent(const HandlerId& id);
    static bool RaiseQuickHelpEvent(void* sender, QuickHelpDataEventArgs* e);

    static void add_DoUpdateMarkerTextEvent(HandlerId id, DoMarkerTextDelegate handler);
    static void remove_DoUpdateMarkerTextEvent(const HandlerId& id);
    static bool RaiseMarkerTextEvent(void* sender, UpdateMarkerTextEventArgs* e);

    static void add_DoSkinTableEvent(HandlerId id, DoSkinTableDelegate handler);
    static void remove_DoSkinTableEvent(const HandlerId& id);
    static bool RaiseSkinTableEvent(void* sender, SkinTableDataEventArgs* e);

    static void add_UpdateTemplatesEvent(HandlerId id, UpdatePopupDelegate handler);
    static void remove_UpdateTemplatesEvent(const HandlerId& id);
    static bool RaiseReportsEvent(void* sender, ReportTemplateEventArgs* e);

    static void add_IsDoKorMeshEvent(HandlerId id, IsDoKorMeshDelegate handler);
    static void remove_IsDoKorMeshEvent(const HandlerId& id);
    static bool IsRaiseKORMESHEvent(void* sender, IsKorMeshDataEventArgs* e);

    static void add_UpdateToolBarEvent(HandlerId id, UpdateToolBarDelegate handler);
    static void remove_UpdateToolBarEvent(const HandlerId& id);
    static bool RaiseUpdateToolBarEvent(void* sender, forms::PaintEventArgs* e);

    static void add_ShowResultsEvent(HandlerId id, ShowResultsDelegate handler);
    static void remove_ShowResultsEvent(const HandlerId& id);
    static bool RaiseShowResultsEvent(void* sender, ShowResultDataEventArgs* e);

    static void add_SelectPointInPlotEvent(HandlerId id, SelectPointInPlotDelegate handler);
    static void remove_SelectPointInPlotEvent(const HandlerId& id);
    static bool RaiseSelectPointInPlotEvent(void* sender, SelectPointEventArgs* e);

    static void add_PlotDataForRTODBCEvent(HandlerId id, PlotDataForRTODBCDelegate handler);
    static void remove_PlotDataForRTODBCEvent(const HandlerId& id);
    static bool RaisePlotDataForRTODBCEvent(void* sender, EventArgs* e);

    static void add_UpdateToolbarRibbonButtonEvent(HandlerId id, UpdateToolbarRibbonButtonDelegate handler);
    static void remove_UpdateToolbarRibbonButtonEvent(const HandlerId& id);
    static bool RaiseUpdateToolbarRibbonButtonEvent(void* sender, const std::string& strRibbonTools, const std::string& strText, bool bEnabled, bool bShow);

    static void add_AddWellNodeEvent(HandlerId id, AddWellNodeDelegate handler);
    static void remove_AddWellNodeEvent(const HandlerId& id);
    static bool RaiseAddWellNodeEvent(void* sender, EventArgs* e);

    static void add_AddDataEditNodeEvent(HandlerId id, AddDataEditNodeDelegate handler);
    static void remove_AddDataEditNodeEvent(const HandlerId& id);
    static bool RaiseAddDataEditNodeEvent(void* sender, EventArgs* e);

    static void add_ChangeWellNodeNameEvent(HandlerId id, ChangeWellNodeNameDelegate handler);
    static void remove_ChangeWellNodeNameEvent(const HandlerId& id);
    static bool RaiseChangeWellNodeNameEvent(void* sender, ChangeWellNodeEventArgs* e);

    static void add_DeleteWellNodeEvent(HandlerId id, DeleteWellNodeDelegate handler);
    static void remove_DeleteWellNodeEvent(const HandlerId& id);
    static bool RaiseDeleteWellNodeEvent(void* sender, EventArgs* e);

    static void add_DeleteColumnNodeEvent(HandlerId id, DeleteColumnNodeDelegate handler);
    static void remove_DeleteColumnNodeEvent(const HandlerId& id);
    static bool RaiseDeleteColumnNodeEvent(void* sender, EventArgs* e);

    static void add_DoGaugeDetailsEvent(HandlerId id, DoGaugeDetailsDelegate handler);
    static void remove_DoGaugeDetailsEvent(const HandlerId& id);
    static bool RaiseDoGaugeDetailsEvent(void* sender, EventArgs* e);

    static void add_GetLayerViscosityEvent(HandlerId id, GetLayerViscosityDelegate handler);
    static void remove_GetLayerViscosityEvent(const HandlerId& id);
    static bool RaiseGetLayerViscosityEvent(void* sender, LayerViscosityEventArgs* e);

    static void add_GetLayerFormationFactorEvent(HandlerId id, GetLayerFormationFactorDelegate handler);
    static void remove_GetLayerFormationFactorEvent(const HandlerId& id);
    static bool RaiseGetLayerFormationFactorEvent(void* sender, LayerFormationFactorEventArgs* e);

    static void add_CalcECREvent(HandlerId id, CalcECREventDelegate handler);
    static void remove_CalcECREvent(const HandlerId& id);
    static bool RaiseCalcECREvent(void* sender, EventArgs* e);

    static void add_AnalyseECREvent(HandlerId id, AnalyseECREventDelegate handler);
    static void remove_AnalyseECREvent(const HandlerId& id);
    static bool RaiseAnalyseECREvent(void* sender, EventArgs* e);

    static void add_PDACancelNewRateEvent(HandlerId id, PDACancelNewRateEventDelegate handler);
    static void remove_PDACancelNewRateEvent(const HandlerId& id);
    static bool RaisePDACancelNewRateEvent(void* sender, EventArgs* e);

    static void add_EnableAllToolbarEvent(HandlerId id, EnableAllToolbarDelegate handler);
    static void remove_EnableAllToolbarEvent(const HandlerId& id);
    static bool RaiseEnableAllToolbarEvent(void* sender, bool bEnable);

    static void add_KormeshSimulationFromTCXFile_Event(HandlerId id, KormeshSimulationFromTCXFile_Delegate handler);
    static void remove_KormeshSimulationFromTCXFile_Event(const HandlerId& id);
    static bool RaiseKormeshSimulationFromTCXFile_Event(void* sender, EventArgs* e);

    static void add_RefreshSourceExplorerEvent(HandlerId id, RefreshSourceExplorerDelegate handler);
    static void remove_RefreshSourceExplorerEvent(const HandlerId& id);
    static bool RaiseRefreshSourceExplorerEvent(void* sender, EventArgs* e);

    static void add_EnableNextToolButtonsEvent(HandlerId id, EnableNextToolButtonsDelegate handler);
    static void remove_EnableNextToolButtonsEvent(const HandlerId& id);
    static bool RaiseEnableNextToolButtonsEvent(void* sender, EventArgs* e, bool bEnable);

    static void add_EnablePreviousToolButtonsEvent(HandlerId id, EnablePreviousToolButtonsDelegate handler);
    static void remove_EnablePreviousToolButtonsEvent(const HandlerId& id);
    static bool RaiseEnablePreviousToolButtonsEvent(void* sender, EventArgs* e, bool bEnable);

    static void add_ReplotAnalysisPlotsEvent(HandlerId id, ReplotAnalysisPlotsDelegate handler);
    static void remove_ReplotAnalysisPlotsEvent(const HandlerId& id);
    static bool RaiseReplotAnalysisPlotsEvent(void* sender, EventArgs* e, bool bShowQMTools);

    static void add_CreateWorkFlowEvent(HandlerId id, CreateWorkFlowDelegate handler);
    static void remove_CreateWorkFlowEvent(const HandlerId& id);
    static bool RaiseCreateWorkFlowEvent(void* sender, EventArgs* e);

    static void add_RenameWellNodeEvent(HandlerId id, RenameWellNodeDelegate handler);
    static void remove_RenameWellNodeEvent(const HandlerId& id);
    static bool RaiseRenameWellNodeEvent(void* sender, RenameWellNodeEventArgs* e);

    static void add_HighliteLineEvent(HandlerId id, HighliteLineDelegate handler);
    static void remove_HighliteLineEvent(const HandlerId& id);
    static bool RaiseHighliteLineEvent(void* sender, EventArgs* e);

    static void add_MoveQuickMatchEvent(HandlerId id, MoveQuickMatchDelegate handler);
    static void remove_MoveQuickMatchEvent(const HandlerId& id);
    static bool RaiseMoveQuickMatchEvent(void* sender, EventArgs* e);

    static void add_CreateRateScheduleNodeEvent(HandlerId id, CreateRateScheduleNodeDelegate handler);
    static void remove_CreateRateScheduleNodeEvent(const HandlerId& id);
    static bool RaiseCreateRateScheduleNodeEvent(void* sender, EventArgs* e);

    static void add_DeletePressureMarkersEvent(HandlerId id, DeletePressureMarkersDelegate handler);
    static void remove_DeletePressureMarkersEvent(const HandlerId& id);
    static bool RaiseDeletePressureMarkersEvent(void* sender, EventArgs* e, const std::shared_ptr<TPR_DATA>& lpTPR);

    static void add_AddGraphNodeInTreeViewEvent(HandlerId id, AddGraphNodeInTreeViewDelegate handler);
    static void remove_AddGraphNodeInTreeViewEvent(const HandlerId& id);
    static bool RaiseAddGraphNodeInTreeViewEvent(void* sender, NewGraphInfoEventArgs* e);

    static void add_DeleteGraphNodeInTreeViewEvent(HandlerId id, DeleteGraphNodeInTreeViewDelegate handler);
    static void remove_DeleteGraphNodeInTreeViewEvent(const HandlerId& id);
    static bool RaiseDeleteGraphNodeInTreeViewEvent(void* sender, EventArgs* e);

    static void add_ResetPlotEvent(HandlerId id, ResetPlotDelegate handler);
    static void remove_ResetPlotEvent(const HandlerId& id);
    static bool RaiseResetPlot(void* sender, EventArgs* e, int iPlot);

    static void add_EnabledTestOverviewEvent(HandlerId id, EnabledTestOverviewDelegate handler);
    static void remove_EnabledTestOverviewEvent(const HandlerId& id);
    static bool RaiseEnabledTestOverviewEvent(void* sender, EventArgs* e);

private:
    static bool raise_UpdateFluidParamEvent(void* sender, UpdateFluidParamEventArgs* e);
    static bool raise_DoTestOverViewPlotEvent(void* sender, DoTestOverViewPlotEventArgs* e);
    static bool raise_DisableProdForeToolsEvent(void* sender, DisableProdForeToolsEventArgs* e);
    static bool raise_DoDeleteAnalysisPlotsEvent(void* sender, DoDeleteAnalysisPlotsEventArgs* e);
    static bool raise_InitialiseMasterRateComboEvent(void* sender, InitialiseMasterRateComboEventArgs* e);
    static bool raise_SetBRMModelInterpEvent(void* sender, const std::string& szP1, const std::string& szP2, int iBRMTestType);
    static bool raise_AnalysisPlotEvent(void* sender, bool bIfSingleCol, int iColIndex);
    static bool raise_DeleteDuplicateNodeEvent(void* sender, DeleteDuplicateNodeEventArgs* e);
    static std::optional<std::string> raise_GetLastFileImportFolderEvent(void* sender, EventArgs* e);
    static bool raise_UpdatePlotEvent(void* sender, EventArgs* e);
    static bool raise_UpdateAllPlotsEvent(void* sender, EventArgs* e);
    static bool raise_DeleteAllAnalysisEvent(void* sender, EventArgs* e);
    static bool raise_RePlotEvent(void* sender, EventArgs* e);
    static bool raise_UpdateResultEvent(void* sender, EventArgs* e);
    static bool raise_DeleteChannelEvent(void* sender, EventArgs* e);
    static bool raise_DoBoundaryParamEvent(void* sender, BoundaryParamEventArgs* e);
    static bool raise_DoPVTCalculationEvent(void* sender, PVTCalulationParamsEventArgs* e);
    static bool raise_DoKorMeshEvent(void* sender, KorMeshDataEventArgs* e);
    static bool raise_UpdateStatusBarRInvEvent(void* sender, StatusBarEventArgs* e);
    static bool raise_DoQuickHelpEvent(void* sender, QuickHelpDataEventArgs* e);
    static bool raise_DoUpdateMarkerTextEvent(void* sender, UpdateMarkerTextEventArgs* e);
    static bool raise_DoSkinTableEvent(void* sender, SkinTableDataEventArgs* e);
    static bool raise_UpdateTemplatesEvent(void* sender, ReportTemplateEventArgs* e);
    static bool raise_IsDoKorMeshEvent(void* sender, IsKorMeshDataEventArgs* e);
    static bool raise_UpdateToolBarEvent(void* sender, forms::PaintEventArgs* e);
    static bool raise_ShowResultsEvent(void* sender, ShowResultDataEventArgs* e);
    static bool raise_SelectPointInPlotEvent(void* sender, SelectPointEventArgs* e);
    static bool raise_PlotDataForRTODBCEvent(void* sender, EventArgs* e);
    static bool raise_UpdateToolbarRibbonButtonEvent(void* sender, const std::string& strRibbonTools, const std::string& strText, bool bEnabled, bool bShow);
    static bool raise_AddWellNodeEvent(void* sender, EventArgs* e);
    static bool raise_AddDataEditNodeEvent(void* sender, EventArgs* e);
    static bool raise_ChangeWellNodeNameEvent(void* sender, ChangeWellNodeEventArgs* e);
    static bool raise_DeleteWellNodeEvent(void* sender, EventArgs* e);
    static bool raise_DeleteColumnNodeEvent(void* sender, EventArgs* e);
    static bool raise_DoGaugeDetailsEvent(void* sender, EventArgs* e);
    static bool raise_GetLayerViscosityEvent(void* sender, LayerViscosityEventArgs* e);
    static bool raise_GetLayerFormationFactorEvent(void* sender, LayerFormationFactorEventArgs* e);
    static bool raise_CalcECREvent(void* sender, EventArgs* e);
    static bool raise_AnalyseECREvent(void* sender, EventArgs* e);
    static bool raise_PDACancelNewRateEvent(void* sender, EventArgs* e);
    static bool raise_EnableAllToolbarEvent(void* sender, bool bEnable);
    static bool raise_KormeshSimulationFromTCXFile_Event(void* sender, EventArgs* e);
    static bool raise_RefreshSourceExplorerEvent(void* sender, EventArgs* e);
    static bool raise_EnableNextToolButtonsEvent(void* sender, EventArgs* e, bool bEnable);
    static bool raise_EnablePreviousToolButtonsEvent(void* sender, EventArgs* e, bool bEnable);
    static bool raise_ReplotAnalysisPlotsEvent(void* sender, EventArgs* e, bool bShowQMTools);
    static bool raise_CreateWorkFlowEvent(void* sender, EventArgs* e);
    static bool raise_RenameWellNodeEvent(void* sender, RenameWellNodeEventArgs* e);
    static bool raise_HighliteLineEvent(void* sender, EventArgs* e);
    static bool raise_MoveQuickMatchEvent(void* sender, EventArgs* e);
    static bool raise_CreateRateScheduleNodeEvent(void* sender, EventArgs* e);
    static bool raise_DeletePressureMarkersEvent(void* sender, EventArgs* e, const std::shared_ptr<TPR_DATA>& lpTPR);
    static bool raise_AddGraphNodeInTreeViewEvent(void* sender, NewGraphInfoEventArgs* e);
    static bool raise_DeleteGraphNodeInTreeViewEvent(void* sender, EventArgs* e);
    static bool raise_ResetPlotEvent(void* sender, EventArgs* e, int iPlot);
    static bool raise_EnabledTestOverviewEvent(void* sender, EventArgs* e);

    static MulticastEvent<void(void*, UpdateFluidParamEventArgs*)> UpdateFluidParamEvent;
    static MulticastEvent<void(void*, DoTestOverViewPlotEventArgs*)> DoTestOverViewPlotEvent;
    static MulticastEvent<void(void*, DisableProdForeToolsEventArgs*)> DisableProdForeToolsEvent;
    static MulticastEvent<bool(void*, DoDeleteAnalysisPlotsEventArgs*)> DoDeleteAnalysisPlotsEvent;
    static MulticastEvent<void(void*, InitialiseMasterRateComboEventArgs*)> InitialiseMasterRateComboEvent;
    static MulticastEvent<void(void*, const std::string&, const std::string&, int)> SetBRMModelInterpEvent;
    static MulticastEvent<bool(void*, bool, int)> AnalysisPlotEvent;
    static MulticastEvent<void(void*, DeleteDuplicateNodeEventArgs*)> DeleteDuplicateNodeEvent;
    static MulticastEvent<std::string(void*, EventArgs*)> GetLastFileImportFolderEvent;
    static MulticastEvent<void(void*, EventArgs*)> UpdatePlotEvent;
    static MulticastEvent<void(void*, EventArgs*)> UpdateAllPlotsEvent;
    static MulticastEvent<void(void*, EventArgs*)> DeleteAllAnalysisEvent;
    static MulticastEvent<void(void*, EventArgs*)> RePlotEvent;
    static MulticastEvent<void(void*, EventArgs*)> UpdateResultEvent;
    static MulticastEvent<void(void*, EventArgs*)> DeleteChannelEvent;
    static MulticastEvent<void(void*, BoundaryParamEventArgs*)> DoBoundaryParamEvent;
    static MulticastEvent<void(void*, PVTCalulationParamsEventArgs*)> DoPVTCalculationEvent;
    static MulticastEvent<void(void*, KorMeshDataEventArgs*)> DoKorMeshEvent;
    static MulticastEvent<void(void*, StatusBarEventArgs*)> UpdateStatusBarRInvEvent;
    static MulticastEvent<void(void*, QuickHelpDataEventArgs*)> DoQuickHelpEvent;
    static MulticastEvent<void(void*, UpdateMarkerTextEventArgs*)> DoUpdateMarkerTextEvent;
    static MulticastEvent<void(void*, SkinTableDataEventArgs*)> DoSkinTableEvent;
    static MulticastEvent<void(void*, ReportTemplateEventArgs*)> UpdateTemplatesEvent;
    static MulticastEvent<void(void*, IsKorMeshDataEventArgs*)> IsDoKorMeshEvent;
    static MulticastEvent<void(void*, forms::PaintEventArgs*)> UpdateToolBarEvent;
    static MulticastEvent<void(void*, ShowResultDataEventArgs*)> ShowResultsEvent;
    static MulticastEvent<void(void*, SelectPointEventArgs*)> SelectPointInPlotEvent;
    static MulticastEvent<void(void*, EventArgs*)> PlotDataForRTODBCEvent;
    static MulticastEvent<void(void*, const std::string&, const std::string&, bool, bool)> UpdateToolbarRibbonButtonEvent;
    static MulticastEvent<void(void*, EventArgs*)> AddWellNodeEvent;
    static MulticastEvent<void(void*, EventArgs*)> AddDataEditNodeEvent;
    static MulticastEvent<void(void*, ChangeWellNodeEventArgs*)> ChangeWellNodeNameEvent;
    static MulticastEvent<void(void*, EventArgs*)> DeleteWellNodeEvent;
    static MulticastEvent<void(void*, EventArgs*)> DeleteColumnNodeEvent;
    static MulticastEvent<void(void*, EventArgs*)> DoGaugeDetailsEvent;
    static MulticastEvent<void(void*, LayerViscosityEventArgs*)> GetLayerViscosityEvent;
    static MulticastEvent<void(void*, LayerFormationFactorEventArgs*)> GetLayerFormationFactorEvent;
    static MulticastEvent<void(void*, EventArgs*)> CalcECREvent;
    static MulticastEvent<void(void*, EventArgs*)> AnalyseECREvent;
    static MulticastEvent<void(void*, EventArgs*)> PDACancelNewRateEvent;
    static MulticastEvent<void(void*, bool)> EnableAllToolbarEvent;
    static MulticastEvent<void(void*, EventArgs*)> KormeshSimulationFromTCXFile_Event;
    static MulticastEvent<void(void*, EventArgs*)> RefreshSourceExplorerEvent;
    static MulticastEvent<void(void*, EventArgs*, bool)> EnableNextToolButtonsEvent;
    static MulticastEvent<void(void*, EventArgs*, bool)> EnablePreviousToolButtonsEvent;
    static MulticastEvent<void(void*, EventArgs*, bool)> ReplotAnalysisPlotsEvent;
    static MulticastEvent<void(void*, EventArgs*)> CreateWorkFlowEvent;
    static MulticastEvent<void(void*, RenameWellNodeEventArgs*)> RenameWellNodeEvent;
    static MulticastEvent<void(void*, EventArgs*)> HighliteLineEvent;
    static MulticastEvent<void(void*, EventArgs*)> MoveQuickMatchEvent;
    static MulticastEvent<void(void*, EventArgs*)> CreateRateScheduleNodeEvent;
    static MulticastEvent<void(void*, EventArgs*, const std::shared_ptr<TPR_DATA>&)> DeletePressureMarkersEvent;
    static MulticastEvent<void(void*, NewGraphInfoEventArgs*)> AddGraphNodeInTreeViewEvent;
    static MulticastEvent<void(void*, EventArgs*)> DeleteGraphNodeInTreeViewEvent;
    static MulticastEvent<void(void*, EventArgs*, int)> ResetPlotEvent;
    static MulticastEvent<void(void*, EventArgs*)> EnabledTestOverviewEvent;
};

}  // namespace korva
