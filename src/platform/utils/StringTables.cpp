#include "platform/utils/StringTables.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>
#include <string_view>

#include "support/folder_entries.h"
#include "support/regular_file.h"

namespace korva {
namespace fs = std::filesystem;
namespace {

std::string Trim(const std::string& s) {
    const char* ws = " \t\r";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string Unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[i + 1];
            if (n == 'n' || n == 'r' || n == 't' || n == '\\') {
                out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : '\\');
                ++i;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

}  // namespace

void CStringTables::SetFolder(fs::path folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
    tables_.clear();
    problems_.clear();
}

bool CStringTables::ReadFile(const fs::path& file, std::map<std::string, std::string>& into) {
    std::string text;
    if (ReadRegularFile(file, text) != FileRead::Read) return false;
    ReadText(text, into);
    return true;
}

void CStringTables::ReadText(const std::string& text, std::map<std::string, std::string>& into) {
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        first = false;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(t.substr(0, eq));
        if (key.empty()) continue;
        into.emplace(key, Unescape(Trim(t.substr(eq + 1))));
    }
}

const std::map<std::string, std::string>& CStringTables::Load(const std::string& table) {
    auto it = tables_.find(table);
    if (it != tables_.end()) return it->second;
    std::map<std::string, std::string> texts;
    std::string problem;
    auto note = [&](const fs::path& where, const std::string& what) {
        if (problem.empty()) problem = where.string() + ": " + what;
    };
    // Each file of the table: read, or why it gives no text.
    bool bFiles = false;
    auto read = [&](const fs::path& file, bool bMayBeAbsent) {
        std::string text, why;
        const FileRead state = ReadRegularFile(file, text, kMaxTextLineLength, &why);
        if (state == FileRead::Absent && bMayBeAbsent) return;
        bFiles = true;
        if (state != FileRead::Read) return note(file, why.empty() ? "cannot be read" : why);
        std::map<std::string, std::string> own;
        ReadText(text, own);
        if (own.empty()) note(file, "no texts");
        texts.insert(own.begin(), own.end());  // keys already there keep their text
    };
    // A table name is a file stem, never a path.
    if (!table.empty() && table.find('/') == std::string::npos && table != "." && table != "..") {
        read(folder_ / (table + ".txt"), true);
        std::vector<fs::path> files;
        const fs::path folder = folder_ / table;
        const int err = ForEachEntry(folder, [&](const FolderEntry& entry) {
            if (NameExtension(entry.Name()) == ".txt") files.push_back(folder / entry.Name());
        });
        // A folder that is there and cannot be read is not a missing one.
        if (err != 0 && err != ENOENT && err != ENOTDIR) note(folder, FileErrorText(err));
        std::sort(files.begin(), files.end());
        for (const auto& f : files) read(f, false);
        if (!bFiles) note(folder_ / (table + ".txt"), "no such file, and no folder " + table + " of table files");
        if (texts.empty()) note(folder_ / table, "no texts");
    } else {
        note(folder_, "'" + table + "' is no table name");
    }
    problems_[table] = problem;
    return tables_.emplace(table, std::move(texts)).first->second;
}

std::optional<std::string> CStringTables::Find(const std::string& table, const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto& t = Load(table);
    auto it = t.find(key);
    if (it == t.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, std::string> CStringTables::Table(const std::string& table) {
    std::lock_guard lock(mutex_);
    return Load(table);
}

std::string CStringTables::Problem(const std::string& table) {
    std::lock_guard lock(mutex_);
    Load(table);
    return problems_[table];
}

std::vector<std::string> CStringTables::TableNames() const {
    std::set<std::string> names;
    ForEachEntry(folder_, [&](const FolderEntry& entry) {
        const std::string_view name = entry.Name();
        if (entry.Kind(true) == EntryKind::Folder) names.emplace(name);
        else if (NameExtension(name) == ".txt") names.emplace(name.substr(0, name.size() - 4));
    });
    return {names.begin(), names.end()};
}

}  // namespace korva
