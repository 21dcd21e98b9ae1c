// Files and folders of a run that must not outlive it: the temporary output files and the scratch
// configuration folder. They are made through this registry, and removed from it when the run
// is done with them; a program that installs the signal cleanup removes whatever is registered
// when SIGINT, SIGTERM, SIGHUP or SIGPIPE stops it, then ends by that signal.
//
// Each registered file (and each folder, through a lock file inside it) holds an exclusive
// flock for as long as the run holds it: what a killed run left is known by its name, which
// only korva-match gives, and by its lock being free; the next run removes it
// (PurgeEndedScratchFolders, PurgeEndedTemporaries).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korva::match {

// Creates the file `name` (which must not exist yet) in the folder `folder`, locks and registers
// it; the path it is written through, or "" (with errno) when it cannot be made. The folder is
// held open while the file is registered: the file is renamed and removed relative to it, and the
// path names it through that descriptor where the system can (/proc/self/fd), so that what the
// run made is what it renames and removes even when the folder is moved meanwhile. The signal
// cleanup removes it and the files its writer made from its name beside it (".NAME...").
std::string CreateRegisteredFile(const std::string& folder, const std::string& name);
// Creates a fresh folder from a mkdtemp template ("...XXXXXX") with its lock file, and registers
// it; "" (with errno) when it cannot.
std::string CreateRegisteredFolder(const std::string& pattern);

// A registered temporary file, the name it is to take in its folder, and that folder's path as
// the output named it (for `moved` below; may be empty).
struct PendingRename {
    std::string tmp, target, folder;
};
// Why a rename step stopped: the index of the temporary that could not be put in place, and the
// error of its rename, or (with `found` nonzero, the lstat kind S_IF...) what stands under the
// target's name that is no regular file.
struct RenameFailure {
    std::size_t index = 0;
    int error = 0;
    unsigned found = 0;
};
// Puts every temporary in place as one step: all of them, or, when one cannot be renamed, none
// (the targets renamed before it get their old files back where the file system can exchange
// two names; a target that did not exist goes again). A target's name that holds anything but a
// regular file then is not replaced. The targets' folders are locked meanwhile, so that the steps
// of two runs do not interleave. A signal that stops the program meanwhile waits for the step to
// end. The temporaries are forgotten and removed either way; returns why it stopped, or nullopt.
// When all were put in place, `moved` gets for each one whose `folder` no longer names the folder
// it was made in (moved or replaced while the run ran) the path that folder has now ("" when the
// system cannot tell), else nullopt.
std::optional<RenameFailure> RenameRegisteredFiles(const std::vector<PendingRename>& renames,
                                                   std::vector<std::optional<std::string>>* moved = nullptr);
// Removes a registered file or folder (with what it holds) and forgets it.
void RemoveRegistered(const std::string& path);

// Removes everything registered (what the signal cleanup does before the program ends).
void RemoveAllRegistered();

// The name of a run's scratch folder in `base` (a mkdtemp template holding the process id) and
// the name of a temporary file beside `target` (a file name) with the process id and `serial`
// (".TARGET.korva-match-tmp-PID-N"; a target too long to leave room for that in a file name is
// shortened to its start and a hash of it).
std::string ScratchFolderPattern(const std::string& base);
std::string TemporaryName(const std::string& target, unsigned serial);

// Removes from `base` the scratch folders that ended runs of korva-match left there: named by
// ScratchFolderPattern, owned by this user, whose process is gone (or is this process, which does
// not hold them), and either holding its lock file, which nobody holds, or empty (a run killed
// before it made its lock file).
void PurgeEndedScratchFolders(const std::string& base);
// Removes from `folder` the temporaries of the output `target` (a file name) that ended runs
// left there: named by TemporaryName for that output, regular files of this user, their process
// gone (or a zombie) and their lock free; and what the picture writer made from such a temporary
// (its name, a '.' before it and a '.'-suffix after), when that temporary's lock is free or it is
// gone. Nothing else is touched.
void PurgeEndedTemporaries(const std::string& folder, const std::string& target);

// For main(), before any other thread is started: blocks SIGINT, SIGTERM, SIGHUP and SIGPIPE in
// every thread and starts the thread that waits for them, removes what is registered and ends the
// program by the signal. A signal the program was started with ignored (nohup, a background job
// of a shell) stays ignored. Also ignores SIGXFSZ, so that a write
// past the file-size limit fails as a write instead of ending the program. Why the thread cannot
// be started (the signals then keep their default action), or nullopt.
std::optional<std::string> InstallSignalCleanup();

// A write of this thread found its pipe closed while SIGPIPE ends the program (its SIGPIPE is
// pending): the program is to clean up and end by it (EndByBrokenPipe).
bool BrokenPipe();
// Removes what is registered and ends the program by SIGPIPE, as a pipeline expects.
[[noreturn]] void EndByBrokenPipe();

}  // namespace korva::match
