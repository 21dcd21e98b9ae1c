// The rules the shipped files hold (resources/rules/README.md names the codes).
#include "lines/rules_tables.h"

namespace korva {

namespace {

// Regime types.
constexpr std::int16_t kWellboreStorage = 1, kRadial = 2, kLinear = 3, kBilinear = 4, kSpherical = 5,
                       kTransition = 6;
// Rules slots.
constexpr int kCartesian = 0, kSemilog = 1, kLogLog = 2, kSquareRoot = 3, kQuarterRoot = 4, kSphericalSlot = 5;

// Collects the rules of one inner model. Each adding method appends an entry and then copies the
// vector's size into the matching count field, so the two stay equal. The constructor creates an
// empty table for every slot, which lets the methods index by slot without growing anything.
struct Builder {
    RULES_TABLE1 t;
    explicit Builder(int modelID) {
        t.iModelID = static_cast<std::int16_t>(modelID);
        t.LineTable.assign(kNoOfRulesSlots, LINE_TABLE{});
        t.IntersectTable.assign(kNoOfRulesSlots, INTERSECT_TABLE{});
        t.TimeMarkTable.assign(kNoOfRulesSlots, TMARK_TABLE{});
    }
    // Adds a regime and returns its position.
    std::int16_t Regime(std::int16_t type, std::int16_t stringIndex) {
        // The position is taken before the push, so the first regime gets position 0 and iRegimeID
        // 1. Line entries refer to the position, not to the ID.
        auto pos = static_cast<std::int16_t>(t.lpRegimeEntries.size());
        t.lpRegimeEntries.push_back(REGIME_ENTRY{type, 0, 0, stringIndex, static_cast<std::int16_t>(pos + 1)});
        t.iNoOfFlowRegimes = static_cast<std::int16_t>(t.lpRegimeEntries.size());
        return pos;
    }
    void Line(int slot, std::int16_t regime, std::int16_t calcID) {
        auto& lt = t.LineTable[static_cast<std::size_t>(slot)];
        lt.lpLineEntry.push_back(LINE_ENTRY{regime, calcID, -1});
        lt.iNoOfLines = static_cast<std::int16_t>(lt.lpLineEntry.size());
    }
    void Mark(int slot, std::int16_t stringIndex, std::int16_t calcID) {
        auto& mt = t.TimeMarkTable[static_cast<std::size_t>(slot)];
        mt.lpTMarks.push_back(TMARK_ENTRY{stringIndex, calcID, -1});
        mt.iNoOfTimeMarks = static_cast<std::int16_t>(mt.lpTMarks.size());
    }
    // a and b are positions in this slot's own line table, so both lines have to be added to the
    // same slot for the entry to be valid.
    void Intersect(int slot, std::int16_t a, std::int16_t b, std::int16_t calcID) {
        auto& it = t.IntersectTable[static_cast<std::size_t>(slot)];
        it.lpIntersectEntry.push_back(INTERSECT_ENTRY{a, b, calcID});
        it.iNoOfIntersects = static_cast<std::int16_t>(it.lpIntersectEntry.size());
    }
    // Wellbore storage and infinite-acting radial flow, common to the vertical-well models.
    std::int16_t StorageAndRadial() {
        auto wbs = Regime(kWellboreStorage, 1);
        auto radial = Regime(kRadial, 2);
        Line(kCartesian, wbs, 101);
        Line(kLogLog, wbs, 101);
        Line(kLogLog, radial, 103);
        Line(kSemilog, radial, 102);
        // 0 and 1 follow from the order of the Line calls above: on the log-log slot the storage
        // line went in first and the radial line second. Another log-log line added before them
        // would shift these positions.
        Intersect(kLogLog, 0, 1, 201);
        Mark(kLogLog, 1, 301);
        return radial;
    }
};

}  // namespace

// Builds the models in slot order, 11 + 4 + 1 = 16 entries, which is the count iReadRulesFile
// insists on.
std::vector<RULES_TABLE1> DefaultInnerRules() {
    std::vector<RULES_TABLE1> all;
    // Comes last for each model, because it stores a copy: entries added to the builder afterwards
    // would not reach the list. It also permits all 16 outer models, 0 to 15.
    auto finish = [&](Builder& b) {
        for (std::int16_t m = 0; m < kNoOfRulesModels; ++m) b.t.lpOuterModels.push_back(m);
        b.t.iNoOfOuterModels = static_cast<std::int16_t>(b.t.lpOuterModels.size());
        all.push_back(b.t);
    };
    // Slots 0-10: vertical-well models 1-11; 11-14: horizontal models 1001-1004; 15: customer model.
    for (int model = 1; model <= 11; ++model) {
        Builder b(model);
        b.StorageAndRadial();
        if (model >= 2 && model <= 5) {
            auto lin = b.Regime(kLinear, 3);
            b.Line(kSquareRoot, lin, 104);
        }
        // Model 4 has passed the linear test above as well, so it ends with four regimes: storage,
        // radial, linear and bilinear at positions 0 to 3.
        if (model == 4) {
            auto bil = b.Regime(kBilinear, 4);
            b.Line(kQuarterRoot, bil, 105);
        }
        if (model >= 6 && model <= 8) {
            auto tr = b.Regime(kTransition, 6);
            b.Line(kSemilog, tr, 107);
        }
        // Adds a second radial regime at position 2. The semilog slot then holds two lines, regime
        // 1 with calculation 102 and regime 2 with 108.
        if (model == 9) {
            auto outerRadial = b.Regime(kRadial, 7);
            b.Line(kSemilog, outerRadial, 108);
        }
        if (model == 10 || model == 11) {
            auto sph = b.Regime(kSpherical, 5);
            b.Line(kSphericalSlot, sph, 106);
        }
        finish(b);
    }
    for (int model = 1001; model <= 1004; ++model) {
        Builder b(model);
        b.StorageAndRadial();
        auto lin = b.Regime(kLinear, 3);
        b.Line(kSquareRoot, lin, 104);
        if (model == 1002 || model == 1004) {
            auto tr = b.Regime(kTransition, 6);
            b.Line(kSemilog, tr, 107);
        }
        finish(b);
    }
    // Has no regimes, lines or marks, but still takes its place so that the list reaches 16
    // models.
    Builder customer(2001);
    finish(customer);
    return all;
}

std::vector<RULES_TABLE2> DefaultOuterRules() {
    // The outer models carry no regimes or entries of their own. Their IDs equal their index, 0 to
    // 15, the same numbers that the inner models list as permitted.
    std::vector<RULES_TABLE2> all(kNoOfRulesModels);
    for (int m = 0; m < kNoOfRulesModels; ++m) {
        all[m].iModelID = static_cast<std::int16_t>(m);
        all[m].LineTable.assign(kNoOfRulesSlots, LINE_TABLE{});
        all[m].IntersectTable.assign(kNoOfRulesSlots, INTERSECT_TABLE{});
        all[m].TimeMarkTable.assign(kNoOfRulesSlots, TMARK_TABLE{});
    }
    return all;
}

}  // namespace korva
