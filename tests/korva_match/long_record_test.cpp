// A build-up recorded every second, long enough that the engine pages its working tables:
// korva-match reads it, plots every row and matches it as it matches the same well's coarse record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "korva_match/match_fixture.h"
#include "korva_match/synthetic.h"

namespace korva::match::test {
namespace {

class LongRecordTest : public MatchProgramTest {
protected:
    // The build-up of the coarse record, then every second of shut-in for `seconds`; the
    // pressure change from the well's solution on a fine grid of log time.
    std::string SecondsCsv(long seconds) const {
        std::vector<double> grid;
        for (double e = -4.0; e <= 4.0 + 1e-9; e += 0.01) grid.push_back(well.dp(std::pow(10.0, e)));
        auto dp = [&](double t) {
            const double x = (std::log10(t) + 4.0) / 0.01;
            const auto i = std::min(static_cast<std::size_t>(x), grid.size() - 2);
            return grid[i] + (x - static_cast<double>(i)) * (grid[i + 1] - grid[i]);
        };
        std::string out = "time_h,pressure_psi,rate_stbd\n";
        char line[96];
        auto row = [&](double t, double p, double rate) {
            out.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%.9f,%.6f,%g\n", t, p, rate)));
        };
        row(0.0, well.pi, well.q);
        for (double e = -1.0; e < std::log10(well.tp) - 1e-9; e += 0.5) row(std::pow(10.0, e), well.pi - dp(std::pow(10.0, e)), well.q);
        const double pwf = well.pi - dp(well.tp);
        row(well.tp, pwf, well.q);
        for (long s = 1; s <= seconds; ++s) {
            const double dt = static_cast<double>(s) / 3600.0;
            row(well.tp + dt, pwf + dp(dt) - (dp(well.tp + dt) - dp(well.tp)), 0.0);
        }
        return out;
    }
    RunResult Match(const std::string& data, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{data, "--json", "--pressure-match", Num(well.PressureMatch()), "--time-match",
                                      Num(well.TimeMatch())};
        for (const auto& a : well.Args()) args.push_back(a);
        for (const auto& a : extra) args.push_back(a);
        return Run(args);
    }
    StorageSkinWell well;
};

TEST_F(LongRecordTest, OneSecondBuildUpMatchesAsTheCoarseRecordDoes) {
    const long seconds = kMaxInMemoryWorkingRows + 10000;
    const RunResult dense = Match(Write("seconds.csv", SecondsCsv(seconds)), {"--png", File("seconds.png").string()});
    const RunResult coarse = Match(Write("coarse.csv", well.Csv()));
    ASSERT_EQ(dense.code, kExitOk) << dense.err;
    ASSERT_EQ(coarse.code, kExitOk) << coarse.err;
    const nlohmann::json d = ParseJson(dense.out), c = ParseJson(coarse.out);
    EXPECT_EQ(d["loglog_points"].get<long>(), seconds);  // every second of the build-up is plotted
    EXPECT_EQ(CurveValue(d), well.CDe2S);
    EXPECT_EQ(CurveValue(d), CurveValue(c));
    // The match point is read back from the overlay's pixel position over axes that follow the
    // data: the two records give it to within a fraction of a percent.
    for (const char* s : {"k", "C"}) {
        EXPECT_NEAR(ResultValue(d, s) / ResultValue(c, s), 1.0, 0.005) << s;
        EXPECT_NEAR(ResultValue(d, s) / (s[0] == 'k' ? well.k : well.C), 1.0, 0.01) << s;
    }
    EXPECT_NEAR(ResultValue(d, "S"), ResultValue(c, "S"), 0.01);
    EXPECT_TRUE(std::filesystem::exists(File("seconds.png")));
}

}  // namespace
}  // namespace korva::match::test
