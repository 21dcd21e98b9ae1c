// Files and folders of a run that must not outlive it: the temporary output files and the scratch
// configuration folder. They are made through this registry, and removed from it when the run
// is done with them; a program that installs the signal cleanup removes whatever is registered
// when SIGINT, SIGTERM, SIGHUP or SIGPIPE stops it, then ends by that signal.
//
// Each registered file (and each folder, through a lock file inside it) holds an exclusive
// flock for as long as the run holds it: what a killed run left is known by its lock being free,
// and the next run removes it (PurgeEndedRuns).
#pragma once

#include <string>

namespace korva::match {

// Creates the file `path` (which must not exist yet), locks and registers it; false when it cannot.
bool CreateRegisteredFile(const std::string& path);
// Creates a fresh folder from a mkdtemp template ("...XXXXXX") with its lock file, and registers
// it; "" when it cannot.
std::string CreateRegisteredFolder(const std::string& pattern);
// Renames a registered file onto `target` and forgets it; false (the file stays registered) when
// the rename fails.
bool RenameRegisteredFile(const std::string& path, const std::string& target);
// Removes a registered file or folder (with what it holds) and forgets it.
void RemoveRegistered(const std::string& path);

// Removes everything registered (what the signal cleanup does before the program ends).
void RemoveAllRegistered();

// The name of a run's scratch folder in `base` (a mkdtemp template holding the process id) and
// the name of a temporary file beside `target` (a file name) with the process id and `serial`.
std::string ScratchFolderPattern(const std::string& base);
std::string TemporaryName(const std::string& target, unsigned serial);

// Removes from `folder` what ended runs of korva-match left there: scratch folders and
// temporary outputs of this program's naming, owned by this user, whose process is gone (or is
// this process, which does not hold them) and whose lock nobody holds. Nothing else is touched.
void PurgeEndedRuns(const std::string& folder);

// For main(), before any other thread is started: blocks SIGINT, SIGTERM, SIGHUP and SIGPIPE
// (unless SIGPIPE is ignored) in every thread and starts the thread that waits for them, removes
// what is registered and ends the program by the signal. Also ignores SIGXFSZ, so that a write
// past the file-size limit fails as a write instead of ending the program.
void InstallSignalCleanup();

// A write of this thread found its pipe closed while SIGPIPE ends the program (its SIGPIPE is
// pending): the program is to clean up and end by it (EndByBrokenPipe).
bool BrokenPipe();
// Removes what is registered and ends the program by SIGPIPE, as a pipeline expects.
[[noreturn]] void EndByBrokenPipe();

}  // namespace korva::match
