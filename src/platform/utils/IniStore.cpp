#include "platform/utils/IniStore.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace korva {
namespace fs = std::filesystem;
namespace {

// One lock for every store of the process: a read-modify-write of one object must not lose the
// write of another object on the same file.
std::mutex& StoreMutex() {
    static std::mutex m;
    return m;
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Writes the text to a new file and flushes it to the disk, so that a rename over the old file
// never exposes a file whose contents are still in the page cache when the system goes down.
bool WriteDurably(const fs::path& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Makes a rename in the folder durable; a folder that cannot be synchronised is no failure.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool CIniStore::NoCase::operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = LowerChar(a[i]), y = LowerChar(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

CIniStore::Sections CIniStore::Read(bool* complete) const {
    Sections sections;
    if (complete) *complete = true;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        // A file that is there but cannot be read is not an empty store: a write would lose it.
        std::error_code ec;
        if (complete && fs::exists(file_, ec)) *complete = false;
        return sections;
    }
    std::string line;
    Section* current = nullptr;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // UTF-8 byte-order mark
        first = false;
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            auto close = t.find(']');
            if (close == std::string::npos) {
                current = nullptr;  // a broken header: its lines belong to no section
                continue;
            }
            std::string name = Trim(t.substr(1, close - 1));
            auto& sec = sections[name];
            if (sec.name.empty()) sec.name = name;
            current = &sec;
            continue;
        }
        auto eq = t.find('=');
        if (eq == std::string::npos || current == nullptr) continue;
        std::string name = Trim(t.substr(0, eq));
        if (name.empty()) continue;
        current->values.insert_or_assign(name, std::make_pair(name, Trim(t.substr(eq + 1))));
    }
    if (complete && in.bad()) *complete = false;
    return sections;
}

bool CIniStore::Write(const Sections& sections) const {
    std::error_code ec;
    const fs::path folder = file_.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    static std::atomic<unsigned> counter{0};
    fs::path temp = file_;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    std::ostringstream out;
    for (const auto& [key, sec] : sections) {
        out << '[' << sec.name << "]\n";
        for (const auto& [k, nv] : sec.values) out << nv.first << '=' << nv.second << '\n';
        out << '\n';
    }
    if (!WriteDurably(temp, out.str())) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, file_, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::optional<std::string> CIniStore::Get(const std::string& section, const std::string& name) const {
    std::lock_guard lock(StoreMutex());
    Sections sections = Read();
    auto s = sections.find(Trim(section));
    if (s == sections.end()) return std::nullopt;
    auto v = s->second.values.find(Trim(name));
    if (v == s->second.values.end()) return std::nullopt;
    return v->second.second;
}

bool CIniStore::Set(const std::string& section, const std::string& name, const std::string& value) {
    const std::string sec = Trim(section), key = Trim(name), val = Trim(value);
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (file_.empty() || key.empty() || hasBreak(sec) || hasBreak(key) || hasBreak(val) ||
        sec.find(']') != std::string::npos || key.find('=') != std::string::npos || key[0] == ';' ||
        key[0] == '#' || key[0] == '[')
        return false;
    std::lock_guard lock(StoreMutex());
    bool complete = true;
    Sections sections = Read(&complete);
    if (!complete) return false;
    auto& s = sections[sec];
    if (s.name.empty()) s.name = sec;
    s.values.insert_or_assign(key, std::make_pair(key, val));
    return Write(sections);
}

}  // namespace korva
