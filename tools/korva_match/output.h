// Output files of korva-match. Every file is written under a temporary name beside its place and
// renamed when complete, so a failed run leaves no partial file; the outputs of a run are put in
// place together, only when all of them were written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korva_match/analysis.h"

namespace korva::match {

// Why `path` cannot take an output, or nullopt: its folder must exist, and what is there must be
// a regular file (it is replaced) or nothing (a device or FIFO is never replaced or written),
// and not the file the program's standard output or error goes to. "-" is refused: outputs
// are files.
std::optional<std::string> OutputPathProblem(const std::string& path);

// The outputs of a run: each written to its temporary file by Add, all renamed into place by
// Commit, together or not at all; whatever is not committed is removed with the object. Add
// first removes from the output's folder the temporaries of that output that ended runs left.
class OutputFiles {
public:
    OutputFiles() = default;
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Why the file cannot be written ("cannot be written", and the reason when the system gives
    // one that is sure), or nullopt; nothing of a file that cannot be written stays.
    std::optional<std::string> Add(const std::string& path, const std::function<bool(const std::string& tmp)>& write);
    // Puts every added file in place, or none of them; the path of the one that could not be
    // put in place, or nullopt.
    std::optional<std::string> Commit();

private:
    struct Pending {
        std::string path, tmp;
    };
    std::vector<Pending> pending_;
};

// The log-log table written to `path` (the output's temporary file) as CSV in the user's units: elapsed or equivalent time, the plot's y (the
// pressure change, or per unit rate on superposition time) and its derivative (empty where there
// is none); the header names each column's unit.
struct PlotQuantity;
bool WriteLogLogCsv(const std::string& path, const std::vector<LogLogRow>& rows, const PlotQuantity& y,
                    const std::string& timeName);

// Whether the process has no file descriptor left (EMFILE): said where an open of the engine or a
// library failed without its reason.
bool OutOfFileDescriptors();

// Number text as the engine formats a value of a title ("{0:G7}" unless the title says otherwise).
std::string FormatTitleValue(IKorUtils& utils, int iTitleID, double userValue);

}  // namespace korva::match
