// The shipped type-curve family files: their layout as the family reader reads it, the density of
// their x rows, and that the generator still writes the same numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "family.h"
#include "laplace.h"
#include "search_check.h"
#include "solutions.h"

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
    {"faults.tcb", 1, {4}, true},      {"radhomog.tch", 1, {0}, true},   {"mckinley.tcy", 109, {0}, false},
    {"infconc.tci", 2, {0, 5}, true},
    {"unfluxc.tcu", 3, {0, 5}, true},  {"fincon.tcf", 7, {0, 5}, true},  {"whcns.tcv", 7, {0, 11}, true},
    {"whc.tcw", 7, {0, 9}, true},      {"dualp11.tcl", 8, {0}, true},
    {"dphipss.tcn", 8, {0, 6}, true},  {"dphitrn.tco", 8, {0, 8}, true}, {"dperm.tca", 10, {0}, true},
    {"eifnt.tce", 6, {0}, true},
    {"slug.tcs", 101, {0}, false},    {"RADCOMP.tcd", 17, {0}, true},
    {"mpartpen.tcc", 16, {0}, true},   {"tgascap.tcg", 18, {0}, true},
    {"RADHOMOG.TCAG1", 1, {0}, false}, {"RADHOMOG.TCAG2", 1, {0}, false},
    {"FRACWELL.TCAG4", 2, {0, 5}, false}, {"FRACWELL.TCAG5", 2, {0, 5}, false},
    {"FINCON1,TCAG7", 7, {0}, false},     {"FINCON2,TCAG7", 7, {0}, false},     {"FINCON3,TCAG7", 7, {0}, false},
    {"FINCON4,TCAG7", 7, {0}, false},     {"FINCON5,TCAG7", 7, {0}, false},     {"FINCON6,TCAG7", 7, {0}, false},
    {"FINCON7,TCAG7", 7, {0}, false},     {"FINCON8,TCAG7", 7, {0}, false},     {"FINCON9,TCAG7", 7, {0}, false},
    {"FINCON10,TCAG7", 7, {0}, false},
    {"horznflf.tck", 13, {0, 10}, true},  {"horznfld.t1j", 12, {0, 10}, true}, {"horznfld.t2j", 12, {0, 10}, true},
    {"horznfld.t3j", 12, {0, 10}, true},  {"horznfld.t4j", 12, {0, 10}, true}, {"horznfld.t5j", 12, {0, 10}, true},
    {"horzcnlf.tcq", 15, {0, 10}, true},  {"horzcnld.t1p", 14, {0, 10}, true}, {"horzcnld.t2p", 14, {0, 10}, true},
    {"horzcnld.t3p", 14, {0, 10}, true},  {"horzcnld.t4p", 14, {0, 10}, true}, {"horzcnld.t5p", 14, {0, 10}, true},
    {"horzcnld.t6p", 14, {0, 10}, true},  {"horzcnld.t7p", 14, {0, 10}, true}, {"horzcnld.t8p", 14, {0, 10}, true},
    {"horzcnld.t9p", 14, {0, 10}, true},
    {"comp_dd.tcm", 19, {0}, true},    {"comp_bu.tcz", 20, {0}, true},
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
    // An empty line is a missing value (NaN here).
    auto readBlock = [&](std::vector<double>& v) {
        for (int i = 0; i < p; ++i) {
            if (!std::getline(in, line)) return false;
            const std::string t = Trim(line);
            v.push_back(t.empty() ? std::nan("") : std::stod(t));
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

// Runs body(0..n-1) on the machine's threads.
// The finite-conductivity production-data files: a linear system per Laplace value and a time
// search per point; their tests sample a few points.
bool Costly(const FamilySpec& spec) { return spec.ext == ",TCAG7"; }

void ParallelFor(std::size_t n, const std::function<void(std::size_t)>& body) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++) body(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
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
        EXPECT_LE(n * (e.derivatives ? 2 : 1) + 1, 200u);  // the family table, x column included
        EXPECT_EQ(f.trailingLines, 0);
        EXPECT_EQ(f.derivLabels, e.derivatives ? f.labels : std::vector<std::string>{});
        ASSERT_LE(f.labelNames.size(), 5u);
        for (const std::string& l : f.labels) {
            EXPECT_LE(Split(l, ',').size(), f.labelNames.size()) << l;
            for (const std::string& item : Split(l, ',')) EXPECT_LT(item.size(), 100u);
        }
        // x rows ascend; every value a plotted log-log curve takes is positive and finite (the
        // Cartesian production-data curves too: rates and cumulatives); only derivative values
        // may be missing.
        for (std::size_t r = 1; r < f.x.size(); ++r) EXPECT_GT(f.x[r], f.x[r - 1]);
        for (const auto& curve : f.pd)
            for (double v : curve) EXPECT_TRUE(std::isfinite(v) && v > 0.0) << v;
        for (const auto& curve : f.deriv) {
            std::size_t present = 0;
            for (double v : curve) {
                if (std::isnan(v)) continue;
                ++present;
                EXPECT_TRUE(std::isfinite(v) && v > 0.0) << v;
            }
            EXPECT_GT(present, f.x.size() / 4);
        }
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
    // The x rows of every family and a sample of its curves and rows are computed again and
    // compared with the file, to its printed precision; the closest-curve search finds every
    // curve of the file, as the generator checks before it writes one.
    for (const FamilySpec& spec : AllFamilies()) {
        SCOPED_TRACE(spec.stem + spec.ext);
        ReadFamily f;
        ASSERT_TRUE(Read(ShippedPath(spec), f));
        EXPECT_EQ(SearchFaults(spec, f.x, f.pd, f.deriv), std::vector<std::string>{});
        ASSERT_EQ(MakeXRows(spec.xSpans), f.x);
        ASSERT_EQ(f.labels, spec.labels);
        const bool costly = Costly(spec);
        std::vector<std::size_t> curves;
        for (std::size_t c = 0; c < spec.labels.size(); c += costly ? 13 : 5) curves.push_back(c);
        // The costly families' first row too, where the flux near the well asks most of the
        // fracture's segments (curve 0 is xe/xf = 1, the earliest time on xf).
        std::vector<std::size_t> rows;
        if (costly) rows.push_back(0);
        for (std::size_t r = costly ? 20 : 0; r < f.x.size(); r += costly ? 50 : 7) rows.push_back(r);
        std::vector<std::vector<CurvePoint>> values(rows.size());
        ParallelFor(rows.size(), [&](std::size_t i) { values[i] = EvaluateCurves(spec, curves, f.x[rows[i]]); });
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t k = 0; k < curves.size(); ++k) {
                const std::size_t c = curves[k], r = rows[i];
                EXPECT_NEAR(values[i][k].pd, f.pd[c][r], PrintTolerance(f.pd[c][r])) << c << " " << r;
                if (!spec.derivatives) continue;
                if (std::isnan(f.deriv[c][r])) {
                    EXPECT_TRUE(std::isnan(values[i][k].deriv)) << c << " " << r;
                } else {
                    EXPECT_NEAR(values[i][k].deriv, f.deriv[c][r], PrintTolerance(f.deriv[c][r])) << c << " " << r;
                }
            }
        }
    }
}

