// Argument classes of the host events (KorvaneEvent). Every class has public, writable fields
// and one constructor; handlers answer some events by writing into the argument object.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace korva {

class TPR_DATA;  // test-data table record of the data store
class PVTCalculatorClass;  // PVT calculator of the host; the engine only passes it on

namespace forms {
class PaintEventArgs;  // paint-event arguments of the window toolkit
}

// Empty base of every event-argument class. Handlers may downcast with dynamic_cast.
class EventArgs {
public:
    EventArgs() = default;
    virtual ~EventArgs() = default;
};

class BoundaryParamEventArgs : public EventArgs {
public:
    BoundaryParamEventArgs() = default;
    bool retVal = false;  // answer flag a handler may set
    int iBound = 0;       // boundary type of the current layer, set by the raiser
};

class PVTCalulationParamsEventArgs : public EventArgs {
public:
    explicit PVTCalulationParamsEventArgs(std::vector<double> compPerCent)
        : CompPerCent(std::move(compPerCent)) {}
    std::vector<double> CompPerCent;  // composition percentages
};

class KorMeshDataEventArgs : public EventArgs {
public:
    explicit KorMeshDataEventArgs(std::ostream* writer) : swFile(writer) {}
    std::ostream* swFile = nullptr;  // text writer of the caller, not owned
};

class DeleteDuplicateNodeEventArgs : public EventArgs {
public:
    DeleteDuplicateNodeEventArgs(int column, int wellNo, int tpr) : iColumn(column), iWellNo(wellNo), iTPR(tpr) {}
    int iColumn = 0;
    int iWellNo = 0;
    int iTPR = 0;  // TPR slot of that well
};

class QuickHelpDataEventArgs : public EventArgs {};
class DoTestOverViewPlotEventArgs : public EventArgs {};
class DoDeleteAnalysisPlotsEventArgs : public EventArgs {};
class InitialiseMasterRateComboEventArgs : public EventArgs {};
class DisableProdForeToolsEventArgs : public EventArgs {};
class UpdateMarkerTextEventArgs : public EventArgs {};
class IsKorMeshDataEventArgs : public EventArgs {};

class SkinTableDataEventArgs : public EventArgs {
public:
    SkinTableDataEventArgs(std::shared_ptr<TPR_DATA> tpr, int cols, std::vector<int> columns)
        : lpTPR(std::move(tpr)), iCols(cols), igColumns(std::move(columns)) {}
    std::shared_ptr<TPR_DATA> lpTPR;  // the table that holds the skin data
    int iCols = 0;
    std::vector<int> igColumns;
};

class ReportTemplateEventArgs : public EventArgs {
public:
    explicit ReportTemplateEventArgs(std::string path) : swFile(std::move(path)) {}
    std::string swFile;  // path of a report template
};

class ShowResultDataEventArgs : public EventArgs {
public:
    // Splits the text at every "\r\n"; empty pieces are dropped.
    explicit ShowResultDataEventArgs(const std::string& text);
    std::vector<std::string> arrstrResults;
};

class SelectPointEventArgs : public EventArgs {
public:
    // Keeps the low 8 bits of the weight.
    SelectPointEventArgs(int index, std::string columnName, bool selected, int weight)
        : iIndex(index), strcolumnName(std::move(columnName)), bPtSelected(selected),
          PtWeight(static_cast<std::uint8_t>(static_cast<unsigned>(weight) & 0xFFu)) {}
    std::int32_t iIndex = 0;
    std::string strcolumnName;
    bool bPtSelected = false;
    std::uint8_t PtWeight = 0;
};

class RenameWellNodeEventArgs : public EventArgs {
public:
    RenameWellNodeEventArgs(std::string oldName, std::string newName)
        : strOldName(std::move(oldName)), strNewName(std::move(newName)) {}
    std::string strOldName;
    std::string strNewName;
};

class ChangeWellNodeEventArgs : public EventArgs {
public:
    explicit ChangeWellNodeEventArgs(std::string wellName) : strWellName(std::move(wellName)) {}
    std::string strWellName;
};

class UpdateFluidParamEventArgs : public EventArgs {
public:
    explicit UpdateFluidParamEventArgs(std::shared_ptr<PVTCalculatorClass> calc) : objPVTCalcClass(std::move(calc)) {}
    std::shared_ptr<PVTCalculatorClass> objPVTCalcClass;
};

class LayerViscosityEventArgs : public EventArgs {
public:
    LayerViscosityEventArgs() = default;
    double dLayerViscosity = 0.0;  // written by the handler
};

class LayerFormationFactorEventArgs : public EventArgs {
public:
    LayerFormationFactorEventArgs() = default;
    double dLayerFormationFactor = 0.0;  // written by the handler
};

class StatusBarEventArgs : public EventArgs {
public:
    explicit StatusBarEventArgs(std::string label) : strLabel(std::move(label)) {}
    std::string strLabel;
};

class NewGraphInfoEventArgs : public EventArgs {
public:
    explicit NewGraphInfoEventArgs(int index) : iAddedNewGraphIndex(index) {}
    int iAddedNewGraphIndex = 0;  // index of the plot in lpAnalysisPlots
};

}  // namespace korva
