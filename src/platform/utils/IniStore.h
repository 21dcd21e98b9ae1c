// The configuration store: an INI file of sections and "name=value" lines.
//
// Names of sections and values compare without regard to case; when a name appears more than
// once, its last line counts. Every read takes the file as it is on disk, so several utility
// objects of one process (or several processes) see each other's writes. Lines that cannot be
// read are skipped; only a regular file is read (anything else of that name is unreadable, and
// a FIFO there is never waited on). A line longer than kMaxTextLineLength is not held in memory:
// it is skipped like any other line the store cannot read, and its number is passed back.
//
// A write, across processes: it takes an advisory lock on "<file>.lock" beside the file, removes
// the temporary files of writers that died half way, reads the file again under the lock, changes
// or adds the one line of the value, and replaces the file through a temporary file, flushed to
// the disk, and a rename, so a crash never leaves it half written and no process loses another's
// value. Every other line (comments, lines before the first section, lines the store cannot read)
// stays as it was, in place. A file that is there but cannot be read, or holds a line too long to
// read, is never replaced, and neither is one that its owner made read-only (no write permission
// for anyone) or this process may not write. Temporaries are named "<file>.korva-tmp-<pid>-<n>";
// only such names (and "<file>.tmp.<pid>.<n>" of earlier versions) of processes that have ended
// are removed, never another file beside the store's. When the file's name is a symbolic link,
// the write goes to the file it leads to (its lock file, temporary and rename beside that file)
// and the link stays. The file written keeps the mode (and, where the system allows, the owner
// and group) of the file it replaces; the temporary is never readable by more users than that
// file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace korva {

class CIniStore {
public:
    explicit CIniStore(std::filesystem::path file = {}) : file_(std::move(file)) {}

    void SetFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& File() const { return file_; }

    // pLongLine, when given, receives the number (from 1) of the file's first line too long to
    // read, 0 when there is none.
    std::optional<std::string> Get(const std::string& section, const std::string& name,
                                   std::size_t* pLongLine = nullptr) const;
    // False when the value cannot be stored: a name or value holding a line break, a section name
    // holding ']', a value name holding '=' or starting with ';', '#' or '[', a line longer than
    // kMaxTextLineLength, a file that exists but cannot be read or holds a line too long to read
    // (its number in pLongLine, as for Get), a file that may not be written (read-only), a lock
    // not had within 10 seconds, or a failed write.
    bool Set(const std::string& section, const std::string& name, const std::string& value,
             std::size_t* pLongLine = nullptr);

    // The file a write replaces: the store's file, or the file its symbolic links lead to.
    std::filesystem::path TargetFile() const;
    // The lock file beside the file a write replaces.
    std::filesystem::path LockFile() const;

private:
    std::filesystem::path file_;
};

}  // namespace korva
