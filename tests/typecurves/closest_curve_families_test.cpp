// Every shipped family through the engine's closest-curve search, at every stage that searches it
// and for every production-data curve kind: data lying on a curve, and data lying between a curve
// and the next one shown, are found as that curve (the nearer one), whether the family's values
// rise, fall or cross from curve to curve. Once with the filter the family file sets and once
// with every curve shown.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tc_fixture.h"
#include "search_check.h"
#include "support/missing_value.h"
#include "typecurves/closest_curve.h"
#include "typecurves/selection_dialogs.h"

namespace korva::testing {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// What the search of a stage depends on, and how to load its family.
struct Case {
    std::string what;
    int model = 1, method = 0, stage = 0;
    int testClass = 0;
    int compartment = -1;   // two-compartment type of the layer's boundary; -1 none
    int pdaKind = 0;        // production-data curve kind; 0 none
    int pdaChoice = 0;
    int zwdPosition = -1;   // position in the Zwd list of the unknown-length horizontal families
};

class EveryFamilySearch : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        SetTypeCurveFolder(std::string(KORVA_SOURCE_DIR) + "/resources/typecurves");
        engine->bUpdateTCInRealTime = false;
    }

    void Prepare(const Case& c) {
        layer().BoundGeom.iBoundaryType = c.compartment >= 0 ? 10 : 0;
        layer().BoundGeom.iTwoCompartmentType = std::max(c.compartment, 0);
        engine->SetupTCStages();
        SetTestClass(c.testClass);
        engine->bgDoingPDATypecurves = c.pdaKind != 0;
        engine->igPDATC = c.pdaKind;
        engine->iModel = c.model;
        engine->iMethod = c.method;
        engine->iStage = c.stage;
    }

    bool Load(const Case& c) {
        Prepare(c);
        presenter->ClearScripts();
        if (c.zwdPosition >= 0) {
            const int position = c.zwdPosition;
            presenter->SetScriptFor<CFrmTypeCurve6>("CFrmTypeCurve6", [position](CFrmTypeCurve6& d) {
                d.lst_ZwdValue.SetSelectedIndex(position);
                d.btn_OK.PerformClick();
            });
        }
        bool loaded;
        if (c.pdaKind != 0) {
            loaded = engine->LoadPDATypeCurve(c.pdaKind, c.pdaChoice) && engine->iTCImport(true).empty();
        } else {
            loaded = engine->bGetNextFile();
        }
        for (const auto& m : utils->messages) ADD_FAILURE() << m.second;
        utils->messages.clear();
        return loaded && engine->lpTCFamilyTPR;
    }

    // The stages of the plans, the interference, slug, two-compartment and production-data
    // families: one case per distinct search (file, family, column, window, transposition).
    std::vector<Case> AllCases() {
        std::vector<Case> out;
        std::set<std::string> seen;
        auto add = [&](Case c) {
            Prepare(c);
            const int f = engine->iGetMatchType(c.model, c.method, c.stage);
            if (f == kNoTCFamily) return;
            std::ostringstream key;
            key << f << " " << c.compartment << " " << c.testClass << " " << c.pdaKind << " " << c.pdaChoice << " "
                << c.zwdPosition << " " << engine->IsMcKinley(c.model, c.method) << " "
                << (engine->IsDualPorosity(c.model, c.method) && f == 1);
            if (!seen.insert(key.str()).second) return;
            c.what = "model " + std::to_string(c.model) + " method " + std::to_string(c.method) + " stage " +
                     std::to_string(c.stage) + " family " + std::to_string(f);
            if (c.testClass) c.what += " test class " + std::to_string(c.testClass);
            if (c.compartment >= 0) c.what += " two compartments " + std::to_string(c.compartment);
            if (c.pdaKind) c.what += " production-data kind " + std::to_string(c.pdaKind) + " file " + std::to_string(c.pdaChoice);
            if (c.zwdPosition >= 0) c.what += " Zwd " + std::to_string(c.zwdPosition + 1) + "/10";
            out.push_back(c);
        };
        std::vector<int> models;
        for (int m = 1; m <= 11; ++m) models.push_back(m);
        for (int m = 1001; m <= 1004; ++m) models.push_back(m);
        for (int compartment : {-1, 0, 1})
            for (int model : models)
                for (int method : {0, 1})
                    for (int stage = 0; stage < kTCStages; ++stage) {
                        Case c;
                        c.model = model;
                        c.method = method;
                        c.stage = stage;
                        c.compartment = compartment;
                        Prepare(c);
                        const int f = engine->iGetMatchType(model, method, stage);
                        if (compartment >= 0 && f != 22 && f != 23) continue;
                        if (f == 16 || f == 18) {
                            for (int z = 0; z < (f == 16 ? 5 : 9); ++z) {
                                c.zwdPosition = z;
                                add(c);
                            }
                        } else {
                            add(c);
                        }
                    }
        for (int cls : {1, 2}) {
            Case c;
            c.testClass = cls;
            add(c);
        }
        for (int kind : {1, 2, 3, 4, 5}) {
            Case c;
            c.pdaKind = kind;
            add(c);
        }
        for (int choice = 1; choice <= 10; ++choice) {
            Case c;
            c.model = 4;
            c.pdaKind = 8;
            c.pdaChoice = choice;
            add(c);
        }
        return out;
    }

    // The engine's search on data points given in the family's coordinates (x, and the value of
    // the column the stage searches), the overlay unmoved: iClosestCurve and iClosestCurve1.
    std::pair<int, int> Search(const std::vector<double>& x, const std::vector<double>& y, bool bTransposed, int yCol) {
        TPRPtr t;
        EXPECT_TRUE(engine->bCreateTPR(t, static_cast<std::int64_t>(x.size()), 5, true));
        std::vector<double> row(x.size() * 5, kNan);
        for (std::size_t r = 0; r < x.size(); ++r) {
            // The McKinley plot is transposed: its x column holds the values, its y column the time.
            row[r * 5 + (bTransposed ? yCol : 0)] = x[r];
            row[r * 5 + (bTransposed ? 0 : yCol)] = y[r];
        }
        if (!x.empty()) {
            EXPECT_TRUE(engine->bPutRowData(*t, 0, static_cast<std::int64_t>(x.size()) - 1, -1, {}, row));
        }
        engine->lpTypeCurveTPR = {t};
        engine->fTotalX = engine->fTotalY = engine->fOffsetX = engine->fOffsetY = 0.0;
        engine->iClosestCurve = engine->iClosestCurve1 = -1;
        engine->SearchForClosestCurve();
        return {engine->iClosestCurve, engine->iClosestCurve1};
    }

    std::vector<double> Column(int col) {
        TPR_DATA& t = *engine->lpTCFamilyTPR;
        std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
        EXPECT_TRUE(engine->bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v));
        for (double& d : v)
            if (!std::isfinite(d)) d = kNan;
        return v;
    }
};

