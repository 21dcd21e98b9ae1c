/*
 * Holds a process-wide set of multicast events through which parts of the application notify one
 * another without direct references. The events are static objects, so subscribers and publishers
 * share the same handler lists. A subscriber registers a handler under an id through an add_
 * function and later drops it with the same id through the matching remove_ function. A publisher
 * calls a wrapper, which forwards to a raise_ function, which hands the arguments to the event's
 * Raise. Three events carry a handler result back to the publisher; for the others the returned
 * bool comes from the event object. ClearAllHandlers empties the whole set at once.
 */
#include "core/KorvaneEvent.h"

namespace korva {

// These definitions give the static members their storage, one object per event for the whole
// process. The template argument is the handler signature: it fixes what Raise accepts and what a
// handler may return. A change here must be matched in the class declaration, the delegate type
// used by add_, and both raising functions. Handlers receive the sender as void*, so the signature
// tells them nothing about its real type; publisher and handler have to agree on that.
MulticastEvent<void(void*, UpdateFluidParamEventArgs*)> KorvaneEvent::UpdateFluidParamEvent;
MulticastEvent<void(void*, DoTestOverViewPlotEventArgs*)> KorvaneEvent::DoTestOverViewPlotEvent;
MulticastEvent<void(void*, DisableProdForeToolsEventArgs*)> KorvaneEvent::DisableProdForeToolsEvent;
// A bool handler signature changes what Raise gives back: an optional-like value instead of a
// plain status. That is why the raising function for this event needs value_or, while the void
// events return the result of Raise directly.
MulticastEvent<bool(void*, DoDeleteAnalysisPlotsEventArgs*)> KorvaneEvent::DoDeleteAnalysisPlotsEvent;
MulticastEvent<void(void*, InitialiseMasterRateComboEventArgs*)> KorvaneEvent::InitialiseMasterRateComboEvent;
// There is no argument object here; the values travel as separate parameters. A handler therefore
// has no shared object to write an answer into, and the strings are const references that it
// cannot modify through this signature.
MulticastEvent<void(void*, const std::string&, const std::string&, int)> KorvaneEvent::SetBRMModelInterpEvent;
// The second event with a bool handler. Its parameters are a bool followed by an int, two types
// that convert to each other implicitly, so their order is not protected by the compiler.
MulticastEvent<bool(void*, bool, int)> KorvaneEvent::AnalysisPlotEvent;
MulticastEvent<void(void*, DeleteDuplicateNodeEventArgs*)> KorvaneEvent::DeleteDuplicateNodeEvent;
// The one event whose handlers produce a string. It is returned by value, so the publisher gets
// its own text and does not depend on storage inside the handler's object.
MulticastEvent<std::string(void*, EventArgs*)> KorvaneEvent::GetLastFileImportFolderEvent;
// Many events use the plain EventArgs type. A publisher can pass a pointer to a class derived from
// it, since that conversion is implicit, but the handler sees an EventArgs* and must know by
// agreement if there is more to read.
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::UpdatePlotEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::UpdateAllPlotsEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::DeleteAllAnalysisEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::RePlotEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::UpdateResultEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::DeleteChannelEvent;
MulticastEvent<void(void*, BoundaryParamEventArgs*)> KorvaneEvent::DoBoundaryParamEvent;
MulticastEvent<void(void*, PVTCalulationParamsEventArgs*)> KorvaneEvent::DoPVTCalculationEvent;
MulticastEvent<void(void*, KorMeshDataEventArgs*)> KorvaneEvent::DoKorMeshEvent;
MulticastEvent<void(void*, StatusBarEventArgs*)> KorvaneEvent::UpdateStatusBarRInvEvent;
MulticastEvent<void(void*, QuickHelpDataEventArgs*)> KorvaneEvent::DoQuickHelpEvent;
MulticastEvent<void(void*, UpdateMarkerTextEventArgs*)> KorvaneEvent::DoUpdateMarkerTextEvent;
MulticastEvent<void(void*, SkinTableDataEventArgs*)> KorvaneEvent::DoSkinTableEvent;
MulticastEvent<void(void*, ReportTemplateEventArgs*)> KorvaneEvent::UpdateTemplatesEvent;
MulticastEvent<void(void*, IsKorMeshDataEventArgs*)> KorvaneEvent::IsDoKorMeshEvent;
// The argument type comes from the forms namespace, unlike the argument types of the other events,
// so this event ties its publishers and handlers to that paint type.
MulticastEvent<void(void*, forms::PaintEventArgs*)> KorvaneEvent::UpdateToolBarEvent;
MulticastEvent<void(void*, ShowResultDataEventArgs*)> KorvaneEvent::ShowResultsEvent;
MulticastEvent<void(void*, SelectPointEventArgs*)> KorvaneEvent::SelectPointInPlotEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::PlotDataForRTODBCEvent;
// Two strings and then two bools sit next to each other. Swapping neighbours of the same type
// still compiles, so the order has to stay identical in this signature, the delegate and both
// raising functions.
MulticastEvent<void(void*, const std::string&, const std::string&, bool, bool)> KorvaneEvent::UpdateToolbarRibbonButtonEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::AddWellNodeEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::AddDataEditNodeEvent;
MulticastEvent<void(void*, ChangeWellNodeEventArgs*)> KorvaneEvent::ChangeWellNodeNameEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::DeleteWellNodeEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::DeleteColumnNodeEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::DoGaugeDetailsEvent;
// Despite the Get in the name, the handler returns void. If a handler is to supply a value, it has
// to travel through the argument object, because the signature has no return path for it.
MulticastEvent<void(void*, LayerViscosityEventArgs*)> KorvaneEvent::GetLayerViscosityEvent;
MulticastEvent<void(void*, LayerFormationFactorEventArgs*)> KorvaneEvent::GetLayerFormationFactorEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::CalcECREvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::AnalyseECREvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::PDACancelNewRateEvent;
// The payload is a bare bool with no argument object, which makes this signature differ from the
// enable events further down that take EventArgs* before the flag.
MulticastEvent<void(void*, bool)> KorvaneEvent::EnableAllToolbarEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::KormeshSimulationFromTCXFile_Event;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::RefreshSourceExplorerEvent;
MulticastEvent<void(void*, EventArgs*, bool)> KorvaneEvent::EnableNextToolButtonsEvent;
MulticastEvent<void(void*, EventArgs*, bool)> KorvaneEvent::EnablePreviousToolButtonsEvent;
MulticastEvent<void(void*, EventArgs*, bool)> KorvaneEvent::ReplotAnalysisPlotsEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::CreateWorkFlowEvent;
MulticastEvent<void(void*, RenameWellNodeEventArgs*)> KorvaneEvent::RenameWellNodeEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::HighliteLineEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::MoveQuickMatchEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::CreateRateScheduleNodeEvent;
// The shared pointer is passed by const reference, so passing it does not add an owner. A handler
// that wants to keep the data beyond the call has to copy the shared_ptr itself.
MulticastEvent<void(void*, EventArgs*, const std::shared_ptr<TPR_DATA>&)> KorvaneEvent::DeletePressureMarkersEvent;
MulticastEvent<void(void*, NewGraphInfoEventArgs*)> KorvaneEvent::AddGraphNodeInTreeViewEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::DeleteGraphNodeInTreeViewEvent;
MulticastEvent<void(void*, EventArgs*, int)> KorvaneEvent::ResetPlotEvent;
MulticastEvent<void(void*, EventArgs*)> KorvaneEvent::EnabledTestOverviewEvent;

// Empties the events one after another, in the order in which they are defined above. The list is
// written by hand and the compiler does not check it: a new event also needs a line here, or its
// handlers stay registered after this call. Because the events are static, they are not emptied
// when a window or document closes, and a handler bound to such an object can outlive it unless it
// is removed or cleared first.
void KorvaneEvent::ClearAllHandlers() {
    // Each Clear is a separate step and no lock is taken around the sequence. If an exception left
    // one of these calls, the events listed after it would keep their handlers, and code running
    // between two steps would find the set partly emptied.
    UpdateFluidParamEvent.Clear();
    DoTestOverViewPlotEvent.Clear();
    DisableProdForeToolsEvent.Clear();
    DoDeleteAnalysisPlotsEvent.Clear();
    InitialiseMasterRateComboEvent.Clear();
    SetBRMModelInterpEvent.Clear();
    AnalysisPlotEvent.Clear();
    DeleteDuplicateNodeEvent.Clear();
    // This event is cleared like the rest although it answers a query. Code that still asks for
    // the import folder after this point has to cope with an empty optional.
    GetLastFileImportFolderEvent.Clear();
    UpdatePlotEvent.Clear();
    UpdateAllPlotsEvent.Clear();
    DeleteAllAnalysisEvent.Clear();
    RePlotEvent.Clear();
    UpdateResultEvent.Clear();
    DeleteChannelEvent.Clear();
    DoBoundaryParamEvent.Clear();
    DoPVTCalculationEvent.Clear();
    DoKorMeshEvent.Clear();
    UpdateStatusBarRInvEvent.Clear();
    DoQuickHelpEvent.Clear();
    DoUpdateMarkerTextEvent.Clear();
    DoSkinTableEvent.Clear();
    UpdateTemplatesEvent.Clear();
    IsDoKorMeshEvent.Clear();
    UpdateToolBarEvent.Clear();
    ShowResultsEvent.Clear();
    SelectPointInPlotEvent.Clear();
    // Clearing affects subscribers from every part of the program, not just those of the caller. A
    // component that merely wants to detach itself should use the remove_ functions with its own
    // ids.
    PlotDataForRTODBCEvent.Clear();
    UpdateToolbarRibbonButtonEvent.Clear();
    AddWellNodeEvent.Clear();
    AddDataEditNodeEvent.Clear();
    ChangeWellNodeNameEvent.Clear();
    DeleteWellNodeEvent.Clear();
    DeleteColumnNodeEvent.Clear();
    DoGaugeDetailsEvent.Clear();
    GetLayerViscosityEvent.Clear();
    GetLayerFormationFactorEvent.Clear();
    CalcECREvent.Clear();
    AnalyseECREvent.Clear();
    PDACancelNewRateEvent.Clear();
    EnableAllToolbarEvent.Clear();
    KormeshSimulationFromTCXFile_Event.Clear();
    RefreshSourceExplorerEvent.Clear();
    EnableNextToolButtonsEvent.Clear();
    EnablePreviousToolButtonsEvent.Clear();
    ReplotAnalysisPlotsEvent.Clear();
    CreateWorkFlowEvent.Clear();
    RenameWellNodeEvent.Clear();
    HighliteLineEvent.Clear();
    MoveQuickMatchEvent.Clear();
    CreateRateScheduleNodeEvent.Clear();
    DeletePressureMarkersEvent.Clear();
    AddGraphNodeInTreeViewEvent.Clear();
    DeleteGraphNodeInTreeViewEvent.Clear();
    ResetPlotEvent.Clear();
    // Last entry of the list, matching the last definition. Comparing the two lists from top to
    // bottom is a quick way to confirm that an added or removed event was handled in both places.
    EnabledTestOverviewEvent.Clear();
}

// ---- UpdateFluidParamEvent
void KorvaneEvent::add_UpdateFluidParamEvent(HandlerId id, UpdateFluidParamDelegate handler) { UpdateFluidParamEvent.Add(std::move(id), std::move(handler)); }
// Removal goes by id alone; the handler is not passed. A subscriber therefore has to keep the id
// it registered with. The add_ function takes id and handler by value and moves both into the
// event, so a caller that passes its id with std::move no longer has a usable copy for this call.
void KorvaneEvent::remove_UpdateFluidParamEvent(const HandlerId& id) { UpdateFluidParamEvent.Remove(id); }
// Passes sender and e through unchanged. Neither pointer is tested for null here and e is not
// deleted, so the publisher keeps ownership and must keep the object alive during the call. The
// handlers return void, so the bool is the event object's own status and not a handler's verdict.
bool KorvaneEvent::raise_UpdateFluidParamEvent(void* sender, UpdateFluidParamEventArgs* e) {
    return UpdateFluidParamEvent.Raise(sender, e);
}
// Publisher-facing name for the same operation: it adds no check or state, and calling raise_
// directly has the same effect. Behaviour meant for every publisher belongs in the raise_
// function, because code placed here would be skipped by anyone calling that one.
bool KorvaneEvent::RaiseUpdateFluidParamEvent(void* sender, UpdateFluidParamEventArgs* e) { return raise_UpdateFluidParamEvent(sender, e); }

// ---- DoTestOverViewPlotEvent
void KorvaneEvent::add_DoTestOverViewPlotEvent(HandlerId id, DoTestOverViewPlotDelegate handler) { DoTestOverViewPlotEvent.Add(std::move(id), std::move(handler)); }
// Touches this event alone. A subscriber that used one id for several events must call the remove_
// function of each of them; removing the id here leaves its other registrations in place.
void KorvaneEvent::remove_DoTestOverViewPlotEvent(const HandlerId& id) { DoTestOverViewPlotEvent.Remove(id); }
// There is no try block on this path, so an exception that leaves Raise travels through both
// raising functions to the publisher.
bool KorvaneEvent::raise_DoTestOverViewPlotEvent(void* sender, DoTestOverViewPlotEventArgs* e) {
    return DoTestOverViewPlotEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDoTestOverViewPlotEvent(void* sender, DoTestOverViewPlotEventArgs* e) { return raise_DoTestOverViewPlotEvent(sender, e); }

// ---- DisableProdForeToolsEvent
void KorvaneEvent::add_DisableProdForeToolsEvent(HandlerId id, DisableProdForeTools handler) { DisableProdForeToolsEvent.Add(std::move(id), std::move(handler)); }
// The delegate type for this event is called DisableProdForeTools, without the Delegate ending
// used by its neighbours. That matters when searching for the types that belong to an event.
void KorvaneEvent::remove_DisableProdForeToolsEvent(const HandlerId& id) { DisableProdForeToolsEvent.Remove(id); }
bool KorvaneEvent::raise_DisableProdForeToolsEvent(void* sender, DisableProdForeToolsEventArgs* e) {
    return DisableProdForeToolsEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDisableProdForeToolsEvent(void* sender, DisableProdForeToolsEventArgs* e) { return raise_DisableProdForeToolsEvent(sender, e); }

// ---- DoDeleteAnalysisPlotsEvent
void KorvaneEvent::add_DoDeleteAnalysisPlotsEvent(HandlerId id, DoDeleteAnalysisPlotsDelegate handler) { DoDeleteAnalysisPlotsEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoDeleteAnalysisPlotsEvent(const HandlerId& id) { DoDeleteAnalysisPlotsEvent.Remove(id); }
// Here the bool does come from a handler, unlike the many raise_ functions that return the status
// of a void event. Callers can treat it as an answer to the request, subject to the fallback
// below.
bool KorvaneEvent::raise_DoDeleteAnalysisPlotsEvent(void* sender, DoDeleteAnalysisPlotsEventArgs* e) {
    // Raise may yield no value, and value_or turns that into false. An empty result and a
    // handler's false both arrive as false, and a handler's true arrives as true. A publisher that
    // must tell the first two apart cannot do it through this function.
    return DoDeleteAnalysisPlotsEvent.Raise(sender, e).value_or(false);
}
bool KorvaneEvent::RaiseDoDeleteAnalysisPlotsEvent(void* sender, DoDeleteAnalysisPlotsEventArgs* e) { return raise_DoDeleteAnalysisPlotsEvent(sender, e); }

// ---- InitialiseMasterRateComboEvent
void KorvaneEvent::add_InitialiseMasterRateComboEvent(HandlerId id, InitialiseMasterRateComboDelegate handler) { InitialiseMasterRateComboEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_InitialiseMasterRateComboEvent(const HandlerId& id) { InitialiseMasterRateComboEvent.Remove(id); }
// The pointer e is handed to Raise as it is and not copied here, so a handler works on the
// publisher's own object, and changes it makes there are visible to the publisher through the same
// pointer.
bool KorvaneEvent::raise_InitialiseMasterRateComboEvent(void* sender, InitialiseMasterRateComboEventArgs* e) {
    return InitialiseMasterRateComboEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseInitialiseMasterRateComboEvent(void* sender, InitialiseMasterRateComboEventArgs* e) { return raise_InitialiseMasterRateComboEvent(sender, e); }

// ---- SetBRMModelInterpEvent
void KorvaneEvent::add_SetBRMModelInterpEvent(HandlerId id, SetBRMModelInterpDelegate handler) { SetBRMModelInterpEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_SetBRMModelInterpEvent(const HandlerId& id) { SetBRMModelInterpEvent.Remove(id); }
// The strings are borrowed for the duration of the call. A publisher may pass literals, which
// create temporary strings that live until the end of the calling expression, so a handler that
// needs the text later must copy it instead of keeping the reference.
bool KorvaneEvent::raise_SetBRMModelInterpEvent(void* sender, const std::string& szP1, const std::string& szP2, int iBRMTestType) {
    return SetBRMModelInterpEvent.Raise(sender, szP1, szP2, iBRMTestType);
}
// szP1 and szP2 have the same type, and exchanging them compiles silently. The order used here is
// the order in which handlers receive them. iBRMTestType is forwarded without a range check, so
// unknown values have to be dealt with by the handler.
bool KorvaneEvent::RaiseSetBRMModelInterpEvent(void* sender, const std::string& szP1, const std::string& szP2, int iBRMTestType) { return raise_SetBRMModelInterpEvent(sender, szP1, szP2, iBRMTestType); }

// ---- AnalysisPlotEvent
void KorvaneEvent::add_AnalysisPlotEvent(HandlerId id, AnalysisPlotDelegate handler) { AnalysisPlotEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_AnalysisPlotEvent(const HandlerId& id) { AnalysisPlotEvent.Remove(id); }
// iColIndex is forwarded even when bIfSingleCol is false, and it is not checked against any column
// count. The handler decides if the index applies and if it is in range.
bool KorvaneEvent::raise_AnalysisPlotEvent(void* sender, bool bIfSingleCol, int iColIndex) {
    // Same fallback as for deleting analysis plots: without a result from Raise the publisher sees
    // false, so false does not prove that a handler ran and refused.
    return AnalysisPlotEvent.Raise(sender, bIfSingleCol, iColIndex).value_or(false);
}
// Mind the order of the last two arguments. A call with (true, 3) delivers true and column 3; with
// the two swapped, (3, true) still compiles, the 3 becomes true and the true becomes column 1, so
// the handler gets the wrong column without any error.
bool KorvaneEvent::RaiseAnalysisPlotEvent(void* sender, bool bIfSingleCol, int iColIndex) { return raise_AnalysisPlotEvent(sender, bIfSingleCol, iColIndex); }

// ---- DeleteDuplicateNodeEvent
void KorvaneEvent::add_DeleteDuplicateNodeEvent(HandlerId id, DeleteDuplicateNodeDelegate handler) { DeleteDuplicateNodeEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DeleteDuplicateNodeEvent(const HandlerId& id) { DeleteDuplicateNodeEvent.Remove(id); }
// This event is separate from the other node-deleting events below. Raising it does not raise
// them, so a handler interested in all kinds of node removal has to subscribe to each one.
bool KorvaneEvent::raise_DeleteDuplicateNodeEvent(void* sender, DeleteDuplicateNodeEventArgs* e) {
    return DeleteDuplicateNodeEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDeleteDuplicateNodeEvent(void* sender, DeleteDuplicateNodeEventArgs* e) { return raise_DeleteDuplicateNodeEvent(sender, e); }

// ---- GetLastFileImportFolderEvent
void KorvaneEvent::add_GetLastFileImportFolderEvent(HandlerId id, GetLastFileImportFolderDelegate handler) { GetLastFileImportFolderEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_GetLastFileImportFolderEvent(const HandlerId& id) { GetLastFileImportFolderEvent.Remove(id); }
// Returns the optional untouched instead of substituting a default as the bool events do. The
// publisher can thus tell a missing result from a handler that returned an empty string.
std::optional<std::string> KorvaneEvent::raise_GetLastFileImportFolderEvent(void* sender, EventArgs* e) {
    return GetLastFileImportFolderEvent.Raise(sender, e);
}
// The wrapper has no Raise prefix because it reads as a query, yet it runs the event like the
// others. Test the optional before using it: calling value() on an empty one throws
// std::bad_optional_access, and dereferencing it is undefined behaviour.
std::optional<std::string> KorvaneEvent::GetLastFileImportFolder(void* sender, EventArgs* e) { return raise_GetLastFileImportFolderEvent(sender, e); }

// ---- UpdatePlotEvent
void KorvaneEvent::add_UpdatePlotEvent(HandlerId id, UpdatePlotDelegate handler) { UpdatePlotEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_UpdatePlotEvent(const HandlerId& id) { UpdatePlotEvent.Remove(id); }
// Carries no plot identifier of its own in the signature. If a handler has to know which plot is
// meant, the information must come from sender, from the object behind e, or from state both sides
// share.
bool KorvaneEvent::raise_UpdatePlotEvent(void* sender, EventArgs* e) {
    return UpdatePlotEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseUpdatePlotEvent(void* sender, EventArgs* e) { return raise_UpdatePlotEvent(sender, e); }

// ---- UpdateAllPlotsEvent
void KorvaneEvent::add_UpdateAllPlotsEvent(HandlerId id, UpdateAllPlotsDelegate handler) { UpdateAllPlotsEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_UpdateAllPlotsEvent(const HandlerId& id) { UpdateAllPlotsEvent.Remove(id); }
// Independent of UpdatePlotEvent: nothing here loops over plots or raises the single-plot event.
// What happens to the plots is decided entirely by the handlers registered for this event.
bool KorvaneEvent::raise_UpdateAllPlotsEvent(void* sender, EventArgs* e) {
    return UpdateAllPlotsEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseUpdateAllPlotsEvent(void* sender, EventArgs* e) { return raise_UpdateAllPlotsEvent(sender, e); }

// ---- DeleteAllAnalysisEvent
void KorvaneEvent::add_DeleteAllAnalysisEvent(HandlerId id, DeleteAllAnalysisDelegate handler) { DeleteAllAnalysisEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DeleteAllAnalysisEvent(const HandlerId& id) { DeleteAllAnalysisEvent.Remove(id); }
// In contrast to DoDeleteAnalysisPlotsEvent, the handlers cannot report success or refusal through
// a return value. The bool must not be read as confirmation that the analyses were deleted.
bool KorvaneEvent::raise_DeleteAllAnalysisEvent(void* sender, EventArgs* e) {
    return DeleteAllAnalysisEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDeleteAllAnalysisEvent(void* sender, EventArgs* e) { return raise_DeleteAllAnalysisEvent(sender, e); }

// ---- RePlotEvent
void KorvaneEvent::add_RePlotEvent(HandlerId id, RePlotDelegate handler) { RePlotEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_RePlotEvent(const HandlerId& id) { RePlotEvent.Remove(id); }
// Spelled with a capital P, unlike ReplotAnalysisPlotsEvent further down. The two are different
// events with different parameters; this one takes no flag.
bool KorvaneEvent::raise_RePlotEvent(void* sender, EventArgs* e) {
    return RePlotEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseRePlotEvent(void* sender, EventArgs* e) { return raise_RePlotEvent(sender, e); }

// ---- UpdateResultEvent
void KorvaneEvent::add_UpdateResultEvent(HandlerId id, UpdateResultDelegate handler) { UpdateResultEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_UpdateResultEvent(const HandlerId& id) { UpdateResultEvent.Remove(id); }
bool KorvaneEvent::raise_UpdateResultEvent(void* sender, EventArgs* e) {
    return UpdateResultEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseUpdateResultEvent(void* sender, EventArgs* e) { return raise_UpdateResultEvent(sender, e); }

// ---- DeleteChannelEvent
void KorvaneEvent::add_DeleteChannelEvent(HandlerId id, DeleteChannelDelegate handler) { DeleteChannelEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DeleteChannelEvent(const HandlerId& id) { DeleteChannelEvent.Remove(id); }
// The signature does not say which channel is concerned, so publisher and handler need an agreed
// way to identify it, and that must still be valid while the event is being raised.
bool KorvaneEvent::raise_DeleteChannelEvent(void* sender, EventArgs* e) {
    return DeleteChannelEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDeleteChannelEvent(void* sender, EventArgs* e) { return raise_DeleteChannelEvent(sender, e); }

// ---- DoBoundaryParamEvent
void KorvaneEvent::add_DoBoundaryParamEvent(HandlerId id, DoBoundaryParamDelegate handler) { DoBoundaryParamEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoBoundaryParamEvent(const HandlerId& id) { DoBoundaryParamEvent.Remove(id); }
bool KorvaneEvent::raise_DoBoundaryParamEvent(void* sender, BoundaryParamEventArgs* e) {
    return DoBoundaryParamEvent.Raise(sender, e);
}
// From here on some wrappers drop the Do that the event name carries. A search for the full event
// name therefore finds the raise_ function but can miss publishers that call the wrapper.
bool KorvaneEvent::RaiseBoundaryParamEvent(void* sender, BoundaryParamEventArgs* e) { return raise_DoBoundaryParamEvent(sender, e); }

// ---- DoPVTCalculationEvent
void KorvaneEvent::add_DoPVTCalculationEvent(HandlerId id, DoPVTCalculationDelegate handler) { DoPVTCalculationEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoPVTCalculationEvent(const HandlerId& id) { DoPVTCalculationEvent.Remove(id); }
bool KorvaneEvent::raise_DoPVTCalculationEvent(void* sender, PVTCalulationParamsEventArgs* e) {
    return DoPVTCalculationEvent.Raise(sender, e);
}
// The argument type is spelled PVTCalulationParamsEventArgs, while the event and this wrapper say
// Calculation. Search for both spellings when tracing this event or changing its payload.
bool KorvaneEvent::RaisePVTCalculationEvent(void* sender, PVTCalulationParamsEventArgs* e) { return raise_DoPVTCalculationEvent(sender, e); }

// ---- DoKorMeshEvent
void KorvaneEvent::add_DoKorMeshEvent(HandlerId id, DoKorMeshDelegate handler) { DoKorMeshEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoKorMeshEvent(const HandlerId& id) { DoKorMeshEvent.Remove(id); }
bool KorvaneEvent::raise_DoKorMeshEvent(void* sender, KorMeshDataEventArgs* e) {
    return DoKorMeshEvent.Raise(sender, e);
}
// The wrapper writes KORMESH in capitals and leaves out Do. It raises DoKorMeshEvent; the
// similarly named IsRaiseKORMESHEvent below belongs to a different event with another argument
// type.
bool KorvaneEvent::RaiseKORMESHEvent(void* sender, KorMeshDataEventArgs* e) { return raise_DoKorMeshEvent(sender, e); }

// ---- UpdateStatusBarRInvEvent
void KorvaneEvent::add_UpdateStatusBarRInvEvent(HandlerId id, UpdateStatusBarRInvDelegate handler) { UpdateStatusBarRInvEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_UpdateStatusBarRInvEvent(const HandlerId& id) { UpdateStatusBarRInvEvent.Remove(id); }
bool KorvaneEvent::raise_UpdateStatusBarRInvEvent(void* sender, StatusBarEventArgs* e) {
    return UpdateStatusBarRInvEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseUpdateStatusBarRInvEvent(void* sender, StatusBarEventArgs* e) { return raise_UpdateStatusBarRInvEvent(sender, e); }

// ---- DoQuickHelpEvent
void KorvaneEvent::add_DoQuickHelpEvent(HandlerId id, DoQuickHelpDelegate handler) { DoQuickHelpEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoQuickHelpEvent(const HandlerId& id) { DoQuickHelpEvent.Remove(id); }
bool KorvaneEvent::raise_DoQuickHelpEvent(void* sender, QuickHelpDataEventArgs* e) {
    return DoQuickHelpEvent.Raise(sender, e);
}
// Another shortened wrapper: it raises DoQuickHelpEvent.
bool KorvaneEvent::RaiseQuickHelpEvent(void* sender, QuickHelpDataEventArgs* e) { return raise_DoQuickHelpEvent(sender, e); }

// ---- DoUpdateMarkerTextEvent
void KorvaneEvent::add_DoUpdateMarkerTextEvent(HandlerId id, DoMarkerTextDelegate handler) { DoUpdateMarkerTextEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoUpdateMarkerTextEvent(const HandlerId& id) { DoUpdateMarkerTextEvent.Remove(id); }
bool KorvaneEvent::raise_DoUpdateMarkerTextEvent(void* sender, UpdateMarkerTextEventArgs* e) {
    return DoUpdateMarkerTextEvent.Raise(sender, e);
}
// The wrapper leaves out both Do and Update, and the delegate is called DoMarkerTextDelegate, so
// the three names for this event share only MarkerText. Use that part when looking for everything
// connected with it.
bool KorvaneEvent::RaiseMarkerTextEvent(void* sender, UpdateMarkerTextEventArgs* e) { return raise_DoUpdateMarkerTextEvent(sender, e); }

// ---- DoSkinTableEvent
void KorvaneEvent::add_DoSkinTableEvent(HandlerId id, DoSkinTableDelegate handler) { DoSkinTableEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoSkinTableEvent(const HandlerId& id) { DoSkinTableEvent.Remove(id); }
bool KorvaneEvent::raise_DoSkinTableEvent(void* sender, SkinTableDataEventArgs* e) {
    return DoSkinTableEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseSkinTableEvent(void* sender, SkinTableDataEventArgs* e) { return raise_DoSkinTableEvent(sender, e); }

// ---- UpdateTemplatesEvent
void KorvaneEvent::add_UpdateTemplatesEvent(HandlerId id, UpdatePopupDelegate handler) { UpdateTemplatesEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_UpdateTemplatesEvent(const HandlerId& id) { UpdateTemplatesEvent.Remove(id); }
bool KorvaneEvent::raise_UpdateTemplatesEvent(void* sender, ReportTemplateEventArgs* e) {
    return UpdateTemplatesEvent.Raise(sender, e);
}
// The names differ most here: RaiseReportsEvent raises UpdateTemplatesEvent, whose handlers use
// UpdatePopupDelegate. The link between them is visible only in this block and in the report
// template argument type.
bool KorvaneEvent::RaiseReportsEvent(void* sender, ReportTemplateEventArgs* e) { return raise_UpdateTemplatesEvent(sender, e); }

// ---- IsDoKorMeshEvent
void KorvaneEvent::add_IsDoKorMeshEvent(HandlerId id, IsDoKorMeshDelegate handler) { IsDoKorMeshEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_IsDoKorMeshEvent(const HandlerId& id) { IsDoKorMeshEvent.Remove(id); }
// The event name reads like a question, but the handlers return void. An answer has to be placed
// in the object behind e, so the publisher must pass one and look at it afterwards.
bool KorvaneEvent::raise_IsDoKorMeshEvent(void* sender, IsKorMeshDataEventArgs* e) {
    return IsDoKorMeshEvent.Raise(sender, e);
}
// Raises the event; it does not test if one has been raised. Its bool is the status from Raise and
// should not be taken as the answer to the question in the name.
bool KorvaneEvent::IsRaiseKORMESHEvent(void* sender, IsKorMeshDataEventArgs* e) { return raise_IsDoKorMeshEvent(sender, e); }

// ---- UpdateToolBarEvent
void KorvaneEvent::add_UpdateToolBarEvent(HandlerId id, UpdateToolBarDelegate handler) { UpdateToolBarEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_UpdateToolBarEvent(const HandlerId& id) { UpdateToolBarEvent.Remove(id); }
// As with the other argument pointers, this code does not extend the life of the paint arguments.
// A handler must not store e for later drawing unless the publisher guarantees that the object
// lasts that long.
bool KorvaneEvent::raise_UpdateToolBarEvent(void* sender, forms::PaintEventArgs* e) {
    return UpdateToolBarEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseUpdateToolBarEvent(void* sender, forms::PaintEventArgs* e) { return raise_UpdateToolBarEvent(sender, e); }

// ---- ShowResultsEvent
void KorvaneEvent::add_ShowResultsEvent(HandlerId id, ShowResultsDelegate handler) { ShowResultsEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_ShowResultsEvent(const HandlerId& id) { ShowResultsEvent.Remove(id); }
bool KorvaneEvent::raise_ShowResultsEvent(void* sender, ShowResultDataEventArgs* e) {
    return ShowResultsEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseShowResultsEvent(void* sender, ShowResultDataEventArgs* e) { return raise_ShowResultsEvent(sender, e); }

// ---- SelectPointInPlotEvent
void KorvaneEvent::add_SelectPointInPlotEvent(HandlerId id, SelectPointInPlotDelegate handler) { SelectPointInPlotEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_SelectPointInPlotEvent(const HandlerId& id) { SelectPointInPlotEvent.Remove(id); }
// Sender and e cannot normally be swapped by accident: any non-const object pointer converts to
// void*, but a void* does not convert back to SelectPointEventArgs* without a cast. A wrong
// sender, on the other hand, compiles without complaint.
bool KorvaneEvent::raise_SelectPointInPlotEvent(void* sender, SelectPointEventArgs* e) {
    return SelectPointInPlotEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseSelectPointInPlotEvent(void* sender, SelectPointEventArgs* e) { return raise_SelectPointInPlotEvent(sender, e); }

// ---- PlotDataForRTODBCEvent
void KorvaneEvent::add_PlotDataForRTODBCEvent(HandlerId id, PlotDataForRTODBCDelegate handler) { PlotDataForRTODBCEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_PlotDataForRTODBCEvent(const HandlerId& id) { PlotDataForRTODBCEvent.Remove(id); }
bool KorvaneEvent::raise_PlotDataForRTODBCEvent(void* sender, EventArgs* e) {
    return PlotDataForRTODBCEvent.Raise(sender, e);
}
bool KorvaneEvent::RaisePlotDataForRTODBCEvent(void* sender, EventArgs* e) { return raise_PlotDataForRTODBCEvent(sender, e); }

// ---- UpdateToolbarRibbonButtonEvent
void KorvaneEvent::add_UpdateToolbarRibbonButtonEvent(HandlerId id, UpdateToolbarRibbonButtonDelegate handler) { UpdateToolbarRibbonButtonEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_UpdateToolbarRibbonButtonEvent(const HandlerId& id) { UpdateToolbarRibbonButtonEvent.Remove(id); }
// The text arguments are forwarded by reference, without a copy or a check for empty strings. A
// handler that matches on strRibbonTools has to decide for itself what to do with a name it does
// not know.
bool KorvaneEvent::raise_UpdateToolbarRibbonButtonEvent(void* sender, const std::string& strRibbonTools, const std::string& strText, bool bEnabled, bool bShow) {
    return UpdateToolbarRibbonButtonEvent.Raise(sender, strRibbonTools, strText, bEnabled, bShow);
}
// The enabled flag comes before the show flag. A call ending in (true, false) delivers enabled but
// not shown; the reverse order compiles as well and delivers disabled but shown.
bool KorvaneEvent::RaiseUpdateToolbarRibbonButtonEvent(void* sender, const std::string& strRibbonTools, const std::string& strText, bool bEnabled, bool bShow) { return raise_UpdateToolbarRibbonButtonEvent(sender, strRibbonTools, strText, bEnabled, bShow); }

// ---- AddWellNodeEvent
void KorvaneEvent::add_AddWellNodeEvent(HandlerId id, AddWellNodeDelegate handler) { AddWellNodeEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_AddWellNodeEvent(const HandlerId& id) { AddWellNodeEvent.Remove(id); }
bool KorvaneEvent::raise_AddWellNodeEvent(void* sender, EventArgs* e) {
    return AddWellNodeEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseAddWellNodeEvent(void* sender, EventArgs* e) { return raise_AddWellNodeEvent(sender, e); }

// ---- AddDataEditNodeEvent
void KorvaneEvent::add_AddDataEditNodeEvent(HandlerId id, AddDataEditNodeDelegate handler) { AddDataEditNodeEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_AddDataEditNodeEvent(const HandlerId& id) { AddDataEditNodeEvent.Remove(id); }
bool KorvaneEvent::raise_AddDataEditNodeEvent(void* sender, EventArgs* e) {
    return AddDataEditNodeEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseAddDataEditNodeEvent(void* sender, EventArgs* e) { return raise_AddDataEditNodeEvent(sender, e); }

// ---- ChangeWellNodeNameEvent
void KorvaneEvent::add_ChangeWellNodeNameEvent(HandlerId id, ChangeWellNodeNameDelegate handler) { ChangeWellNodeNameEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_ChangeWellNodeNameEvent(const HandlerId& id) { ChangeWellNodeNameEvent.Remove(id); }
// Has its own argument type and handler list, apart from RenameWellNodeEvent below. A subscriber
// to one is not notified by the other, so check both when changing how a well node's name is
// handled.
bool KorvaneEvent::raise_ChangeWellNodeNameEvent(void* sender, ChangeWellNodeEventArgs* e) {
    return ChangeWellNodeNameEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseChangeWellNodeNameEvent(void* sender, ChangeWellNodeEventArgs* e) { return raise_ChangeWellNodeNameEvent(sender, e); }

// ---- DeleteWellNodeEvent
void KorvaneEvent::add_DeleteWellNodeEvent(HandlerId id, DeleteWellNodeDelegate handler) { DeleteWellNodeEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DeleteWellNodeEvent(const HandlerId& id) { DeleteWellNodeEvent.Remove(id); }
// The argument is plain EventArgs, whereas the name-changing event above has a dedicated type. The
// node to delete is thus not part of the visible contract and must be agreed between publisher and
// handler.
bool KorvaneEvent::raise_DeleteWellNodeEvent(void* sender, EventArgs* e) {
    return DeleteWellNodeEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDeleteWellNodeEvent(void* sender, EventArgs* e) { return raise_DeleteWellNodeEvent(sender, e); }

// ---- DeleteColumnNodeEvent
void KorvaneEvent::add_DeleteColumnNodeEvent(HandlerId id, DeleteColumnNodeDelegate handler) { DeleteColumnNodeEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DeleteColumnNodeEvent(const HandlerId& id) { DeleteColumnNodeEvent.Remove(id); }
// Raising this does not also raise DeleteWellNodeEvent. Publishers that remove both kinds of node
// need both calls, in whatever order their handlers depend on.
bool KorvaneEvent::raise_DeleteColumnNodeEvent(void* sender, EventArgs* e) {
    return DeleteColumnNodeEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDeleteColumnNodeEvent(void* sender, EventArgs* e) { return raise_DeleteColumnNodeEvent(sender, e); }

// ---- DoGaugeDetailsEvent
void KorvaneEvent::add_DoGaugeDetailsEvent(HandlerId id, DoGaugeDetailsDelegate handler) { DoGaugeDetailsEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DoGaugeDetailsEvent(const HandlerId& id) { DoGaugeDetailsEvent.Remove(id); }
bool KorvaneEvent::raise_DoGaugeDetailsEvent(void* sender, EventArgs* e) {
    return DoGaugeDetailsEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDoGaugeDetailsEvent(void* sender, EventArgs* e) { return raise_DoGaugeDetailsEvent(sender, e); }

// ---- GetLayerViscosityEvent
void KorvaneEvent::add_GetLayerViscosityEvent(HandlerId id, GetLayerViscosityDelegate handler) { GetLayerViscosityEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_GetLayerViscosityEvent(const HandlerId& id) { GetLayerViscosityEvent.Remove(id); }
// If handlers write their result into e, all of them are given the same pointer, so a later write
// to the same field replaces an earlier one. The publisher should set a recognisable starting
// value when it has to notice that nothing was filled in.
bool KorvaneEvent::raise_GetLayerViscosityEvent(void* sender, LayerViscosityEventArgs* e) {
    return GetLayerViscosityEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseGetLayerViscosityEvent(void* sender, LayerViscosityEventArgs* e) { return raise_GetLayerViscosityEvent(sender, e); }

// ---- GetLayerFormationFactorEvent
void KorvaneEvent::add_GetLayerFormationFactorEvent(HandlerId id, GetLayerFormationFactorDelegate handler) { GetLayerFormationFactorEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_GetLayerFormationFactorEvent(const HandlerId& id) { GetLayerFormationFactorEvent.Remove(id); }
// Works like the layer viscosity request but with its own argument type and handler list.
// Registering a provider for one of the two does not make it answer the other.
bool KorvaneEvent::raise_GetLayerFormationFactorEvent(void* sender, LayerFormationFactorEventArgs* e) {
    return GetLayerFormationFactorEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseGetLayerFormationFactorEvent(void* sender, LayerFormationFactorEventArgs* e) { return raise_GetLayerFormationFactorEvent(sender, e); }

// ---- CalcECREvent
void KorvaneEvent::add_CalcECREvent(HandlerId id, CalcECREventDelegate handler) { CalcECREvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_CalcECREvent(const HandlerId& id) { CalcECREvent.Remove(id); }
// Calculation and analysis are two separate events, and this function does not go on to raise
// AnalyseECREvent. A publisher that wants both steps has to raise both and choose the order.
bool KorvaneEvent::raise_CalcECREvent(void* sender, EventArgs* e) {
    return CalcECREvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseCalcECREvent(void* sender, EventArgs* e) { return raise_CalcECREvent(sender, e); }

// ---- AnalyseECREvent
void KorvaneEvent::add_AnalyseECREvent(HandlerId id, AnalyseECREventDelegate handler) { AnalyseECREvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_AnalyseECREvent(const HandlerId& id) { AnalyseECREvent.Remove(id); }
bool KorvaneEvent::raise_AnalyseECREvent(void* sender, EventArgs* e) {
    return AnalyseECREvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseAnalyseECREvent(void* sender, EventArgs* e) { return raise_AnalyseECREvent(sender, e); }

// ---- PDACancelNewRateEvent
void KorvaneEvent::add_PDACancelNewRateEvent(HandlerId id, PDACancelNewRateEventDelegate handler) { PDACancelNewRateEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_PDACancelNewRateEvent(const HandlerId& id) { PDACancelNewRateEvent.Remove(id); }
bool KorvaneEvent::raise_PDACancelNewRateEvent(void* sender, EventArgs* e) {
    return PDACancelNewRateEvent.Raise(sender, e);
}
bool KorvaneEvent::RaisePDACancelNewRateEvent(void* sender, EventArgs* e) { return raise_PDACancelNewRateEvent(sender, e); }

// ---- EnableAllToolbarEvent
void KorvaneEvent::add_EnableAllToolbarEvent(HandlerId id, EnableAllToolbarDelegate handler) { EnableAllToolbarEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_EnableAllToolbarEvent(const HandlerId& id) { EnableAllToolbarEvent.Remove(id); }
// The flag goes to the handlers unchanged, and the event keeps no record of it in this code. A
// handler registered later does not learn the last value from here and needs another raise to be
// brought up to date.
bool KorvaneEvent::raise_EnableAllToolbarEvent(void* sender, bool bEnable) {
    return EnableAllToolbarEvent.Raise(sender, bEnable);
}
// The second argument is a bool, not an argument object. A call written in the usual (sender, e)
// form still compiles, because a pointer converts to bool: a non-null e would arrive as true and
// enable the toolbars.
bool KorvaneEvent::RaiseEnableAllToolbarEvent(void* sender, bool bEnable) { return raise_EnableAllToolbarEvent(sender, bEnable); }

// ---- KormeshSimulationFromTCXFile_Event
void KorvaneEvent::add_KormeshSimulationFromTCXFile_Event(HandlerId id, KormeshSimulationFromTCXFile_Delegate handler) { KormeshSimulationFromTCXFile_Event.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_KormeshSimulationFromTCXFile_Event(const HandlerId& id) { KormeshSimulationFromTCXFile_Event.Remove(id); }
bool KorvaneEvent::raise_KormeshSimulationFromTCXFile_Event(void* sender, EventArgs* e) {
    return KormeshSimulationFromTCXFile_Event.Raise(sender, e);
}
// The underscore before Event is part of the name in the event, its add_, remove_ and raise_
// functions and this wrapper, and the delegate follows the same pattern. Tools or macros that
// build names from the common scheme have to allow for it.
bool KorvaneEvent::RaiseKormeshSimulationFromTCXFile_Event(void* sender, EventArgs* e) { return raise_KormeshSimulationFromTCXFile_Event(sender, e); }

// ---- RefreshSourceExplorerEvent
void KorvaneEvent::add_RefreshSourceExplorerEvent(HandlerId id, RefreshSourceExplorerDelegate handler) { RefreshSourceExplorerEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_RefreshSourceExplorerEvent(const HandlerId& id) { RefreshSourceExplorerEvent.Remove(id); }
bool KorvaneEvent::raise_RefreshSourceExplorerEvent(void* sender, EventArgs* e) {
    return RefreshSourceExplorerEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseRefreshSourceExplorerEvent(void* sender, EventArgs* e) { return raise_RefreshSourceExplorerEvent(sender, e); }

// ---- EnableNextToolButtonsEvent
void KorvaneEvent::add_EnableNextToolButtonsEvent(HandlerId id, EnableNextToolButtonsDelegate handler) { EnableNextToolButtonsEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_EnableNextToolButtonsEvent(const HandlerId& id) { EnableNextToolButtonsEvent.Remove(id); }
// Same parameter list as the event for the previous buttons, so the compiler cannot catch a call
// to the wrong one. The flag is not mirrored either: enabling the next buttons here leaves the
// previous buttons as they are.
bool KorvaneEvent::raise_EnableNextToolButtonsEvent(void* sender, EventArgs* e, bool bEnable) {
    return EnableNextToolButtonsEvent.Raise(sender, e, bEnable);
}
bool KorvaneEvent::RaiseEnableNextToolButtonsEvent(void* sender, EventArgs* e, bool bEnable) { return raise_EnableNextToolButtonsEvent(sender, e, bEnable); }

// ---- EnablePreviousToolButtonsEvent
void KorvaneEvent::add_EnablePreviousToolButtonsEvent(HandlerId id, EnablePreviousToolButtonsDelegate handler) { EnablePreviousToolButtonsEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_EnablePreviousToolButtonsEvent(const HandlerId& id) { EnablePreviousToolButtonsEvent.Remove(id); }
// When a publisher's position changes, it may need this call and the one for the next buttons,
// each with its own flag, since neither event derives its state from the other.
bool KorvaneEvent::raise_EnablePreviousToolButtonsEvent(void* sender, EventArgs* e, bool bEnable) {
    return EnablePreviousToolButtonsEvent.Raise(sender, e, bEnable);
}
bool KorvaneEvent::RaiseEnablePreviousToolButtonsEvent(void* sender, EventArgs* e, bool bEnable) { return raise_EnablePreviousToolButtonsEvent(sender, e, bEnable); }

// ---- ReplotAnalysisPlotsEvent
void KorvaneEvent::add_ReplotAnalysisPlotsEvent(HandlerId id, ReplotAnalysisPlotsDelegate handler) { ReplotAnalysisPlotsEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_ReplotAnalysisPlotsEvent(const HandlerId& id) { ReplotAnalysisPlotsEvent.Remove(id); }
// bShowQMTools is forwarded as a separate parameter and is not stored in e, so a handler that
// passes e on to other code must pass the flag along too.
bool KorvaneEvent::raise_ReplotAnalysisPlotsEvent(void* sender, EventArgs* e, bool bShowQMTools) {
    return ReplotAnalysisPlotsEvent.Raise(sender, e, bShowQMTools);
}
bool KorvaneEvent::RaiseReplotAnalysisPlotsEvent(void* sender, EventArgs* e, bool bShowQMTools) { return raise_ReplotAnalysisPlotsEvent(sender, e, bShowQMTools); }

// ---- CreateWorkFlowEvent
void KorvaneEvent::add_CreateWorkFlowEvent(HandlerId id, CreateWorkFlowDelegate handler) { CreateWorkFlowEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_CreateWorkFlowEvent(const HandlerId& id) { CreateWorkFlowEvent.Remove(id); }
bool KorvaneEvent::raise_CreateWorkFlowEvent(void* sender, EventArgs* e) {
    return CreateWorkFlowEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseCreateWorkFlowEvent(void* sender, EventArgs* e) { return raise_CreateWorkFlowEvent(sender, e); }

// ---- RenameWellNodeEvent
void KorvaneEvent::add_RenameWellNodeEvent(HandlerId id, RenameWellNodeDelegate handler) { RenameWellNodeEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_RenameWellNodeEvent(const HandlerId& id) { RenameWellNodeEvent.Remove(id); }
// The argument type RenameWellNodeEventArgs is distinct from ChangeWellNodeEventArgs, which keeps
// a publisher from mixing up the two name-related events as long as the types are not related by
// inheritance.
bool KorvaneEvent::raise_RenameWellNodeEvent(void* sender, RenameWellNodeEventArgs* e) {
    return RenameWellNodeEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseRenameWellNodeEvent(void* sender, RenameWellNodeEventArgs* e) { return raise_RenameWellNodeEvent(sender, e); }

// ---- HighliteLineEvent
void KorvaneEvent::add_HighliteLineEvent(HandlerId id, HighliteLineDelegate handler) { HighliteLineEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_HighliteLineEvent(const HandlerId& id) { HighliteLineEvent.Remove(id); }
// Highlite is the spelling used throughout this event's functions and its delegate, so a search
// for Highlight will not find them.
bool KorvaneEvent::raise_HighliteLineEvent(void* sender, EventArgs* e) {
    return HighliteLineEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseHighliteLineEvent(void* sender, EventArgs* e) { return raise_HighliteLineEvent(sender, e); }

// ---- MoveQuickMatchEvent
void KorvaneEvent::add_MoveQuickMatchEvent(HandlerId id, MoveQuickMatchDelegate handler) { MoveQuickMatchEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_MoveQuickMatchEvent(const HandlerId& id) { MoveQuickMatchEvent.Remove(id); }
bool KorvaneEvent::raise_MoveQuickMatchEvent(void* sender, EventArgs* e) {
    return MoveQuickMatchEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseMoveQuickMatchEvent(void* sender, EventArgs* e) { return raise_MoveQuickMatchEvent(sender, e); }

// ---- CreateRateScheduleNodeEvent
void KorvaneEvent::add_CreateRateScheduleNodeEvent(HandlerId id, CreateRateScheduleNodeDelegate handler) { CreateRateScheduleNodeEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_CreateRateScheduleNodeEvent(const HandlerId& id) { CreateRateScheduleNodeEvent.Remove(id); }
bool KorvaneEvent::raise_CreateRateScheduleNodeEvent(void* sender, EventArgs* e) {
    return CreateRateScheduleNodeEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseCreateRateScheduleNodeEvent(void* sender, EventArgs* e) { return raise_CreateRateScheduleNodeEvent(sender, e); }

// ---- DeletePressureMarkersEvent
void KorvaneEvent::add_DeletePressureMarkersEvent(HandlerId id, DeletePressureMarkersDelegate handler) { DeletePressureMarkersEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DeletePressureMarkersEvent(const HandlerId& id) { DeletePressureMarkersEvent.Remove(id); }
// An empty shared pointer is passed on like any other, so a handler must test lpTPR before
// dereferencing it. The reference points at the publisher's own shared_ptr, which still owns the
// data during the call unless someone resets it.
bool KorvaneEvent::raise_DeletePressureMarkersEvent(void* sender, EventArgs* e, const std::shared_ptr<TPR_DATA>& lpTPR) {
    return DeletePressureMarkersEvent.Raise(sender, e, lpTPR);
}
// Both forwarding steps keep the parameter as a const reference, so no reference count is changed
// on the way to Raise. Taking it by value here would work too, but would add an owner for the
// length of the call.
bool KorvaneEvent::RaiseDeletePressureMarkersEvent(void* sender, EventArgs* e, const std::shared_ptr<TPR_DATA>& lpTPR) { return raise_DeletePressureMarkersEvent(sender, e, lpTPR); }

// ---- AddGraphNodeInTreeViewEvent
void KorvaneEvent::add_AddGraphNodeInTreeViewEvent(HandlerId id, AddGraphNodeInTreeViewDelegate handler) { AddGraphNodeInTreeViewEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_AddGraphNodeInTreeViewEvent(const HandlerId& id) { AddGraphNodeInTreeViewEvent.Remove(id); }
// Adding a graph node uses a dedicated argument type, while the deletion below uses plain
// EventArgs. The two are therefore not symmetric, and one handler signature cannot serve both
// without an adapter.
bool KorvaneEvent::raise_AddGraphNodeInTreeViewEvent(void* sender, NewGraphInfoEventArgs* e) {
    return AddGraphNodeInTreeViewEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseAddGraphNodeInTreeViewEvent(void* sender, NewGraphInfoEventArgs* e) { return raise_AddGraphNodeInTreeViewEvent(sender, e); }

// ---- DeleteGraphNodeInTreeViewEvent
void KorvaneEvent::add_DeleteGraphNodeInTreeViewEvent(HandlerId id, DeleteGraphNodeInTreeViewDelegate handler) { DeleteGraphNodeInTreeViewEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_DeleteGraphNodeInTreeViewEvent(const HandlerId& id) { DeleteGraphNodeInTreeViewEvent.Remove(id); }
bool KorvaneEvent::raise_DeleteGraphNodeInTreeViewEvent(void* sender, EventArgs* e) {
    return DeleteGraphNodeInTreeViewEvent.Raise(sender, e);
}
bool KorvaneEvent::RaiseDeleteGraphNodeInTreeViewEvent(void* sender, EventArgs* e) { return raise_DeleteGraphNodeInTreeViewEvent(sender, e); }

// ---- ResetPlotEvent
void KorvaneEvent::add_ResetPlotEvent(HandlerId id, ResetPlotDelegate handler) { ResetPlotEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_ResetPlotEvent(const HandlerId& id) { ResetPlotEvent.Remove(id); }
// iPlot is forwarded without a check for negative or too large values. A handler that uses it as
// an index has to test the range, and both sides must agree on the numbering.
bool KorvaneEvent::raise_ResetPlotEvent(void* sender, EventArgs* e, int iPlot) {
    return ResetPlotEvent.Raise(sender, e, iPlot);
}
// This wrapper lacks the Event ending that most of the others have. It is still the publisher's
// entry to ResetPlotEvent, and a search for RaiseResetPlotEvent will not find it.
bool KorvaneEvent::RaiseResetPlot(void* sender, EventArgs* e, int iPlot) { return raise_ResetPlotEvent(sender, e, iPlot); }

// ---- EnabledTestOverviewEvent
void KorvaneEvent::add_EnabledTestOverviewEvent(HandlerId id, EnabledTestOverviewDelegate handler) { EnabledTestOverviewEvent.Add(std::move(id), std::move(handler)); }
void KorvaneEvent::remove_EnabledTestOverviewEvent(const HandlerId& id) { EnabledTestOverviewEvent.Remove(id); }
// The signature has no bool, in spite of Enabled in the name. A handler that needs to know whether
// to switch something on or off must take that from e or from shared state.
bool KorvaneEvent::raise_EnabledTestOverviewEvent(void* sender, EventArgs* e) {
    return EnabledTestOverviewEvent.Raise(sender, e);
}
// Test Overview is written with a small v here but as OverView in DoTestOverViewPlotEvent. They
// are separate events, and a case-sensitive search for one spelling misses the other.
bool KorvaneEvent::RaiseEnabledTestOverviewEvent(void* sender, EventArgs* e) { return raise_EnabledTestOverviewEvent(sender, e); }

}  // namespace korva
