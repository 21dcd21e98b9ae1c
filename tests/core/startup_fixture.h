// Engines built on the real utility object with a configuration folder of their own, and the
// message boxes of the process recorded.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/CKorvaGlobalData.h"
#include "core/startup_faults.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/utils/CKorUtils.h"

namespace korva::test {

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one program, so no two share a folder.
        static std::atomic<int> counter{0};
        configDir = std::filesystem::temp_directory_path() /
                    ("korva_startup_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(configDir);
        // Installed before a test makes an engine, because start-up can already show a box during
        // construction.
        presenter = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
        GetStartUpFaults() = StartUpFaults{};
    }
    void TearDown() override {
        forms::SetDialogPresenter(nullptr);
        GetStartUpFaults() = StartUpFaults{};
        std::error_code ec;
        // The error_code form reports a failed clean-up without throwing, so leftovers do not fail
        // the test.
        std::filesystem::remove_all(configDir, ec);
    }

    std::shared_ptr<CKorUtils> MakeUtils() {
        CKorUtilsOptions o;
        o.szConfigFolder = configDir.string();
        return std::make_shared<CKorUtils>(o);
    }
    // Without an argument each call makes its own utility object, but they share the test's
    // configuration folder. Pass one object to several engines to share its events.
    std::unique_ptr<CKorvaGlobalData> MakeEngine(std::shared_ptr<IKorUtils> utils = nullptr) {
        return std::make_unique<CKorvaGlobalData>(utils ? utils : MakeUtils());
    }

    std::filesystem::path configDir;
    std::shared_ptr<forms::CScriptedDialogPresenter> presenter;
};

}  // namespace korva::test