TEST(ShippedTypeCurveFiles, TransitionCurvesAreTheFiniteRadiusSteadyState) {
    // Every row of every curve against the closed form of the omega -> 0 storage-and-skin well
    // (skin as the effective radius), q = sqrt(lambda e^-2S): pD = R (1 - exp(-x/R)),
    // dpD/d ln x = x exp(-x/R), R = K0(q)/(q K1(q)), to the printed digits; the derivative is
    // left out exactly where it falls below 5e-4. The line source's R = K0(q) is 9 % low at 0.1.
    ReadFamily f;
    ASSERT_TRUE(Read(std::string(KORVA_SOURCE_DIR) + "/resources/typecurves/dualp11.tcl", f));
    ASSERT_EQ(f.labels.size(), 39u);
    for (std::size_t c = 0; c < f.labels.size(); ++c) {
        const double q = std::sqrt(std::stod(f.labels[c]));
        const double R = std::cyl_bessel_k(0.0, q) / (q * std::cyl_bessel_k(1.0, q));
        for (std::size_t r = 0; r < f.x.size(); ++r) {
            const double x = f.x[r];
            EXPECT_NEAR(f.pd[c][r], R * -std::expm1(-x / R), 1e-5 * f.pd[c][r]) << f.labels[c] << " " << x;
            const double d = x * std::exp(-x / R);
            if (d < 5e-4 * (1.0 - 1e-5)) {
                EXPECT_TRUE(std::isnan(f.deriv[c][r])) << f.labels[c] << " " << x;
            } else if (d > 5e-4 * (1.0 + 1e-5)) {
                EXPECT_NEAR(f.deriv[c][r], d, 1e-5 * d) << f.labels[c] << " " << x;
            }
        }
    }
}

