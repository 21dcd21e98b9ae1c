// Files and folders of a run that must not outlive it: the temporary output files and the scratch
// configuration folder. They are made through this registry, and removed from it when the run
// is done with them; a program that installs the signal cleanup removes whatever is registered
// when SIGINT, SIGTERM or SIGHUP stops it, then ends by that signal.
#pragma once

#include <string>

namespace korva::match {

// Creates the file `path` (which must not exist yet) and registers it; false when it cannot.
bool CreateRegisteredFile(const std::string& path);
// Creates a fresh folder from a mkdtemp template ("...XXXXXX") and registers it; "" when it cannot.
std::string CreateRegisteredFolder(const std::string& pattern);
// Renames a registered file onto `target` and forgets it; false (the file stays registered) when
// the rename fails.
bool RenameRegisteredFile(const std::string& path, const std::string& target);
// Removes a registered file or folder (with what it holds) and forgets it.
void RemoveRegistered(const std::string& path);

// Removes everything registered (what the signal cleanup does before the program ends).
void RemoveAllRegistered();

// For main(), before any other thread is started: blocks SIGINT, SIGTERM and SIGHUP in every
// thread and starts the thread that waits for them, removes what is registered and ends the
// program by the signal. Also ignores SIGXFSZ, so that a write past the file-size limit fails
// as a write instead of ending the program.
void InstallSignalCleanup();

}  // namespace korva::match