TEST_F(EveryFamilySearch, DataOnACurveOrBetweenTwoFindTheCurveTheyFollow) {
    const std::vector<Case> cases = AllCases();
    std::set<std::string> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(c));
        files.insert(engine->FileInfo1.szFilename.substr(engine->FileInfo1.szFilename.find_last_of("/\\") + 1));
        const int f = engine->iGetMatchType(c.model, c.method, c.stage);
        const TYPECURVES& fam = engine->TCData[static_cast<std::size_t>(f)];
        const int n = engine->iTCFamilyCurveCount();
        // The column the stage searches (the Pd curves, or the derivatives) and where the data
        // table holds its match.
        const bool bDerivatives = fam.iPdCurves == 2;
        const int yCol = !bDerivatives ? 1 : c.compartment == 1 ? 3 : 4;
        const bool bTransposed = engine->IsMcKinley(c.model, c.method);
        const std::vector<double> x = Column(0);
        std::vector<std::vector<double>> v(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = Column(bDerivatives ? n + 1 + k : k + 1);
        const bool bLinear = c.testClass == 1 || c.pdaKind == 2 || c.pdaKind == 5;

        // The windows searched and the answer each gives: the dual-porosity radial stage
        // searches the halves of the range for its two curves.
        struct Window {
            double from, to;
            bool second;  // iClosestCurve1
        };
        std::vector<Window> windows{{fam.iRangeStart / 100.0, fam.iRangeEnd / 100.0, false}};
        if (engine->IsDualPorosity(c.model, c.method) && f == 1) windows = {{0.0, 0.5, false}, {0.5, 1.0, true}};

        for (const bool bAll : {false, true}) {
            SCOPED_TRACE(bAll ? "every curve shown" : "the family's own filter");
            if (bAll)
                for (int& mode : engine->aiFilterSkipIndex) mode = 0;
            std::vector<int> shown;
            for (int k = 0; k < n; ++k)
                if (engine->TCColumnMeetsFilterCriteria(*engine->lpTCFamilyTPR, k + 1)) shown.push_back(k);
            ASSERT_FALSE(shown.empty());
            int wrong = 0, checked = 0;
            std::ostringstream firstWrong;
            for (const Window& w : windows) {
                const tcgen::SearchProbes probes =
                    tcgen::MakeSearchProbes(x, v, shown, w.from, w.to, tcgen::SearchPixel(v, bLinear));
                for (const tcgen::SearchProbe& p : probes.probes) {
                    std::vector<double> px;
                    for (std::size_t r : p.rows) px.push_back(x[r]);
                    const auto found = Search(px, p.y, bTransposed, yCol);
                    const int got = w.second ? found.second : found.first;
                    ++checked;
                    if (got != p.curve && wrong++ < 8)
                        firstWrong << "\n  " << p.what << " (" << engine->asColumnLabelValues[static_cast<std::size_t>(p.curve)][0]
                                   << "), " << p.rows.size() << " points: found as " << got;
                }
                // Every curve that stands apart from the others somewhere is searched for.
                EXPECT_TRUE(probes.unprobed.empty()) << "curve " << probes.unprobed.front() << " not searched for";
            }
            EXPECT_GT(checked, 0);
            EXPECT_EQ(wrong, 0) << wrong << " of " << checked << " searches wrong:" << firstWrong.str();
        }
    }
    // Every family file of the folder went through the search.
    std::set<std::string> shipped;
    for (const auto& e : std::filesystem::directory_iterator(std::string(KORVA_SOURCE_DIR) + "/resources/typecurves"))
        if (e.path().filename() != "README.md") shipped.insert(e.path().filename().string());
    EXPECT_EQ(files, shipped);
}

