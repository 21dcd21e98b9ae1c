// Allocation failures that tests can simulate: the reservoir tree or the rules tables of the next
// construction fail as if memory ran out. Process-wide; a construction clears what it used.
#pragma once

namespace korva {

struct StartUpFaults {
    bool bFailReservoirAllocation = false;
    bool bFailRulesAllocation = false;
};

StartUpFaults& GetStartUpFaults();

}  // namespace korva
