/*
 * Loads the inner and outer rules files into the engine's tables, and turns such tables back into
 * the same sequence of 16-bit words for writing. iInitialiseRulesTables sizes both vectors, looks
 * up the folder and file names and calls iReadRulesFile for the inner file, then for the outer one
 * if the first succeeded. One WordReader runs through a whole file while ReadModel fills model
 * after model. ReadModel and WriteModel must agree word for word, so a change of layout has to be
 * made in both.
 */
#include "lines/rules_tables.h"

#include <filesystem>
#include <fstream>
#include <new>

#include "core/CKorvaGlobalData.h"
#include "core/startup_faults.h"
#include "support/paths.h"
#include "support/regular_file.h"

namespace korva {

namespace {

namespace fs = std::filesystem;

// Falls back to the plain joined path when no match is found, so that the failed open that follows
// can name the file in its message.
std::string ResolveFile(const std::string& folder, const std::string& name) {
    std::string path = JoinPath(folder, name);
    auto found = FindFileNoCase(path);
    return found ? found->string() : path;
}

// Reads little-endian 16-bit words; `ok` turns false at the end of the file.
class WordReader {
public:
    explicit WordReader(CRegularFile& in) : in_(in) {}
    // Once ok is false it stays so, and each later call returns 0 without reading. Callers can
    // therefore read several words and test ok once. The buffer is refilled per byte, so a word
    // may straddle two reads; a single byte left at the end counts as an early end.
    std::int16_t Next() {
        unsigned char b[2] = {0, 0};
        for (int k = 0; k < 2 && ok; ++k) {
            if (at_ == size_) {
                const std::ptrdiff_t n = in_.Read(buffer_, sizeof buffer_);
                at_ = 0;
                // A read error and the end of the file look the same here; iReadRulesFile tells
                // them apart afterwards through in_.Failed().
                size_ = n > 0 ? static_cast<std::size_t>(n) : 0;
                if (size_ == 0) ok = false;
            }
            if (ok) b[k] = static_cast<unsigned char>(buffer_[at_++]);
        }
        if (!ok) return 0;
        // The low byte comes first: bytes EA 03 give 1002, and FF FF give -1.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    }
    bool ok = true;

private:
    CRegularFile& in_;
    char buffer_[4096];
    std::size_t at_ = 0, size_ = 0;
};

// 0, -2 (ended early) or -3 (out of range).
template <class Table>
int ReadModel(WordReader& r, Table& t, bool bInner) {
    t.iModelID = r.Next();
    int nRegimes = r.Next();
    // A count is tested before it sizes a vector: first that it was really read, then that it lies
    // within the limits. An end of file inside an entry loop is caught by the next such test.
    if (!r.ok) return -2;
    if (nRegimes < 0 || nRegimes > kMaxRulesRegimes) return -3;
    t.iNoOfFlowRegimes = static_cast<std::int16_t>(nRegimes);
    t.lpRegimeEntries.assign(static_cast<std::size_t>(nRegimes), REGIME_ENTRY{});
    for (auto& e : t.lpRegimeEntries) {
        e.iRegimeType = r.Next();
        e.iTimeMark1ID = r.Next();
        e.iTimeMark2ID = r.Next();
        e.iStringIndex = r.Next();
        e.iRegimeID = r.Next();
    }
    t.LineTable.assign(kNoOfRulesSlots, LINE_TABLE{});
    t.IntersectTable.assign(kNoOfRulesSlots, INTERSECT_TABLE{});
    t.TimeMarkTable.assign(kNoOfRulesSlots, TMARK_TABLE{});
    for (int s = 0; s < kNoOfRulesSlots; ++s) {
        int nLines = r.Next();
        if (!r.ok) return -2;
        if (nLines < 0 || nLines > kMaxRulesEntries) return -3;
        auto& lines = t.LineTable[s];
        lines.iNoOfLines = static_cast<std::int16_t>(nLines);
        lines.lpLineEntry.assign(static_cast<std::size_t>(nLines), LINE_ENTRY{});
        for (auto& e : lines.lpLineEntry) {
            e.iRegimeID = r.Next();
            e.iCalcID = r.Next();
            // Not stored in the file. It is set here because the struct's default of 0 would name
            // a graph line.
            e.iLineNo = -1;
            // The test of r.ok keeps the codes apart. After an early end Next returns 0, and with
            // no regimes 0 would count as out of range and give -3 instead of -2.
            if (r.ok && (e.iRegimeID < 0 || e.iRegimeID >= nRegimes)) return -3;
        }
        int nInter = r.Next();
        if (!r.ok) return -2;
        if (nInter < 0 || nInter > kMaxRulesEntries) return -3;
        auto& inter = t.IntersectTable[s];
        inter.iNoOfIntersects = static_cast<std::int16_t>(nInter);
        inter.lpIntersectEntry.assign(static_cast<std::size_t>(nInter), INTERSECT_ENTRY{});
        for (auto& e : inter.lpIntersectEntry) {
            e.iLine1 = r.Next();
            e.iLine2 = r.Next();
            e.iCalcID = r.Next();
            // Both indexes refer to the lines of this same slot, which is why the lines precede
            // the intersections in the file. With two lines only 0 and 1 are accepted.
            if (r.ok && (e.iLine1 < 0 || e.iLine1 >= nLines || e.iLine2 < 0 || e.iLine2 >= nLines)) return -3;
        }
        int nMarks = r.Next();
        if (!r.ok) return -2;
        if (nMarks < 0 || nMarks > kMaxRulesEntries) return -3;
        auto& marks = t.TimeMarkTable[s];
        marks.iNoOfTimeMarks = static_cast<std::int16_t>(nMarks);
        marks.lpTMarks.assign(static_cast<std::size_t>(nMarks), TMARK_ENTRY{});
        for (auto& e : marks.lpTMarks) {
            e.iStringIndex = r.Next();
            e.iCalcID = r.Next();
            e.iMark = -1;
        }
    }
    // Has to be decided at compile time, since RULES_TABLE2 has no outer-model members and the
    // block would not compile for it.
    if constexpr (std::is_same_v<Table, RULES_TABLE1>) {
        if (bInner) {
            int nOuter = r.Next();
            if (!r.ok) return -2;
            if (nOuter < 0 || nOuter > kMaxOuterModels) return -3;
            t.iNoOfOuterModels = static_cast<std::int16_t>(nOuter);
            t.lpOuterModels.assign(static_cast<std::size_t>(nOuter), 0);
            for (auto& m : t.lpOuterModels) m = r.Next();
        }
    }
    return r.ok ? 0 : -2;
}

// Appends one model in the order ReadModel expects. Counts come from the vector sizes, not from
// the iNoOf fields, so they match the entries that follow. The assigned line and mark numbers are
// left out.
template <class Table>
void WriteModel(std::vector<std::int16_t>& w, const Table& t) {
    auto n16 = [](std::size_t n) { return static_cast<std::int16_t>(n); };
    w.push_back(t.iModelID);
    w.push_back(n16(t.lpRegimeEntries.size()));
    for (const auto& e : t.lpRegimeEntries)
        w.insert(w.end(), {e.iRegimeType, e.iTimeMark1ID, e.iTimeMark2ID, e.iStringIndex, e.iRegimeID});
    for (int s = 0; s < kNoOfRulesSlots; ++s) {
        // Stand in for slots a table does not have, so that a model with fewer than nine slots
        // still writes three zero counts for each absent one and the reader stays in step.
        static const LINE_TABLE noLines;
        static const INTERSECT_TABLE noInter;
        static const TMARK_TABLE noMarks;
        const auto& lines = s < static_cast<int>(t.LineTable.size()) ? t.LineTable[s] : noLines;
        const auto& inter = s < static_cast<int>(t.IntersectTable.size()) ? t.IntersectTable[s] : noInter;
        const auto& marks = s < static_cast<int>(t.TimeMarkTable.size()) ? t.TimeMarkTable[s] : noMarks;
        w.push_back(n16(lines.lpLineEntry.size()));
        for (const auto& e : lines.lpLineEntry) w.insert(w.end(), {e.iRegimeID, e.iCalcID});
        w.push_back(n16(inter.lpIntersectEntry.size()));
        for (const auto& e : inter.lpIntersectEntry) w.insert(w.end(), {e.iLine1, e.iLine2, e.iCalcID});
        w.push_back(n16(marks.lpTMarks.size()));
        for (const auto& e : marks.lpTMarks) w.insert(w.end(), {e.iStringIndex, e.iCalcID});
    }
    if constexpr (std::is_same_v<Table, RULES_TABLE1>) {
        w.push_back(n16(t.lpOuterModels.size()));
        w.insert(w.end(), t.lpOuterModels.begin(), t.lpOuterModels.end());
    }
}

template <class Table>
std::vector<std::int16_t> Words(const std::vector<Table>& tables) {
    std::vector<std::int16_t> w;
    // The leading word is the number of models; iReadRulesFile accepts the result only if it is
    // 16.
    w.push_back(static_cast<std::int16_t>(tables.size()));
    for (const auto& t : tables) WriteModel(w, t);
    return w;
}

}  // namespace

// The vector chosen by bInnerModels must already hold 16 elements, because the models are filled
// in place; the other pointer is not used and may be null. After a failure, the models read up to
// that point stay in the vector.
int iReadRulesFile(const std::string& path, bool bInnerModels, std::vector<RULES_TABLE1>* inner,
                   std::vector<RULES_TABLE2>* outer, std::string* problem) {
    auto result = [&](int res, const std::string& why) {
        if (problem) *problem = res == 0 ? std::string{} : path + ": " + why;
        return res;
    };
    CRegularFile in;
    if (in.Open(path) != FileRead::Read) return result(-2, in.Problem());
    WordReader r(in);
    int count = r.Next();
    int res = 0;
    if (!r.ok) res = -2;
    else if (count != kNoOfRulesModels) res = -3;
    for (int m = 0; res == 0 && m < kNoOfRulesModels; ++m)
        res = bInnerModels ? ReadModel(r, (*inner)[static_cast<std::size_t>(m)], true)
                           : ReadModel(r, (*outer)[static_cast<std::size_t>(m)], false);
    // An early end caused by a read error is reported with the stream's own problem text instead
    // of as a short file.
    if (res == -2 && in.Failed()) return result(res, in.Problem());
    return result(res, res == -2 ? "the file ends early" : "a count or index out of range");
}

std::vector<std::int16_t> RulesFileWords(const std::vector<RULES_TABLE1>& inner) { return Words(inner); }
std::vector<std::int16_t> RulesFileWords(const std::vector<RULES_TABLE2>& outer) { return Words(outer); }

bool bWriteRulesFile(const std::string& path, const std::vector<std::int16_t>& words) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (std::int16_t v : words) {
        // Going through the unsigned type keeps the shift free of sign bits: -1 becomes FFFF and
        // is written as FF FF.
        auto u = static_cast<std::uint16_t>(v);
        const char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        out.write(b, 2);
    }
    // Flushing before the test brings errors of buffered writes into the result.
    return static_cast<bool>(out.flush());
}

// Returns 0, -1 when the tables cannot be allocated, -2 when the utilities object, a file name or
// a readable file is lacking, or -3 for data out of range.
int CKorvaGlobalData::iInitialiseRulesTables() {
    auto& faults = GetStartUpFaults();
    bool failAlloc = faults.bFailRulesAllocation;
    // Cleared at once, so a requested failure affects a single call.
    faults.bFailRulesAllocation = false;
    try {
        if (failAlloc) throw std::bad_alloc();
        // Gives iReadRulesFile the 16 elements it indexes, and drops whatever an earlier call had
        // loaded.
        lpRulesTable1.assign(kNoOfRulesModels, RULES_TABLE1{});
        lpRulesTable2.assign(kNoOfRulesModels, RULES_TABLE2{});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (!objKorUtils) return -2;
    std::string section = objKorUtils->szLoadString("ST_GENERAL_STRING42", kKorvaPathTable);
    std::string name = objKorUtils->szLoadString("ST_GENERAL_STRING108", kKorvaPathTable);
    std::string folder = objKorUtils->Registry_GetString(section, name);
    szRulesTablesProblem.clear();
    auto read = [&](const char* key, bool bInner) {
        const std::string name = objKorUtils->szLoadString(key, kKorvaStringTable);
        if (name.empty()) {
            szRulesTablesProblem = std::string("no file name ") + key + " in the string tables of " +
                                   (fs::path(objKorUtils->szGetResourceFolder()) / "strings").string();
            return -2;
        }
        return iReadRulesFile(ResolveFile(folder, name), bInner, bInner ? &lpRulesTable1 : nullptr,
                              bInner ? nullptr : &lpRulesTable2, &szRulesTablesProblem);
    };
    const int res = read("ST_RULES_TABLE1", true);
    // The outer file is skipped after a failure, which also keeps the first problem text from
    // being overwritten.
    return res != 0 ? res : read("ST_RULES_TABLE2", false);
}

}  // namespace korva
