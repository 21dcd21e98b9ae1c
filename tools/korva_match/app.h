// The korva-match program as a function, so that tests drive it as the command line does.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korva::match {

// Exit codes: the run completed; the engine refused the analysis (its message is printed); the
// command line or an input file is bad (file, line and column are printed).
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitBadInput = 2;

struct Report;

// Runs korva-match with the arguments (args[0] is the program name); writes what the program
// prints to `out` and its errors to `err`; returns the exit code. With `report`, the report of a
// completed run is also kept there.
int RunKorvaMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Report* report = nullptr);

}  // namespace korva::match
