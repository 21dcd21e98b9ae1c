#include "platform/utils/IniStore.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/ascii_case.h"
#include "support/folder_entries.h"
#include "support/process_state.h"
#include "support/regular_file.h"

namespace korva {
namespace fs = std::filesystem;
namespace {

// One lock for every store of the process (the file lock below is for other processes).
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

// The line end of the file: LF (a CRLF line keeps its '\r'), or CR in a file of lone CRs.
char LineEnd(const std::string& text) {
    return text.find('\n') == std::string::npos && text.find('\r') != std::string::npos ? '\r' : '\n';
}

// The lines of a text, as they stand.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    const char end = LineEnd(text);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t at = text.find(end, start);
        if (at == std::string::npos) at = text.size();
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return lines;
}

// The store's file as read: its lines, its line end, and the number (from 1) of its first line
// too long to read (0: none). Such a line is held empty, so a read never grows a buffer without
// end on a file without line breaks.
struct IniFile {
    std::vector<std::string> lines;
    char end = '\n';
    std::size_t longLine = 0;
};

FileRead ReadIniFile(const fs::path& file, IniFile& out) {
    out = IniFile{};
    CRegularFile in;
    if (const FileRead state = in.Open(file); state != FileRead::Read) return state;
    // Runs between line breaks (LF or CR) longer than the bound are left out of the text; where
    // each was, and how many breaks of each kind came before the first, is kept.
    std::string text;
    std::vector<std::size_t> cut;
    std::size_t run = 0, lfBefore = 0, crBefore = 0, lf = 0, cr = 0;
    bool skipping = false;
    char buf[16384];
    for (;;) {
        const std::ptrdiff_t n = in.Read(buf, sizeof buf);
        if (n < 0) return FileRead::Unreadable;
        if (n == 0) break;
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n' || c == '\r') {
                run = 0;
                skipping = false;
                (c == '\n' ? lf : cr) += 1;
                text.push_back(c);
                continue;
            }
            if (skipping) continue;
            if (++run > kMaxTextLineLength) {
                text.resize(text.size() - (run - 1));
                if (cut.empty()) {
                    lfBefore = lf;
                    crBefore = cr;
                }
                cut.push_back(text.size());
                skipping = true;
                continue;
            }
            text.push_back(c);
        }
    }
    out.end = LineEnd(text);
    out.lines = SplitLines(text);
    if (cut.empty()) return FileRead::Read;
    out.longLine = (out.end == '\n' ? lfBefore : crBefore) + 1;
    // The whole of a line that held a cut goes: what is left of it is not what the file says.
    std::size_t at = 0, line = 0;
    for (const std::size_t c : cut) {
        for (; at < c; ++at)
            if (text[at] == out.end) ++line;
        if (line < out.lines.size()) out.lines[line].clear();
    }
    return FileRead::Read;
}

enum class LineKind { Other, Header, BrokenHeader, Value };

// What one line is; the section name of a header, the name and value of a value line.
LineKind Classify(std::string line, bool first, std::string& name, std::string& value) {
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // UTF-8 byte-order mark
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return LineKind::Other;
    if (t[0] == '[') {
        const auto close = t.find(']');
        if (close == std::string::npos) return LineKind::BrokenHeader;  // its lines belong to no section
        name = Trim(t.substr(1, close - 1));
        return LineKind::Header;
    }
    const auto eq = t.find('=');
    if (eq == std::string::npos) return LineKind::Other;
    name = Trim(t.substr(0, eq));
    if (name.empty()) return LineKind::Other;
    value = Trim(t.substr(eq + 1));
    return LineKind::Value;
}

// Where a value stands in the lines: its last line, and the line after which a new value of its
// section goes (the last value line, else the header, of the section's last block). -1: none.
struct Place {
    long valueLine = -1;
    long insertAfter = -1;
    std::string value;
};

Place Locate(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
    Place p;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name, value;
        switch (Classify(lines[i], i == 0, name, value)) {
            case LineKind::Header:
                inSection = EqualsNoCase(name, section);
                if (inSection) p.insertAfter = static_cast<long>(i);
                break;
            case LineKind::BrokenHeader: inSection = false; break;
            case LineKind::Value:
                if (!inSection) break;
                p.insertAfter = static_cast<long>(i);
                if (EqualsNoCase(name, key)) {
                    p.valueLine = static_cast<long>(i);
                    p.value = value;
                }
                break;
            case LineKind::Other: break;
        }
    }
    return p;
}

// Writes the text to a new file and flushes it to the disk, so that a rename over the old file
// never exposes a file whose contents are still in the page cache when the system goes down.
// With `old` (the file it replaces) the new file takes its mode, owner and group: it is created
// with no more permission than that mode, which is then set whole (the umask takes none of it).
bool WriteDurably(const fs::path& file, const std::string& text, const struct stat* old) {
    const mode_t mode = old ? (old->st_mode & 07777) : 0666;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0666);
    if (fd < 0) return false;
    if (old) {
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            (void)!::fchown(fd, old->st_uid, old->st_gid);  // only where the system allows it
        ::fchmod(fd, mode);
    }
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