// s pwD of an infinitely long fracture of conductivity FCD in an infinite reservoir (lengths on xf,
// a unit rate a wing): by the Fourier transform along the fracture, with the formation's K0 kernel
// and linear Darcy flow in it, the exact int_0^inf 2 dk/(FCD k^2 + 2 sqrt(s + k^2)), summed by the
// trapezoidal rule in ln k. Early bilinear flow: 2.4508 tD^(1/4)/sqrt(FCD).
cplx InfiniteFractureLaplace(cplx s, double fcd) {
    constexpr double h = 0.04;
    cplx sum = 0.0;
    for (double u = -30.0; u <= 30.0; u += h) {
        const double k = std::exp(u);
        sum += k / (fcd * k * k + 2.0 * std::sqrt(s + k * k));
    }
    return 2.0 * h * sum;
}

TEST(ShippedTypeCurveFiles, FiniteConductivityProductionCurvesStartOnTheInfiniteFracture) {
    // xe/xf = 1: the fracture reaches the walls, and its images across them continue it, so until
    // the images' wells and the far walls are felt the rate is the infinite fracture's at constant
    // pressure, qD(s) = 1/(s^2 pwD), read at the same material-balance time on the square's area
    // 4 xf^2. That holds to 0.01 % over the first decade for FCD 1 to 5 and over the first 8 rows
    // for FCD 10 (later the tip is felt); the files' earliest rows, where the segments are
    // coarsest against the flux near the well, are held to it.
    ReadFamily f;
    ASSERT_TRUE(Read(std::string(KORVA_SOURCE_DIR) + "/resources/typecurves/FINCON10,TCAG7", f));
    struct Point {
        std::size_t curve, row;
        double fcd;
    };
    std::vector<Point> points;
    for (std::size_t c = 0; c < f.labels.size(); ++c) {
        const std::vector<std::string> l = Split(f.labels[c], ',');
        ASSERT_EQ(l.size(), 2u);
        const double fcd = std::stod(l[1]);
        if (std::stod(l[0]) != 1.0 || fcd > 10.0) continue;
        for (std::size_t r = 0; r <= (fcd < 10.0 ? 20u : 8u); r += 4) points.push_back({c, r, fcd});
    }
    ASSERT_EQ(points.size(), 27u);
    std::vector<double> exact(points.size());
    ParallelFor(points.size(), [&](std::size_t i) {
        const double fcd = points[i].fcd;
        auto byArea = [fcd](double tda) {
            const double td = 4.0 * tda;
            std::vector<cplx> q, c;
            for (cplx s : DeHoogNodes(td)) {
                const cplx v = 1.0 / (s * InfiniteFractureLaplace(s, fcd));
                q.push_back(v);
                c.push_back(v / s);
            }
            return Production{DeHoogFromSamples(q, td), DeHoogFromSamples(c, td) / 4.0};
        };
        exact[i] = RateAtMaterialBalanceTime(byArea, f.x[points[i].row]);
    });
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(f.pd[points[i].curve][points[i].row] / exact[i], 1.0, 2.5e-3)
            << "FCD " << points[i].fcd << " tcDA " << f.x[points[i].row];
    // The closed form's own start: bilinear flow, pwD = pi/(sqrt(2 FCD) Gamma(5/4)) tD^(1/4).
    const double td = 1e-9, fcd = 2.0;
    std::vector<cplx> v;
    for (cplx s : DeHoogNodes(td)) v.push_back(InfiniteFractureLaplace(s, fcd) / s);
    EXPECT_NEAR(DeHoogFromSamples(v, td) / (kPi / (std::sqrt(2.0 * fcd) * std::tgamma(1.25)) * std::pow(td, 0.25)), 1.0,
                2e-3);
}

