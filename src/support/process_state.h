// Whether a process, named by its id, still runs: what an ended process left behind may go, what a
// live one holds stays.
#pragma once

namespace korva {

// True when the process `pid` exists and has not ended. A zombie (ended, its exit status not yet
// collected by its parent) has ended; a process of another user counts as running. Allocates
// nothing, so a clean-up may ask it when memory has run out.
bool bProcessRuns(long pid);

}  // namespace korva
