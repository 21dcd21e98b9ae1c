// The shipped type-curve family files: their layout as the family reader reads it, the density of
// their x rows, and that the generator still writes the same numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "family.h"

namespace korva::tcgen {
namespace {

// What the reader accepts per family: file name, model code, axis flags, whether derivative
// curves are offered (iPdCurves 0 means Pd curves only).
struct Expected {
    const char* file;
    int model;
    std::vector<int> axisFlags;
    bool derivatives;
};

const Expected kExpected[] = {
    {"radhomog.tch", 1, {0}, true},
};

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep)) out.push_back(item);
    if (!text.empty() && text.back() == sep) out.emplace_back();
    return out;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

struct ReadFamily {
    std::vector<std::string> header;
    std::vector<std::string> labelNames;
    std::vector<double> x;
    std::vector<std::string> labels, derivLabels;
    std::vector<std::vector<double>> pd, deriv;
    int trailingLines = 0;
};

// Reads a family file by the layout rules: header, P x lines, then per curve a label line and P
// value lines, then the derivative blocks in the same order.
::testing::AssertionResult Read(const std::string& path, ReadFamily& f) {
    std::ifstream in(path);
    if (!in) return ::testing::AssertionFailure() << "cannot open " << path;
    std::string line;
    std::getline(in, line);
    std::istringstream h(line);
    for (std::string field; h >> field;) f.header.push_back(field);
    if (f.header.size() < 7) return ::testing::AssertionFailure() << "header has " << f.header.size() << " fields";
    const int n = std::stoi(f.header[1]);
    const int p = std::stoi(f.header[2]);
    const bool deriv = f.header[4] == "2";
    f.labelNames = Split(f.header[5], ',');
    auto readBlock = [&](std::vector<double>& v) {
        for (int i = 0; i < p; ++i) {
            if (!std::getline(in, line)) return false;
            v.push_back(std::stod(Trim(line)));
        }
        return true;
    };
    if (!readBlock(f.x)) return ::testing::AssertionFailure() << "short x block";
    for (int pass = 0; pass < (deriv ? 2 : 1); ++pass) {
        for (int c = 0; c < n; ++c) {
            if (!std::getline(in, line)) return ::testing::AssertionFailure() << "missing label line";
            (pass == 0 ? f.labels : f.derivLabels).push_back(Trim(line));
            std::vector<double> v;
            if (!readBlock(v)) return ::testing::AssertionFailure() << "short curve block " << c;
            (pass == 0 ? f.pd : f.deriv).push_back(std::move(v));
        }
    }
    while (std::getline(in, line))
        if (!Trim(line).empty()) ++f.trailingLines;
    return ::testing::AssertionSuccess();
}

std::string ShippedPath(const FamilySpec& s) {
    return std::string(KORVA_SOURCE_DIR) + "/resources/typecurves/" + s.stem + s.ext;
}

// Half a unit of the last printed digit (six significant digits), with a little room.
double PrintTolerance(double v) {
    if (v == 0.0) return 1e-300;
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 5.0) * 1.001 + 1e-9 * std::fabs(v);
}

// Linear interpolation between neighbouring rows in log-log (plain y for a ratio family).
double Interpolate(double x0, double y0, double x1, double y1, double x, bool logY) {
    const double w = std::log(x / x0) / std::log(x1 / x0);
    if (!logY) return y0 + w * (y1 - y0);
    return std::exp(std::log(y0) + w * (std::log(y1) - std::log(y0)));
}

