/*
 * Gives each test its own utility object, backed by a temporary folder that goes with the fixture.
 * The constructor hands that folder, the source tree's resources and a recording presenter to the
 * CKorUtils it makes; HasMessage later searches what the presenter kept. UseTestUnits must
 * register its titles before OverrideTitle, which reads a title back and rewrites it.
 */
#include "support/utils_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace korva::test {
namespace fs = std::filesystem;

UtilsTempFolder::UtilsTempFolder() {
    // Shared by all instances, so two folders made in one process at the same clock reading still
    // get different names; the process id separates programs running in parallel.
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = base / ("korva-test-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                             std::to_string(counter++));
        // Returns false when the folder already exists, so an old folder is not taken over; the
        // next attempt uses a new counter value.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    std::abort();  // no temporary folder: nothing sensible can run
}

UtilsTempFolder::~UtilsTempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path UtilsSourceResources() { return fs::path(KORVA_SOURCE_DIR) / "resources"; }

UtilsFixture::UtilsFixture() : presenter(std::make_shared<CRecordingMessagePresenter>()) {
    CKorUtilsOptions options;
    options.szResourceFolder = UtilsSourceResources().string();
    options.szConfigFolder = configFolder.Path().string();
    options.presenter = presenter;
    utils = std::make_shared<CKorUtils>(options);
}

void UtilsFixture::UseTestUnits() {
    utils->SetTitleData(kUtilsScaledTitle, {.name = "Scaled test value", .symbol = "xs", .quantity = "",
                                            .format = "{0:G7}", .lower = 0.0, .upper = 100.0});
    utils->SetTitleData(kUtilsShiftedTitle, {.name = "Shifted test value", .symbol = "xh", .quantity = "",
                                             .format = "{0:G7}", .lower = -10.0, .upper = 1000.0});
    OverrideTitle(kUtilsScaledTitle, 2.5, 0.0, "sc");
    // An internal 5 becomes 2 x (5 + 10) = 30 sh, and 30 / 2 - 10 gives 5 back.
    OverrideTitle(kUtilsShiftedTitle, 2.0, 10.0, "sh");
}

void UtilsFixture::OverrideTitle(int titleID, double multiply, double shift, const std::string& unit) {
    sTitleData current;
    utils->bGetTitleData(titleID, current);
    // A quantity of its own, such as utils_test_9001, keeps the new factors away from other titles
    // that share the old quantity.
    const std::string quantity = "utils_test_" + std::to_string(titleID);
    utils->SetQuantity(quantity, {.oilfieldUnit = unit,
                                  .metricUnit = unit,
                                  .metricMultiply = multiply,
                                  .metricShift = shift,
                                  .oilfieldMultiply = multiply,
                                  .oilfieldShift = shift});
    utils->SetTitleData(titleID, {.name = current.szTitleName,
                                  .symbol = current.szTitleSymbol,
                                  .quantity = quantity,
                                  .format = current.szExpFormat.empty() ? "{0:G7}" : current.szExpFormat,
                                  .lower = current.dLower,
                                  .upper = current.dUpper,
                                  .reserved1 = current.iReserved1,
                                  .reserved2 = current.iReserved2});
}

bool UtilsFixture::HasMessage(int kind, const std::string& key) const {
    // Messages are matched by kind and whole text, so two keys with the same text count as the
    // same message.
    std::string text = utils->szLoadString(key);
    if (text.empty()) text = key;
    for (const auto& m : presenter->Messages())
        if (m.kind == kind && m.text == text) return true;
    return false;
}

}  // namespace korva::test
