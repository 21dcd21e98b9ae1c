// Shared set-up of the type-curve family tests: an engine on a utility object whose texts are
// their keys and whose configuration store is a map, one well with an analysis table of one test
// period, dialogs answered by a scripted presenter, and a temporary folder for family files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "platform/forms/dialog_presenter.h"
#include "support/fake_key_utils.h"

namespace korva::testing {

// Texts are their keys, except the configuration-store names and the rules files start-up reads.
class TCFakeUtils : public test::FakeKeyUtils {
public:
    TCFakeUtils() {
        SetText(kKorvaPathTable, "ST_GENERAL_STRING42", "Configuration");
        SetText(kKorvaPathTable, "ST_GENERAL_STRING47", "Korva-TypeCurve");
        SetText(kKorvaPathTable, "ST_GENERAL_STRING108", "Korva-data");
        SetText(kKorvaStringTable, "ST_GENERAL_STRING42", "Configuration");
        SetText(kKorvaStringTable, "ST_GENERAL_STRING47", "Korva-TypeCurve");
        SetText(kKorvaStringTable, "ST_RULES_TABLE1", "rules/korva_rules1.bin");
        SetText(kKorvaStringTable, "ST_RULES_TABLE2", "rules/korva_rules2.bin");
        registry[{"Configuration", "Korva-data"}] = std::string(KORVA_SOURCE_DIR) + "/resources";
    }
    std::map<std::pair<std::string, std::string>, std::string> registry;
    std::string Registry_GetString(const std::string& section, const std::string& name) override {
        auto it = registry.find({section, name});
        return it == registry.end() ? std::string{} : it->second;
    }
};

class TCFolder {
public:
    TCFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("korva_tc_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TCFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TCFolder(const TCFolder&) = delete;
    TCFolder& operator=(const TCFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // Writes the lines (each ended by a line break) and returns the full path.
    std::string Write(const std::string& name, const std::vector<std::string>& lines) const {
        const auto p = path_ / name;
        std::ofstream out(p, std::ios::binary);
        for (const auto& l : lines) out << l << '\n';
        return p.string();
    }

private:
    std::filesystem::path path_;
};

class TCTest : public ::testing::Test {
protected:
    void SetUp() override {
        utils = std::make_shared<TCFakeUtils>();
        utils->keyFallback = test::FakeKeyUtils::KeyFallback::kEveryTable;
        presenter = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
        engine = std::make_shared<CKorvaGlobalData>(utils);
        ASSERT_TRUE(engine->bStartUpComplete());
        ASSERT_FALSE(engine->Reservoir.lpWells.empty());
        ASSERT_FALSE(engine->Reservoir.lpLayers.empty());
        TPRPtr a;
        ASSERT_TRUE(engine->bCreateTPR(a, 2, 3, true));
        a->iPressureColumn = 1;
        a->iRateColumn = 2;
        a->iNoOfTestPeriods = 1;
        WELL& w = engine->Reservoir.lpWells[0];
        w.lpTPR.assign(1, a);
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
        engine->iCurrentWell = 0;
        engine->iCurrentLayer = 0;
        engine->iAnalysisTP.fill(0);
        analysis = a;
    }
    void TearDown() override { forms::SetDialogPresenter(nullptr); }

    TEST_PERIOD& period() { return analysis->tpTestPeriod[0]; }
    LAYER& layer() { return engine->Reservoir.lpLayers[0]; }
    void SetTestClass(int cls, bool integral = false) {
        period().iTestClass = cls;
        period().bSlugTestPressureIntegralMethod = integral;
    }
    // The type-curve folder of the configuration store.
    void SetTypeCurveFolder(const std::string& folder) {
        utils->registry[{"Configuration", "Korva-TypeCurve"}] = folder;
    }

    std::shared_ptr<TCFakeUtils> utils;
    std::shared_ptr<forms::CScriptedDialogPresenter> presenter;
    std::shared_ptr<CKorvaGlobalData> engine;
    TPRPtr analysis;
};

}  // namespace korva::testing
