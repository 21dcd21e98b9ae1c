// The analysis as korva-match builds it through the engine's public calls, one user command at a
// time, as a desktop host does: the well, the layer and the fluid, the measured table in the
// well, its flow periods from the rate history, the analysed test period, the log-log plot.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "korva_match/hint.h"
#include "korva_match/input.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "platform/utils/CKorUtils.h"
#include "platform/utils/RecordingMessagePresenter.h"

namespace korva::match {

// Time functions of the log-log and type-curve plots offered on the command line.
enum class TimeFunction { kElapsed = 0, kAgarwal = 2, kSuperposition = 3 };

struct AnalysisSetup {
    MeasuredTest test;
    std::vector<RateStep> rates;  // from this time on; empty: from the rows
    WellData well;
    int iTestPeriod = 0;  // 1-based; 0: the last build-up (else the last period)
    TimeFunction time = TimeFunction::kAgarwal;
    double fSmoothing = 0.1;  // derivative smoothing distance in ln time
    // The analysed period is the production history: the run of producing rate steps that holds
    // the chosen period, as one test period from the first of them (production-data matches).
    bool bProductionHistory = false;
};

// The pressure at t = 0 given for data without a row there (a drawdown from rest): the measured
// rows with that row put first. Throws InputError when the data already have a pressure at or
// before t = 0.
MeasuredTest WithInitialPressure(const MeasuredTest& test, double pi);

// One row of the log-log table in internal units (hours, psi); derivative NaN where missing.
using LogLogRow = LogLogPoint;

// Every row of one column of an engine table, as stored (zeros for a column it does not have).
std::vector<double> TableColumn(CKorvaGlobalData& engine, TPR_DATA& table, int column);

// The engine refused a command: its messages, as the user would have seen them.
class EngineRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The dialog presenter of the process while the scope lasts (the default one afterwards).
class PresenterScope {
public:
    explicit PresenterScope(std::shared_ptr<forms::IDialogPresenter> p);
    ~PresenterScope();
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;
};

class Analysis {
public:
    // An engine over the utility object (which the caller keeps, with its unit system set).
    explicit Analysis(std::shared_ptr<CKorUtils> utils);
    ~Analysis();
    Analysis(const Analysis&) = delete;
    Analysis& operator=(const Analysis&) = delete;

    CKorvaGlobalData& Engine() { return *engine_; }
    CKorUtils& Utils() { return *utils_; }

    // Builds the analysis and the log-log plot; throws EngineRefusal with the engine's messages,
    // InputError for inputs the engine cannot take (a test period that is not in the data). The
    // measured rows move into the engine's table: setup.test's t, p and q are empty afterwards.
    void Build(AnalysisSetup& setup);

    int LogLogPlot() const { return iLogLog_; }

    // The type-curve plot of the analysed period, in a plot window of the given size: a window
    // with its plot component as a desktop host opens it, then the engine's plot data; with a
    // production-data curve kind (igPDATC, 0 none) on the production-data axes.
    void BuildTypeCurvePlot(TimeFunction time, int width, int height, int iProductionDataKind = 0);
    int TypeCurvePlot() const { return iTypeCurve_; }
    CHeadlessPlot* TypeCurveView() { return view_.get(); }
    // Resizes the type-curve plot window (the plot component's client area).
    void ResizeTypeCurveWindow(int width, int height);
    // The analysed test period, 1-based, and its kind ("build-up", "drawdown", ...).
    int TestPeriod() const { return iTestPeriod_; }
    std::string TestPeriodKind() const;
    // The rate change at the start of the analysed period (internal units; 0 when none), whether
    // the period is a drawdown with no flow before it, and whether it steps from one flowing rate
    // to another.
    double RateChange() const { return dRateChange_; }
    bool FromRest() const { return bFromRest_; }
    bool ChangesFlowingRate() const { return bRateStep_; }
    // The rows of the log-log table with a time and a pressure change; with bLogarithms their
    // base-10 logarithms as the table holds them (NaN where missing), for questions that need
    // no values.
    std::vector<LogLogRow> LogLogRows(bool bLogarithms = false);
    // How many rows LogLogRows gives, without making them.
    int LogLogPointCount();
    // What the checks ask of those rows: how many, whether any has a derivative, and the range
    // of their logarithms of time. Read once for the log-log table as it stands (its stamp).
    struct LogLogSummary {
        int points = 0;
        bool bDerivative = false;
        double logTimeLo = std::numeric_limits<double>::infinity(), logTimeHi = -logTimeLo;
    };
    const LogLogSummary& Summary();

    // Messages the engine showed since the last call, as text.
    std::vector<std::string> TakeMessages();

private:
    [[noreturn]] void Refuse(const std::string& what, const std::string& hint = "");
    // The derivative smoothing entered in the engine's smoothing dialog.
    void ChangeSmoothing(double fSmoothing);

    std::shared_ptr<CKorUtils> utils_;
    std::shared_ptr<CRecordingMessagePresenter> messages_;
    std::size_t seen_ = 0;
    std::unique_ptr<CKorvaGlobalData> engine_;
    int iLogLog_ = -1;
    int iTypeCurve_ = -1;
    std::shared_ptr<CHeadlessPlot> view_;
    std::shared_ptr<CFrmMDIChildTemplate> window_;
    int iTestPeriod_ = 0;
    int iTestType_ = -1;
    double dRateChange_ = 0.0;
    bool bFromRest_ = false;
    bool bRateStep_ = false;
    LogLogSummary summary_;
    const TPR_DATA* summaryTable_ = nullptr;
    std::uint64_t summaryGeneration_ = 0;
};

// A producing test period k widened over the run of producing flow periods that holds it (one
// test period from the first of them to the last); returns the first. Other periods: k.
int WidenToProductionHistory(TPR_DATA& table, int k);

// The test period a number names (1-based); 0 names the last build-up, else the last period.
// Returns 0-based, or -1 when the number is not a period of the table.
int ChooseTestPeriod(const TPR_DATA& table, int iNumber);

}  // namespace korva::match