// Linear interpolation of a family column over the family's x (ascending); the end values beyond.
double ValueAt(const std::vector<double>& fx, const std::vector<double>& v, double x) {
    const auto j = static_cast<std::size_t>(std::upper_bound(fx.begin(), fx.end(), x) - fx.begin());
    if (j == 0) return v.front();
    if (j >= fx.size()) return v.back();
    const double t = (x - fx[j - 1]) / (fx[j] - fx[j - 1]);
    return v[j - 1] + (v[j] - v[j - 1]) * t;
}

// A data table of the type-curve plot's five columns with x and the searched column as the
// search reads them (transposed on the McKinley plot), in memory or paged.
TPRPtr DataTable(CKorvaGlobalData& e, bool bInMemory, const std::vector<double>& x, const std::vector<double>& y,
                 bool bTransposed, int yCol) {
    TPRPtr t;
    const auto rows = static_cast<std::int64_t>(x.size());
    EXPECT_TRUE(e.bCreateTPR(t, rows, 5, bInMemory));
    const int cols[2] = {bTransposed ? yCol : 0, bTransposed ? 0 : yCol};
    std::vector<double> pairs(2 * x.size());
    for (std::size_t r = 0; r < x.size(); ++r) {
        pairs[2 * r] = x[r];
        pairs[2 * r + 1] = y[r];
    }
    EXPECT_TRUE(e.bPutRowData(*t, 0, rows - 1, 2, cols, pairs));
    EXPECT_EQ(t->bInMemory(), bInMemory);
    return t;
}

