/*
 * Turns a plot type into the index of its per-slot tables, for example 10 into 8; callers must
 * test for -1 before indexing.
 */
#include "lines/rules_tables.h"

namespace korva {

int iRulesSlotFromPlotType(int iPlotType) {
    switch (iPlotType) {
        case 2: return 0;
        case 3: return 1;
        case 7: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        case 9: return 6;
        case 11: return 7;
        case 10: return 8;
        default: return -1;
    }
}

}  // namespace korva
