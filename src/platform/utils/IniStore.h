// The configuration store: an INI file of sections and "name=value" lines.
//
// Names of sections and values compare without regard to case. Every read takes the file as it
// is on disk, so several utility objects of one process (or several processes) see each other's
// writes. A write replaces the whole file through a temporary file, flushed to the disk, and a
// rename, so a crash never leaves it half written. Lines that cannot be read are skipped; a file
// that is there but cannot be read is never replaced.
#pragma once

#include <filesystem>
#include <map>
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
    // holding ']', a value name holding '=' or starting with ';' or '#', a file that exists but
    // cannot be read, or a failed write.
    bool Set(const std::string& section, const std::string& name, const std::string& value);

private:
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct Section {
        std::string name;                                  // as first written
        std::map<std::string, std::pair<std::string, std::string>, NoCase> values;  // key -> (name, value)
    };
    using Sections = std::map<std::string, Section, NoCase>;

    // With `complete`, says whether the whole file was read (an absent file counts as read).
    Sections Read(bool* complete = nullptr) const;
    bool Write(const Sections& sections) const;

    std::filesystem::path file_;
};

}  // namespace korva
