// The configuration store: an INI file of sections and "name=value" lines.
//
// Names of sections and values compare without regard to case; when a name appears more than
// once, its last line counts. Every read takes the file as it is on disk, so several utility
// objects of one process (or several processes) see each other's writes. Lines that cannot be
// read are skipped; only a regular file is read (anything else of that name is unreadable, and
// a FIFO there is never waited on).
//
// A write, across processes: it takes an advisory lock on "<file>.lock" beside the file, removes
// the temporary files of writers that died half way, reads the file again under the lock, changes
// or adds the one line of the value, and replaces the file through a temporary file, flushed to
// the disk, and a rename, so a crash never leaves it half written and no process loses another's
// value. Every other line (comments, lines before the first section, lines the store cannot read)
// stays as it was, in place. A file that is there but cannot be read is never replaced.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korva {

class CIniStore {
public:
    explicit CIniStore(std::filesystem::path file = {}) : file_(std::move(file)) {}

    void SetFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& File() const { return file_; }

    std::optional<std::string> Get(const std::string& section, const std::string& name) const;
    // False when the value cannot be stored: a name or value holding a line break, a section name
    // holding ']', a value name holding '=' or starting with ';', '#' or '[', a file that exists but
    // cannot be read, a lock not had within 10 seconds, or a failed write.
    bool Set(const std::string& section, const std::string& name, const std::string& value);

    // The lock file beside the store's file.
    std::filesystem::path LockFile() const;

private:
    std::filesystem::path file_;
};

}  // namespace korva
