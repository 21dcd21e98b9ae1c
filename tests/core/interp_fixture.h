// An engine for the interpretation tests: one well whose analysis table holds a drawdown and a
// build-up (test periods 0 and 1; build-up analysed), one real layer, an empty plot list and the
// interpretation table as start-up leaves it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/plotrec_utils.h"
#include "platform/forms/dialog_presenter.h"

namespace korva::test {

class InterpTest : public ::testing::Test {
protected:
    void SetUp() override {
        forms::SetDialogPresenter(presenter);
        utils = MakePlotRecUtils();
        kr = std::make_unique<CKorvaGlobalData>(utils);
        // The fakes hold no rules files, so start-up stops at the rules tables; the fixture
        // supplies the state its tests need and lets host commands run.
        kr->iStartUpState = kStartUpComplete;
        kr->objKorUtils = utils;
        ASSERT_TRUE(kr->Reservoir.InitializeReservoir());
        kr->Reservoir.iNoOfWells = 1;
        kr->Reservoir.iNoOfLayers = 1;
        for (auto& l : kr->Reservoir.lpLayers) ASSERT_TRUE(l.InitializeLayer());
        kr->lpAnalysisPlots = std::make_shared<GRSTRUCT>();
        kr->gInterpretation.clear();
        kr->InitialiseInterpretations(kr->gInterpretation, kNoOfLayerSlots, kMaxInterpretations);
        ASSERT_TRUE(kr->bAllocateGenerateData());
        kr->GenSetList.clear();
        kr->iCurrentWell = 0;
        kr->iCurrentLayer = 0;
        kr->iCurrentPlot = -1;
        kr->bReading = false;
        analysis = AnalysisTable();
        kr->iAnalysisTP.fill(0);
        kr->iAnalysisTP[0] = 1;
        kr->iNoAnalysisTP = 1;
        ASSERT_TRUE(kr->bValidateTPRforAnalysis(false));
        utils->messages.clear();
    }
    void TearDown() override { forms::SetDialogPresenter(nullptr); }

    std::shared_ptr<TPR_DATA> AnalysisTable() {
        std::shared_ptr<TPR_DATA> t;
        EXPECT_TRUE(kr->bCreateTPR(t, 11, 3, true));
        t->iPressureColumn = 1;
        t->iRateColumn = 2;
        for (int r = 0; r <= 10; ++r) {
            std::vector<double> v{double(r), r <= 5 ? 5000.0 - 10 * r : 4950.0 + r, r <= 5 ? 100.0 : 0.0};
            EXPECT_TRUE(kr->bPutRowData(*t, r, r, -1, {}, v));
        }
        WELL& w = kr->Reservoir.lpWells[0];
        w.lpTPR[0] = t;
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
        return t;
    }

    // A plot of the analysed test periods; the first one made becomes current.
    int AddPlot(int iPlotType) {
        const int idx = kr->AddNewGraph(iPlotType, 0);
        EXPECT_GE(idx, 0);
        auto g = kr->GraphAt(idx);
        g->iNoofTestPeriod = kr->iNoAnalysisTP;
        std::copy(kr->iAnalysisTP.begin(), kr->iAnalysisTP.end(), g->arriTestPeriod.begin());
        if (kr->iCurrentPlot < 0) kr->iCurrentPlot = idx;
        return idx;
    }

    // An in-memory table of `cols` columns and `rows` rows (value = row * 100 + column), every
    // column after the first plotted and named.
    std::shared_ptr<TPR_DATA> Trace(int cols, int rows = 3) {
        std::shared_ptr<TPR_DATA> t;
        EXPECT_TRUE(kr->bCreateTPR(t, rows, cols, true));
        for (int r = 0; r < rows; ++r) {
            std::vector<double> v(static_cast<std::size_t>(cols));
            for (int c = 0; c < cols; ++c) v[static_cast<std::size_t>(c)] = r * 100.0 + c;
            EXPECT_TRUE(kr->bPutRowData(*t, r, r, -1, {}, v));
        }
        for (int c = 1; c < cols; ++c) {
            t->lpColData[static_cast<std::size_t>(c)]->szDataName = "c" + std::to_string(c);
            t->lpColData[static_cast<std::size_t>(c)]->iPlotData = 0x8000 | c;
            t->lpColData[static_cast<std::size_t>(c)]->iDataType = 300 + c;
        }
        return t;
    }
    double Cell(TPR_DATA& t, int r, int c) {
        double v = 0.0;
        EXPECT_TRUE(kr->bGetRowData(t, r, r, 1, c, v));
        return v;
    }

    // Every dataset of every plot shows a table the engine still holds.
    void ExpectEveryDatasetHasItsTable() {
        for (const auto& g : kr->lpAnalysisPlots->Graphs)
            for (std::size_t d = 0; d < g->lpDataSets.size(); ++d) {
                auto t = kr->DatasetTPR(g->iWellNo, g->lpDataSets[d]);
                EXPECT_TRUE(t && t->iNoOfDataColumns > 0) << "plot type " << g->iPlotType << ", dataset " << d;
            }
    }

    INTERPRETATION& Interp(int j, int slot = 0) { return kr->gInterpretation[static_cast<std::size_t>(slot)][static_cast<std::size_t>(j)]; }

    std::shared_ptr<forms::CScriptedDialogPresenter> presenter = std::make_shared<forms::CScriptedDialogPresenter>();
    std::shared_ptr<FakeKeyUtils> utils;
    std::unique_ptr<CKorvaGlobalData> kr;
    std::shared_ptr<TPR_DATA> analysis;
};

}  // namespace korva::test
