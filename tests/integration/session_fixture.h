// A host session: the default utility object over a temporary configuration folder and a
// recording message presenter, one engine, the host's handlers of a few engine events, and the
// build-up analysis of the synthetic test in a well and layer the host added.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"
#include "integration/host_session.h"
#include "platform/utils/CKorUtils.h"
#include "support/utils_fixture.h"

namespace korva::integration {

// The host's side of the event channel: what it was told, by whom.
struct HostEvents {
    explicit HostEvents(const std::string& tag) : tag_(tag) {
        KorvaneEvent::add_UpdatePlotEvent(Id("update"), [this](void* s, EventArgs*) { Log(s, "update"); });
        KorvaneEvent::add_UpdateAllPlotsEvent(Id("all"), [this](void* s, EventArgs*) { Log(s, "all"); });
        KorvaneEvent::add_ResetPlotEvent(Id("reset"), [this](void* s, EventArgs*, int i) {
            Log(s, "reset " + std::to_string(i));
        });
        KorvaneEvent::add_AddGraphNodeInTreeViewEvent(Id("node"), [this](void* s, NewGraphInfoEventArgs* e) {
            Log(s, "node " + std::to_string(e->iAddedNewGraphIndex));
        });
    }
    ~HostEvents() {
        KorvaneEvent::remove_UpdatePlotEvent(Id("update"));
        KorvaneEvent::remove_UpdateAllPlotsEvent(Id("all"));
        KorvaneEvent::remove_ResetPlotEvent(Id("reset"));
        KorvaneEvent::remove_AddGraphNodeInTreeViewEvent(Id("node"));
    }
    HostEvents(const HostEvents&) = delete;
    HostEvents& operator=(const HostEvents&) = delete;

    HandlerId Id(const std::string& what) const { return HandlerId{this, tag_ + "-" + what}; }
    void Log(void* sender, const std::string& what) { log.push_back({sender, what}); }
    std::vector<std::string> From(const void* sender) const {
        std::vector<std::string> out;
        for (const auto& [s, w] : log)
            if (s == sender) out.push_back(w);
        return out;
    }

    std::string tag_;
    std::vector<std::pair<void*, std::string>> log;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        utils = std::make_shared<CKorUtils>();
        ASSERT_TRUE(utils->SetConfigFolder(config.Path().string()));
        utils->SetMessagePresenter(messages);
        engine = std::make_unique<CKorvaGlobalData>(utils);
        ASSERT_TRUE(engine->lpAnalysisPlots) << "start-up did not complete";
        events = std::make_unique<HostEvents>("session");
    }
    void TearDown() override {
        events.reset();
        if (engine) engine->DeRegisterSomeEvents();
    }

    // A second well and a second layer; the build-up of the synthetic test in the new well's
    // analysis table, made current; the analysed test period validated.
    void BuildAnalysis(bool bInMem = true) {
        engine->AddWell("Well B");
        engine->AddLayer("Layer B");
        ASSERT_EQ(engine->Reservoir.iNoOfWells, 2);
        ASSERT_EQ(engine->Reservoir.iNoOfLayers, 2);
        well = 1;
        layer = 1;
        measured = MakeDrawdownBuildUp(test);
        table = MakeMeasuredTable(*engine, measured, bInMem);
        ASSERT_TRUE(table);
        PutIntoWell(*engine, well, table);
        engine->iCurrentWell = well;
        engine->iCurrentLayer = layer;
        engine->fSmoothingConsts[1] = 0.1;
        ChooseTestPeriods(*engine, {1});
    }

    // A plot of the analysed test periods, made current and rebuilt.
    int AddPlot(int iPlotType, int iTimeAxis = -1) {
        const int g = engine->AddNewGraph(iPlotType, well);
        EXPECT_GE(g, 0);
        if (g < 0) return g;
        engine->iCurrentPlot = g;
        if (iTimeAxis >= 0) engine->GraphAt(g)->iTimeAxis = iTimeAxis;
        engine->InitialiseAnalysisPlot(iPlotType);
        return g;
    }
    void AddThePlots() {
        loglog = AddPlot(7, 2);  // Agarwal equivalent time
        semilog = AddPlot(3, 1);  // Horner time
        cartesian = AddPlot(2);
    }

    std::vector<ShownMessage> Shown() const { return messages->Messages(); }

    test::UtilsTempFolder config;
    std::shared_ptr<CRecordingMessagePresenter> messages = std::make_shared<CRecordingMessagePresenter>();
    std::shared_ptr<CKorUtils> utils;
    std::unique_ptr<CKorvaGlobalData> engine;
    std::unique_ptr<HostEvents> events;
    LineSourceTest test;
    MeasuredRows measured;
    TPRPtr table;
    int well = 0, layer = 0;
    int loglog = -1, semilog = -1, cartesian = -1;
};

}  // namespace korva::integration