// A paged data table is searched through the rows the search samples, kept for the move of the
// overlay: at every stage of every shipped family, over a grid of positions, with the family's
// own filter and every curve shown, in a move and outside one, the curve found is the one the
// whole columns of the same data in memory give. Data sets of 1,500 and 49,999 rows (1,250 rows
// sampled: more than 1,000) for every family, of 1,000,001 rows (the largest sampling stride) for
// one family of each kind.
TEST_F(EveryFamilySearch, PagedDataSearchedThroughItsSampledRowsFindsTheCurveOfTheWholeColumns) {
    const std::vector<Case> cases = AllCases();
    std::set<std::string> kinds;
    int movedAnswers = 0, searches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(c));
        const int f = engine->iGetMatchType(c.model, c.method, c.stage);
        const TYPECURVES& fam = engine->TCData[static_cast<std::size_t>(f)];
        const bool bDerivatives = fam.iPdCurves == 2;
        const int yCol = !bDerivatives ? 1 : c.compartment == 1 ? 3 : 4;
        const bool bTransposed = engine->IsMcKinley(c.model, c.method);
        const bool bHalves = engine->IsDualPorosity(c.model, c.method) && f == 1;
        TPR_DATA& family = *engine->lpTCFamilyTPR;
        const std::vector<int> ownFilter = engine->aiFilterSkipIndex;
        int n = family.iNoOfDataColumns - 1;
        if (engine->iDeriv == 2) n /= 2;
        const int nc = engine->iTCFamilyCurveCount();
        const std::vector<double> fx = Column(0);
        std::vector<std::vector<double>> v(static_cast<std::size_t>(nc));
        double yLo = std::numeric_limits<double>::infinity(), yHi = -yLo;
        for (int k = 0; k < nc; ++k) {
            v[static_cast<std::size_t>(k)] = Column(bDerivatives ? nc + 1 + k : k + 1);
            for (double d : v[static_cast<std::size_t>(k)])
                if (std::isfinite(d)) yLo = std::min(yLo, d), yHi = std::max(yHi, d);
        }
        ASSERT_LT(yLo, yHi);
        const double xLo = *std::min_element(fx.begin(), fx.end()), xHi = *std::max_element(fx.begin(), fx.end());
        const std::string kind = std::to_string(bTransposed) + std::to_string(bDerivatives) + std::to_string(bHalves);
        std::vector<std::int64_t> sizes{1500, 49999};
        if (kinds.insert(kind).second) sizes.push_back(1000001);

        for (const std::int64_t rows : sizes) {
            SCOPED_TRACE(rows);
            // Rows on the curves and between neighbouring ones, a run of rows per curve, with
            // missing points and points above the data limit among them.
            std::vector<double> x(static_cast<std::size_t>(rows)), y(x.size());
            const std::int64_t run = std::max<std::int64_t>(1, rows / 23);
            for (std::int64_t r = 0; r < rows; ++r) {
                const auto i = static_cast<std::size_t>(r);
                x[i] = xLo + (xHi - xLo) * (-0.05 + 1.1 * static_cast<double>(r) / static_cast<double>(rows - 1));
                const auto k = static_cast<std::size_t>((r / run) % nc);
                const double between = static_cast<double>((r * 37) % 100) / 100.0;
                y[i] = (1.0 - between) * ValueAt(fx, v[k], x[i]) + between * ValueAt(fx, v[(k + 1) % v.size()], x[i]);
                if (r % 13 == 0) y[i] = kMissingValue;
                if (r % 17 == 0) x[i] = kNan;
                if (r % 19 == 0) y[i] = 2e11;
            }
            TPRPtr inMemory = DataTable(*engine, true, x, y, bTransposed, yCol);
            TPRPtr paged = DataTable(*engine, false, x, y, bTransposed, yCol);
            engine->lpTypeCurveTPR = {paged};
            auto search = [&](TPR_DATA& data) {
                if (!bHalves) return std::pair{engine->FindClosestCurve(data, family, n, 0), 0};
                return std::pair{engine->FindClosestCurve(data, family, n, 1), engine->FindClosestCurve(data, family, n, 2)};
            };
            for (const bool bMove : {true, false}) {
                engine->bInMatch = bMove;
                std::pair<int, int> unmoved{-1, -1};
                // Outside a move the points are read as in one, only not kept: a coarser grid.
                const int step = bMove ? 1 : 2;
                for (int mx = -2; mx <= 2; mx += step)
                    for (int my = -2; my <= 2; my += step)
                        for (const bool bAll : {false, true}) {
                            engine->fTotalX = mx * (xHi - xLo) / 8.0;
                            engine->fTotalY = my * (yHi - yLo) / 8.0;
                            engine->aiFilterSkipIndex = bAll ? std::vector<int>(ownFilter.size(), 0) : ownFilter;
                            const auto want = search(*inMemory);
                            ASSERT_EQ(search(*paged), want) << "movement " << mx << ", " << my << (bAll ? ", every curve" : "");
                            if (mx == 0 && my == 0 && !bAll) unmoved = want;
                            else if (want != unmoved && !bAll) ++movedAnswers;
                            ++searches;
                        }
                // Kept for the move: the sampled points only, and nothing outside a move.
                EXPECT_EQ(engine->TCSamples.bHeld(), bMove);
                if (bMove) {
                    const std::int64_t stride = ClosestCurveSampleStride(rows);
                    EXPECT_LE(static_cast<std::int64_t>(engine->TCSamples.x.size()), 2 * (rows / stride + 1));
                }
            }
            engine->lpTypeCurveTPR.clear();
        }
        engine->fTotalX = engine->fTotalY = 0.0;
    }
    // The positions move the answer: the comparisons are of different curves, not of one.
    EXPECT_GT(movedAnswers, searches / 4) << movedAnswers << " of " << searches;
}

}  // namespace
}  // namespace korva::testing
