// The test data store against a plain model of its tables: seeded random operations, many of
// them across the paging blocks' edges, with refused bad indexes that must change nothing.
#include <random>

#include "data/paging_file.h"
#include "data_fixture.h"

namespace korva::testing {
namespace {

constexpr std::int64_t kBlock = kPagingBlockRows;

// What the store should hold: one vector per column and the flags.
struct Model {
    std::vector<std::vector<double>> cols;
    std::vector<std::uint8_t> flags;
    std::int64_t Rows() const { return static_cast<std::int64_t>(flags.size()); }
    void Resize(std::int64_t rows) {
        for (auto& c : cols) c.resize(static_cast<std::size_t>(rows), 0.0);
        flags.resize(static_cast<std::size_t>(rows), 0);
    }
};

enum class Kind { InMemory, Paged, MovesToDisk };

class StoreModel : public DataStoreTest, public ::testing::WithParamInterface<Kind> {};
INSTANTIATE_TEST_SUITE_P(Kinds, StoreModel, ::testing::Values(Kind::InMemory, Kind::Paged, Kind::MovesToDisk),
                         [](const auto& info) {
                             return info.param == Kind::InMemory ? "InMemory"
                                    : info.param == Kind::Paged  ? "Paged"
                                                                 : "MovesToDisk";
                         });

TEST_P(StoreModel, SeededOperationsAgreeWithAPlainModel) {
    std::mt19937_64 rng(20260723u + static_cast<unsigned>(GetParam()));
    auto uniform = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
    if (GetParam() == Kind::MovesToDisk) engine.lMaxInMemoryRows = static_cast<std::int32_t>(kBlock + 100);
    TPRPtr t;
    ASSERT_TRUE(engine.bCreateTPR(t, 10, 3, GetParam() != Kind::Paged));
    Model m;
    m.cols.assign(3, {});
    m.Resize(10);
    double next = 1.0;

    // A row near a block edge (or anywhere), kept below about three blocks.
    auto someRow = [&]() -> std::int64_t {
        if (uniform(0, 3) == 0) return uniform(0, 3 * kBlock);
        return std::max<std::int64_t>(0, kBlock * uniform(0, 3) + uniform(-40, 40));
    };
    // Columns: -1 (all) or a list, duplicates allowed (the last one written wins).
    auto someColumns = [&](int& n, std::vector<int>& cols) {
        const int nc = static_cast<int>(m.cols.size());
        cols.clear();
        if (nc == 0 || uniform(0, 2) == 0) {
            n = -1;
            return;
        }
        n = static_cast<int>(uniform(1, nc + 1));
        for (int j = 0; j < n; ++j) cols.push_back(static_cast<int>(uniform(0, nc - 1)));
    };
    auto expectSame = [&](const char* what, int op) {
        ASSERT_EQ(t->lNoOfDataRows, m.Rows()) << what << " op " << op;
        ASSERT_EQ(t->iNoOfDataColumns, static_cast<int>(m.cols.size())) << what << " op " << op;
        if (m.Rows() == 0) return;
        const std::size_t nc = m.cols.size();
        std::vector<double> cells(static_cast<std::size_t>(m.Rows()) * nc);
        std::vector<std::uint8_t> flags(static_cast<std::size_t>(m.Rows()));
        ASSERT_TRUE(engine.bGetRowData(*t, 0, m.Rows() - 1, -1, {}, cells));
        ASSERT_TRUE(engine.bGetRowFlags(*t, 0, m.Rows() - 1, flags));
        for (std::size_t r = 0; r < flags.size(); ++r) {
            for (std::size_t c = 0; c < nc; ++c)
                ASSERT_EQ(cells[r * nc + c], m.cols[c][r]) << what << " op " << op << " row " << r << " column " << c;
            ASSERT_EQ(flags[r], m.flags[r]) << what << " op " << op << " row " << r;
        }
    };

    int refused = 0;
    for (int op = 0; op < 3000; ++op) {
        const std::int64_t a = someRow();
        const std::int64_t b = std::max(a, uniform(0, 2) == 0 ? someRow() : a + uniform(0, 60));
        const std::int64_t rows = b - a + 1;
        int n = -1;
        std::vector<int> cols;
        switch (uniform(0, 9)) {
            case 0:
            case 1:
            case 2: {  // put, growing when past the end
                someColumns(n, cols);
                const std::size_t k = n == -1 ? m.cols.size() : static_cast<std::size_t>(n);
                std::vector<double> v(static_cast<std::size_t>(rows) * k);
                for (auto& x : v) x = next++;
                ASSERT_TRUE(engine.bPutRowData(*t, a, b, n, cols, v)) << "op " << op;
                if (b >= m.Rows()) m.Resize(b + 1);
                for (std::int64_t r = 0; r < rows; ++r)
                    for (std::size_t j = 0; j < k; ++j)
                        m.cols[n == -1 ? j : static_cast<std::size_t>(cols[j])][static_cast<std::size_t>(a + r)] =
                            v[static_cast<std::size_t>(r) * k + j];
                break;
            }
            case 3:
            case 4: {  // get over rows that exist
                if (m.Rows() == 0) break;
                const std::int64_t lo = std::min(a, m.Rows() - 1), hi = std::min(b, m.Rows() - 1);
                someColumns(n, cols);
                const std::size_t k = n == -1 ? m.cols.size() : static_cast<std::size_t>(n);
                std::vector<double> v(static_cast<std::size_t>(hi - lo + 1) * k);
                ASSERT_TRUE(engine.bGetRowData(*t, lo, hi, n, cols, v)) << "op " << op;
                for (std::int64_t r = lo; r <= hi; ++r)
                    for (std::size_t j = 0; j < k; ++j)
                        ASSERT_EQ(v[static_cast<std::size_t>(r - lo) * k + j],
                                  m.cols[n == -1 ? j : static_cast<std::size_t>(cols[j])][static_cast<std::size_t>(r)])
                            << "op " << op;
                break;
            }
            case 5: {  // flags over rows that exist
                if (m.Rows() == 0) break;
                const std::int64_t lo = std::min(a, m.Rows() - 1), hi = std::min(b, m.Rows() - 1);
                std::vector<std::uint8_t> f(static_cast<std::size_t>(hi - lo + 1));
                for (auto& x : f) x = static_cast<std::uint8_t>(uniform(0, 255));
                ASSERT_TRUE(engine.bPutRowFlags(*t, lo, hi, f)) << "op " << op;
                std::copy(f.begin(), f.end(), m.flags.begin() + lo);
                break;
            }
            case 6: {  // truncate (rows grown again later read as zeros)
                const std::int64_t to = uniform(0, 3) == 0 ? uniform(0, m.Rows()) : std::min(a, m.Rows());
                ASSERT_TRUE(engine.bTruncateTPR(*t, to)) << "op " << op;
                m.Resize(to);
                break;
            }
            case 7: {  // insert or delete a column
                const int nc = static_cast<int>(m.cols.size());
                if ((uniform(0, 1) == 0 || nc == 0) && nc < 6) {
                    const int at = static_cast<int>(uniform(0, nc));
                    ASSERT_TRUE(engine.bInsertColumn(*t, at)) << "op " << op;
                    m.cols.insert(m.cols.begin() + at, std::vector<double>(static_cast<std::size_t>(m.Rows()), 0.0));
                } else if (nc > 0) {
                    const int at = static_cast<int>(uniform(0, nc - 1));
                    ASSERT_TRUE(engine.bDeleteColumn(*t, at)) << "op " << op;
                    m.cols.erase(m.cols.begin() + at);
                }
                break;
            }
            default: {  // bad indexes and short arrays: refused, nothing changes
                const std::int64_t rowsNow = m.Rows();
                const int nc = static_cast<int>(m.cols.size());
                std::vector<double> v(static_cast<std::size_t>(rows) * static_cast<std::size_t>(std::max(nc, 1)) + 8);
                std::vector<std::uint8_t> f(static_cast<std::size_t>(rows) + 8);
                int bad = nc + static_cast<int>(uniform(0, 3));
                switch (uniform(0, 7)) {
                    case 0: EXPECT_FALSE(engine.bPutRowData(*t, b + 1, a, -1, {}, v)); break;
                    case 1: EXPECT_FALSE(engine.bPutRowData(*t, -1 - uniform(0, 5), b, -1, {}, v)); break;
                    case 2: EXPECT_FALSE(engine.bPutRowData(*t, a, b, 1, std::vector<int>{bad}, v)); break;
                    case 3:  // one value short
                        if (nc == 0) break;
                        EXPECT_FALSE(engine.bPutRowData(*t, a, b, -1, {},
                                                        std::span<const double>(v).first(static_cast<std::size_t>(rows * nc - 1))));
                        break;
                    case 4: EXPECT_FALSE(engine.bGetRowData(*t, a, rowsNow + uniform(0, 3), -1, {}, v)); break;
                    case 5: EXPECT_FALSE(engine.bPutRowFlags(*t, a, rowsNow + uniform(0, 3), f)); break;
                    case 6: EXPECT_FALSE(engine.bTruncateTPR(*t, rowsNow + 1 + uniform(0, 9))); break;
                    default:
                        EXPECT_FALSE(engine.bInsertColumn(*t, nc + 1 + static_cast<int>(uniform(0, 3))));
                        EXPECT_FALSE(engine.bDeleteColumn(*t, nc + static_cast<int>(uniform(0, 3))));
                        break;
                }
                ++refused;
                break;
            }
        }
        if (op % 250 == 0) {
            expectSame("after", op);
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
    expectSame("at the end", 3000);
    EXPECT_GT(refused, 200);
    EXPECT_EQ(t->bInMemory(), GetParam() == Kind::InMemory);
}

}  // namespace
}  // namespace korva::testing