// An exclusive advisory lock on a lock file, held while the object lives. Waits for another
// holder at most `wait`, so a hung process cannot stop this one for ever.
class FileLock {
public:
    FileLock(const fs::path& path, std::chrono::milliseconds wait) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
        const auto until = std::chrono::steady_clock::now() + wait;
        auto pause = std::chrono::microseconds(200);
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            if (std::chrono::steady_clock::now() >= until) return;
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool bLocked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Temporary files of the store's file: "<name>.korva-tmp-<pid>-<n>", and "<name>.tmp.<pid>.<n>"
// as earlier versions named them. The process id in such a name, or 0 when the name is no such.
constexpr const char* kTemporaryMark = ".korva-tmp-";

bool AllDigits(std::string_view s) {
    if (s.empty() || s.size() > 10) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

long TemporaryPid(std::string_view entry, std::string_view name) {
    if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0) return 0;
    entry.remove_prefix(name.size());
    const std::pair<std::string_view, char> forms[] = {{kTemporaryMark, '-'}, {".tmp.", '.'}};
    for (const auto& [mark, separator] : forms) {
        if (entry.substr(0, mark.size()) != mark) continue;
        const std::string_view rest = entry.substr(mark.size());
        const auto at = rest.find(separator);
        if (at == std::string_view::npos || !AllDigits(rest.substr(0, at)) || !AllDigits(rest.substr(at + 1))) return 0;
        const long pid = std::strtol(std::string(rest.substr(0, at)).c_str(), nullptr, 10);
        return pid <= std::numeric_limits<pid_t>::max() ? pid : 0;  // no process has a larger id
    }
    return 0;
}

// Removes the temporaries that writers who died half way left. Writers make them only while they
// hold the lock, so one found by the lock's holder is no write under way; still, only a name of
// the store's own making goes, and only when its process has ended or is this one (whose writes
// take the lock held now). Any other file, whatever its name, stays.
void RemoveStaleTemporaries(const fs::path& file) {
    const std::string name = file.filename().string();
    std::error_code ec;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::vector<fs::path> stale;
    const long self = static_cast<long>(::getpid());
    ForEachEntry(folder, [&](const FolderEntry& entry) {
        const long pid = TemporaryPid(entry.Name(), name);
        if (pid > 0 && (pid == self || !bProcessRuns(pid))) stale.push_back(folder / entry.Name());
    });
    for (const auto& p : stale) {
        std::error_code dec;
        if (fs::is_regular_file(fs::symlink_status(p, dec))) fs::remove(p, ec);
    }
}

}  // namespace

fs::path CIniStore::TargetFile() const { return file_.empty() ? file_ : FollowSymlinks(file_); }

fs::path CIniStore::LockFile() const {
    fs::path lock = TargetFile();
    lock += ".lock";
    return lock;
}

std::optional<std::string> CIniStore::Get(const std::string& section, const std::string& name,
                                          std::size_t* pLongLine) const {
    if (pLongLine) *pLongLine = 0;
    IniFile ini;
    if (file_.empty() || ReadIniFile(file_, ini) != FileRead::Read) return std::nullopt;
    if (pLongLine) *pLongLine = ini.longLine;
    const Place p = Locate(ini.lines, Trim(section), Trim(name));
    if (p.valueLine < 0) return std::nullopt;
    return p.value;
}

bool CIniStore::Set(const std::string& section, const std::string& name, const std::string& value,
                    std::size_t* pLongLine) {
    if (pLongLine) *pLongLine = 0;
    const std::string sec = Trim(section), key = Trim(name), val = Trim(value);
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (file_.empty() || key.empty() || hasBreak(sec) || hasBreak(key) || hasBreak(val) ||
        sec.find(']') != std::string::npos || key.find('=') != std::string::npos || key[0] == ';' ||
        key[0] == '#' || key[0] == '[')
        return false;
    // A line the reader would not read back.
    if (key.size() + 1 + val.size() > kMaxTextLineLength || sec.size() + 2 > kMaxTextLineLength) return false;
    std::lock_guard inProcess(StoreMutex());
    std::error_code ec;
    const fs::path target = TargetFile();
    const fs::path folder = target.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    FileLock lock(LockFile(), std::chrono::seconds(10));
    if (!lock.bLocked()) return false;
    RemoveStaleTemporaries(target);

    // The file as the last writer left it.
    IniFile ini;
    if (ReadIniFile(target, ini) == FileRead::Unreadable) return false;
    if (pLongLine) *pLongLine = ini.longLine;
    if (ini.longLine != 0) return false;  // rewriting it would need the line in memory
    // A file its owner made read-only (or this process may not write) keeps every line.
    if (!ReplaceRefusal(target).empty()) return false;
    struct stat old {};
    const bool bExists = ::stat(target.c_str(), &old) == 0;
    std::vector<std::string>& lines = ini.lines;
    const Place p = Locate(lines, sec, key);
    if (p.valueLine >= 0) {
        std::string& line = lines[static_cast<std::size_t>(p.valueLine)];
        const bool crlf = !line.empty() && line.back() == '\r';
        const bool bom = p.valueLine == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0;
        line = (bom ? "\xEF\xBB\xBF" : "") + key + '=' + val + (crlf ? "\r" : "");
    } else if (p.insertAfter >= 0) {
        const std::string& after = lines[static_cast<std::size_t>(p.insertAfter)];
        const bool crlf = !after.empty() && after.back() == '\r';
        lines.insert(lines.begin() + p.insertAfter + 1, key + '=' + val + (crlf ? "\r" : ""));
    } else {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back('[' + sec + ']');
        lines.push_back(key + '=' + val);
    }
    std::string out;
    for (const auto& l : lines) out += l + ini.end;

    static std::atomic<unsigned> counter{0};
    fs::path temp = target;
    temp += kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (!WriteDurably(temp, out, bExists ? &old : nullptr)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace korva
