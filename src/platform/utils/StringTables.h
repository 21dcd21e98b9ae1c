// String tables: table T is the file <folder>/T.txt and every *.txt file of the folder <folder>/T/,
// read in that order (the folder's files in name order). Lines are KEY=text; '#' starts a comment
// line; "\n", "\r", "\t" and "\\" in a text stand for a line break, a carriage return, a tab and
// a backslash. The first text of a key wins, so a file of its own can give a key a better text
// than a shared fallback file that sorts later. Tables are read once, on first use. Thread-safe.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korva {

class CStringTables {
public:
    explicit CStringTables(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    void SetFolder(std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return folder_; }

    // The text of the key in the table; nullopt when the table lacks it.
    std::optional<std::string> Find(const std::string& table, const std::string& key);

    // Every key of a table with its text (for checks).
    std::map<std::string, std::string> Table(const std::string& table);
    // Why the table cannot give its texts, naming its file or folder: it has neither, one of its
    // files cannot be read or holds no text. Empty when every file of it was read and gave texts.
    std::string Problem(const std::string& table);
    // The names of every table found in the folder.
    std::vector<std::string> TableNames() const;

    // Reads a table file into the map, keeping keys already there. False (the map unchanged) when
    // the file is absent or unreadable; only a regular file is read, so a FIFO is never waited on.
    static bool ReadFile(const std::filesystem::path& file, std::map<std::string, std::string>& into);
    // Reads the text of a table file into the map, keeping keys already there.
    static void ReadText(const std::string& text, std::map<std::string, std::string>& into);

private:
    const std::map<std::string, std::string>& Load(const std::string& table);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<std::string, std::map<std::string, std::string>> tables_;
    std::map<std::string, std::string> problems_;  // of each table read, as Problem() says
};

}  // namespace korva