TEST(ShippedTypeCurveFiles, EveryFamilyHasItsFileWithTheLayoutTheReaderExpects) {
    const auto all = AllFamilies();
    ASSERT_EQ(all.size(), std::size(kExpected));
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.file);
        const FamilySpec* spec = nullptr;
        for (const auto& s : all)
            if (s.stem + s.ext == e.file) spec = &s;
        ASSERT_NE(spec, nullptr);
        ReadFamily f;
        ASSERT_TRUE(Read(ShippedPath(*spec), f));
        EXPECT_EQ(std::stoi(f.header[0]), e.model);
        EXPECT_NE(std::find(e.axisFlags.begin(), e.axisFlags.end(), std::stoi(f.header[3])), e.axisFlags.end());
        EXPECT_EQ(f.header[4] == "2", e.derivatives);
        const std::size_t n = f.labels.size();
        EXPECT_GT(n, 0u);
        EXPECT_LE(n * (e.derivatives ? 2 : 1), 200u);
        EXPECT_EQ(f.trailingLines, 0);
        EXPECT_EQ(f.derivLabels, e.derivatives ? f.labels : std::vector<std::string>{});
        ASSERT_LE(f.labelNames.size(), 5u);
        for (const std::string& l : f.labels) {
            EXPECT_LE(Split(l, ',').size(), f.labelNames.size()) << l;
            for (const std::string& item : Split(l, ',')) EXPECT_LT(item.size(), 100u);
        }
        // x rows ascend; every value a plotted log-log curve takes is positive and finite.
        for (std::size_t r = 1; r < f.x.size(); ++r) EXPECT_GT(f.x[r], f.x[r - 1]);
        for (const auto& block : {f.pd, f.deriv})
            for (const auto& curve : block)
                for (double v : curve) EXPECT_TRUE(std::isfinite(v) && v > 0.0) << v;
        // Default filters: triples within the label count, positions inside the label list.
        if (f.header.size() > 7) {
            const auto items = Split(f.header[7], ',');
            EXPECT_EQ(items.size() % 3, 0u);
            EXPECT_LE(items.size() / 3, f.labelNames.size());
            for (std::size_t i = 0; i + 2 < items.size(); i += 3) {
                EXPECT_LT(std::stoul(items[i]), n);
                EXPECT_LT(std::stoul(items[i + 1]), n);
            }
        }
    }
}

TEST(ShippedTypeCurveFiles, RegeneratedCurvesEqualTheShippedOnes) {
    // A sample of curves of every family is computed again and compared with the file.
    for (const FamilySpec& spec : AllFamilies()) {
        SCOPED_TRACE(spec.stem);
        ReadFamily f;
        ASSERT_TRUE(Read(ShippedPath(spec), f));
        std::vector<std::size_t> sample;
        for (std::size_t c = 0; c < spec.labels.size(); c += 11) sample.push_back(c);
        const FamilyData data = ComputeFamily(spec, sample);
        ASSERT_EQ(data.x, f.x);
        ASSERT_EQ(f.labels.size(), spec.labels.size());
        for (std::size_t i = 0; i < sample.size(); ++i) {
            const std::size_t c = sample[i];
            EXPECT_EQ(f.labels[c], spec.labels[c]);
            for (std::size_t r = 0; r < f.x.size(); ++r) {
                EXPECT_NEAR(data.values[i][r].pd, f.pd[c][r], PrintTolerance(f.pd[c][r])) << c << " " << r;
                if (spec.derivatives) {
                    EXPECT_NEAR(data.values[i][r].deriv, f.deriv[c][r], PrintTolerance(f.deriv[c][r])) << c << " " << r;
                }
            }
        }
    }
}

TEST(ShippedTypeCurveFiles, RowsAreDenseEnoughForLogLogInterpolation) {
    // Between any two rows the curve departs from the straight log-log line by at most 0.1 %.
    for (const FamilySpec& spec : AllFamilies()) {
        SCOPED_TRACE(spec.stem);
        ReadFamily f;
        ASSERT_TRUE(Read(ShippedPath(spec), f));
        const bool logY = spec.modelCode != 101;  // the slug family holds a plain ratio
        std::vector<std::size_t> sample;
        const std::size_t step = std::max<std::size_t>(1, spec.labels.size() / 12);
        for (std::size_t c = 0; c < spec.labels.size(); c += step) sample.push_back(c);
        std::vector<double> worst(sample.size(), 0.0);
        std::vector<std::thread> pool;
        for (std::size_t i = 0; i < sample.size(); ++i) {
            pool.emplace_back([&, i] {
                const std::size_t c = sample[i];
                for (std::size_t r = 0; r + 1 < f.x.size(); ++r) {
                    const double xm = std::sqrt(f.x[r] * f.x[r + 1]);
                    const CurvePoint p = spec.evaluate(c, xm);
                    const double ipd = Interpolate(f.x[r], f.pd[c][r], f.x[r + 1], f.pd[c][r + 1], xm, logY);
                    double err = std::fabs(ipd - p.pd) / std::fabs(p.pd);
                    if (spec.derivatives) {
                        const double id = Interpolate(f.x[r], f.deriv[c][r], f.x[r + 1], f.deriv[c][r + 1], xm, true);
                        err = std::max(err, std::fabs(id - p.deriv) / std::fabs(p.deriv));
                    }
                    worst[i] = std::max(worst[i], err);
                }
            });
        }
        for (auto& t : pool) t.join();
        for (std::size_t i = 0; i < sample.size(); ++i) EXPECT_LT(worst[i], 1e-3) << "curve " << sample[i];
    }
}

}  // namespace
}  // namespace korva::tcgen