// The data the closest-curve checks put to the search: points on a curve where it stands apart,
// and points a third and two thirds of the way to the next curve where no other lies between.
TEST(ClosestCurveSearchProbes, LieOnTheCurvesAndBetweenNeighbours) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x{0.0, 1.0, 2.0, 3.0, 4.0};
    // Falling values; curve 1 meets curve 0 at row 1 and crosses below curve 2 at row 4; curve 2
    // has no value at row 2, so none is read at row 3 either.
    const std::vector<std::vector<double>> v{
        {1.0, 1.0, 1.0, 1.0, 1.0},
        {0.5, 1.001, 0.5, 0.5, -0.4},
        {0.48, 0.0, nan, 0.0, 0.0},
    };
    const SearchProbes p = MakeSearchProbes(x, v, {0, 1, 2}, 0.0, 1.0, 0.005);
    EXPECT_TRUE(p.unprobed.empty());
    auto find = [&](const std::string& what) -> const SearchProbe* {
        for (const SearchProbe& q : p.probes)
            if (q.what == what) return &q;
        return nullptr;
    };
    const SearchProbe* on0 = find("on 0");
    ASSERT_NE(on0, nullptr);
    EXPECT_EQ(on0->rows, (std::vector<std::size_t>{0, 2, 3, 4}));  // not where curve 1 lies within a pixel
    // Curve 2: at row 0 the lowest but nearer than the near-curve distance to curve 1; at row 1
    // the lowest, farther; at row 4 above curve 1; rows 2 and 3 have no value of it.
    const SearchProbe* on2 = find("on 2");
    ASSERT_NE(on2, nullptr);
    EXPECT_EQ(on2->rows, (std::vector<std::size_t>{1, 4}));
    const SearchProbe* near = find("a third of the way from 1 and 2");
    const SearchProbe* far = find("two thirds of the way from 1 and 2");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(near->curve, 1);
    EXPECT_EQ(far->curve, 2);
    // Not at row 1, where curve 0 lies between them, nor where curve 2 has no value.
    EXPECT_EQ(near->rows, (std::vector<std::size_t>{0, 4}));
    EXPECT_NEAR(near->y[0], 0.5 - 0.02 / 3.0, 1e-12);
    EXPECT_NEAR(far->y[1], -0.4 + 0.8 / 3.0, 1e-12);
    // Between curves 0 and 1: not at row 1, where they lie within a pixel, nor at row 4, where
    // curve 2 lies between them.
    const SearchProbe* between01 = find("a third of the way from 0 and 1");
    ASSERT_NE(between01, nullptr);
    EXPECT_EQ(between01->rows, (std::vector<std::size_t>{0, 2, 3}));
    // A window keeps its rows: the second half of the x range.
    const SearchProbes late = MakeSearchProbes(x, v, {0, 1, 2}, 0.5, 1.0, 0.005);
    for (const SearchProbe& q : late.probes)
        for (std::size_t r : q.rows) EXPECT_GE(r, 2u) << q.what;
}

TEST(ShippedTypeCurveFiles, RowsAreDenseEnoughForLogLogInterpolation) {
    // Between any two rows the curve departs from the straight log-log line by at most 0.1 %; for
    // the slug family, plotted on a linear ratio axis, by at most 0.001 of the full ratio; for the
    // Cartesian production-data families, drawn straight between rows on linear axes, by at most
    // 0.001 of the unit rate axis (0.1 % above it).
    for (const FamilySpec& spec : AllFamilies()) {
        SCOPED_TRACE(spec.stem + spec.ext);
        ReadFamily f;
        ASSERT_TRUE(Read(ShippedPath(spec), f));
        const bool logY = spec.modelCode != 101 && !spec.cartesian;
        std::vector<std::size_t> curves;
        const std::size_t step = std::max<std::size_t>(1, spec.labels.size() / 12);
        for (std::size_t c = 0; c < spec.labels.size(); c += step) curves.push_back(c);
        // Families dear to evaluate: one curve, a few rows spread over the whole range.
        const bool costly = Costly(spec);
        if (costly) curves = {spec.labels.size() / 2};
        std::vector<std::size_t> intervals;
        for (std::size_t r = costly ? 3 : 0; r + 1 < f.x.size(); r += costly ? 23 : 1) intervals.push_back(r);
        std::vector<double> worst(f.x.size(), 0.0);
        ParallelFor(intervals.size(), [&](std::size_t i) {
            const std::size_t r = intervals[i];
            const double xm = spec.cartesian ? 0.5 * (f.x[r] + f.x[r + 1]) : std::sqrt(f.x[r] * f.x[r + 1]);
            const std::vector<CurvePoint> v = EvaluateCurves(spec, curves, xm);
            for (std::size_t k = 0; k < curves.size(); ++k) {
                const std::size_t c = curves[k];
                double ipd = Interpolate(f.x[r], f.pd[c][r], f.x[r + 1], f.pd[c][r + 1], xm, logY);
                if (spec.cartesian)
                    ipd = f.pd[c][r] + (xm - f.x[r]) / (f.x[r + 1] - f.x[r]) * (f.pd[c][r + 1] - f.pd[c][r]);
                const double scale = logY ? std::fabs(v[k].pd) : spec.cartesian ? std::max(1.0, v[k].pd) : 1.0;
                double err = std::fabs(ipd - v[k].pd) / scale;
                if (spec.derivatives && !std::isnan(f.deriv[c][r]) && !std::isnan(f.deriv[c][r + 1])) {
                    const double id = Interpolate(f.x[r], f.deriv[c][r], f.x[r + 1], f.deriv[c][r + 1], xm, true);
                    err = std::max(err, std::fabs(id - v[k].deriv) / std::fabs(v[k].deriv));
                }
                worst[r] = std::max(worst[r], err);
            }
        });
        const auto at = std::max_element(worst.begin(), worst.end());
        EXPECT_LT(*at, 1e-3) << "between rows " << (at - worst.begin()) << " and " << (at - worst.begin() + 1);
    }
}

}  // namespace
}  // namespace korva::tcgen
