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

// Why `path` cannot take an output, or nullopt: the whole name and each of its names must be no
// longer than the system takes, its folder must exist, and what is there must be a regular file
// (it is replaced) or nothing (a device or FIFO is never replaced or written), and not the file
// the program's standard output or error goes to. "-" is refused: outputs are files.
std::optional<std::string> OutputPathProblem(const std::string& path);

// Whether two names stand for one file: the same existing file (device and inode, through links),
// or, for a new file, the same name in the same folder.
bool SameFile(const std::string& a, const std::string& b);

// Why an output could not be written: what to say after its option and name, and whether memory
// ran out (then the caller says so, with what the run holds).
struct OutputFailure {
    std::string problem;
    bool bMemory = false;
};

// The outputs of a run: each written to its temporary file by Add, all renamed into place by
// Commit, together or not at all; whatever is not committed is removed with the object. Add
// first removes from the output's folder the temporaries of that output that ended runs left.
// The temporaries are made, renamed and removed relative to their folder as it was when Add made
// them, whatever its path names later.
class OutputFiles {
public:
    OutputFiles() = default;
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Writes the output `path` of the option `option` through `write` (handed the temporary's
    // path; false with errno, or an exception, when it fails). Why it cannot be written ("cannot be
    // written", and the reason when the system gives one that is sure; memory running out, said as
    // such), or nullopt; nothing of a file that cannot be written stays.
    std::optional<OutputFailure> Add(const std::string& option, const std::string& path,
                                     const std::function<bool(const std::string& tmp)>& write);
    // Puts every added file in place, or none of them: the message (the option, the name and why)
    // of the one that could not be put in place, or nullopt. `notes` takes what the caller should
    // hear of a run that succeeded: an output whose folder was moved or replaced meanwhile went
    // into that folder where it now is.
    std::optional<std::string> Commit(std::vector<std::string>* notes = nullptr);

private:
    struct Pending {
        std::string option, path, tmp, folder, target;  // the folder as given, the name in it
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
