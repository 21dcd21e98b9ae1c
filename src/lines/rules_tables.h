// Analysis-method rules: which flow regimes, lines, intersections and time marks a
// reservoir model allows on each plot. The layout of the two rules files is in resources/rules/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korva {

inline constexpr int kNoOfRulesSlots = 9;     // plot types 2, 3, 7, 4, 5, 6, 9, 11, 10
inline constexpr int kNoOfRulesModels = 16;   // slots of RULES_TABLE1 and of RULES_TABLE2

// Rules slot of a plot type, -1 for a plot type without rules.
int iRulesSlotFromPlotType(int iPlotType);

struct REGIME_ENTRY {
    std::int16_t iRegimeType = 0;
    std::int16_t iTimeMark1ID = 0;
    std::int16_t iTimeMark2ID = 0;
    std::int16_t iStringIndex = 0;
    std::int16_t iRegimeID = 0;
};

struct LINE_ENTRY {
    std::int16_t iRegimeID = 0;  // position of the regime in lpRegimeEntries
    std::int16_t iCalcID = 0;
    std::int16_t iLineNo = 0;    // graph line assigned to the entry, -1 none
};

struct LINE_TABLE {
    std::int16_t iNoOfLines = 0;
    std::vector<LINE_ENTRY> lpLineEntry;
};

struct INTERSECT_ENTRY {
    std::int16_t iLine1 = 0;  // positions of the two line entries in the slot's line table
    std::int16_t iLine2 = 0;
    std::int16_t iCalcID = 0;
};

struct INTERSECT_TABLE {
    std::int16_t iNoOfIntersects = 0;
    std::vector<INTERSECT_ENTRY> lpIntersectEntry;
};

struct TMARK_ENTRY {
    std::int16_t iStringIndex = 0;
    std::int16_t iCalcID = 0;
    std::int16_t iMark = 0;  // graph time mark assigned to the entry, -1 none
};

struct TMARK_TABLE {
    std::int16_t iNoOfTimeMarks = 0;
    std::vector<TMARK_ENTRY> lpTMarks;
};

// Rules of one inner (well and reservoir) model, with the outer models it may combine with.
struct RULES_TABLE1 {
    std::int16_t iModelID = 0;
    std::int16_t iNoOfFlowRegimes = 0;
    std::vector<REGIME_ENTRY> lpRegimeEntries;
    std::vector<LINE_TABLE> LineTable;            // one per rules slot
    std::vector<INTERSECT_TABLE> IntersectTable;  // one per rules slot
    std::vector<TMARK_TABLE> TimeMarkTable;       // one per rules slot
    std::int16_t iNoOfOuterModels = 0;
    std::vector<std::int16_t> lpOuterModels;
};

// Rules of one outer (boundary) model; the same layout holds the merged analysis-method list.
struct RULES_TABLE2 {
    std::int16_t iModelID = 0;
    std::int16_t iNoOfFlowRegimes = 0;
    std::vector<REGIME_ENTRY> lpRegimeEntries;
    std::vector<LINE_TABLE> LineTable;
    std::vector<INTERSECT_TABLE> IntersectTable;
    std::vector<TMARK_TABLE> TimeMarkTable;
};

// A flow regime marked on a plot.
struct FLOW_REGIME {
    int iRegimeType = 0;
    int iRegimeID = 0;
    int iPlotType = 0;
    int iLineNo = 0;
    double dStartTime = 0.0;
    double dEndTime = 0.0;
};

}  // namespace korva

namespace korva {

// Limits of one model's rules in the files.
inline constexpr int kMaxRulesRegimes = 10;
inline constexpr int kMaxRulesEntries = 10;  // lines, intersections and time marks per rules slot
inline constexpr int kMaxOuterModels = 16;

// Reads one rules file into `tables` (16 models). 0 success; -2 the file cannot be opened (it is
// not a regular file) or ends early; -3 a model's regime or plot data are out of range. On a
// failure `problem`, when given, names the file and says what is wrong with it.
int iReadRulesFile(const std::string& path, bool bInnerModels, std::vector<RULES_TABLE1>* inner,
                   std::vector<RULES_TABLE2>* outer, std::string* problem = nullptr);

// Writes the tables in the file layout (the rules-file tool and the tests use it).
std::vector<std::int16_t> RulesFileWords(const std::vector<RULES_TABLE1>& inner);
std::vector<std::int16_t> RulesFileWords(const std::vector<RULES_TABLE2>& outer);
bool bWriteRulesFile(const std::string& path, const std::vector<std::int16_t>& words);

// The tables the shipped files hold.
std::vector<RULES_TABLE1> DefaultInnerRules();
std::vector<RULES_TABLE2> DefaultOuterRules();

}  // namespace korva
