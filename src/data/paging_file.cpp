#include "data/paging_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

namespace korva {

namespace fs = std::filesystem;

namespace {

// Paths of the paging files held by live objects of this process. Creating, renaming and
// purging all hold this lock, so a purge never removes a file that is being made.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::multiset<std::string>& LiveFiles() {
    static std::multiset<std::string> files;
    return files;
}
void Unregister(const fs::path& p) {
    auto& live = LiveFiles();
    auto it = live.find(p.string());
    if (it != live.end()) live.erase(it);
}

bool IsPagingFileName(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::size_t n = std::strlen(ext);
        return name.size() > n && name.compare(name.size() - n, n, ext) == 0;
    };
    return name.rfind("kv", 0) == 0 && (ends(".rdf") || ends(".dfl") || ends(".tmp"));
}

// Removes the paging files in `folder` that no live object holds. Registry lock held.
void PurgeUnheld(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!IsPagingFileName(name)) continue;
        if (LiveFiles().count(it->path().string())) continue;
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

bool ProcessAlive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// Purges the folders of ended processes under `base`: only a folder whose process is gone and
// whose lock nobody holds, and only the files this store makes.
void PurgeEndedProcesses(const fs::path& base, const fs::path& own) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dec;
        if (!it->is_directory(dec) || it->path() == own) continue;
        std::string name = it->path().filename().string();
        if (name.rfind("korva-", 0) != 0) continue;
        char* endp = nullptr;
        long pid = std::strtol(name.c_str() + 6, &endp, 10);
        if (endp == name.c_str() + 6 || ProcessAlive(pid)) continue;
        fs::path lockPath = it->path() / ".lock";
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;  // somebody holds it
        }
        if (fd < 0 && errno != ENOENT) continue;
        std::error_code rec;
        for (fs::directory_iterator f(it->path(), rec), fend; !rec && f != fend; f.increment(rec)) {
            if (IsPagingFileName(f->path().filename().string())) {
                std::error_code rm;
                fs::remove(f->path(), rm);
            }
        }
        std::error_code rm;
        fs::remove(lockPath, rm);
        fs::remove(it->path(), rm);  // fails, harmlessly, when other files are left
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace

// ---------------------------------------------------------------- CPagingFile

CPagingFile::CPagingFile(int fd, fs::path path, std::size_t rowBytes)
    : fd_(fd), path_(std::move(path)), rowBytes_(rowBytes) {
    std::size_t blockBytes = std::max<std::size_t>(1, rowBytes_ * kPagingBlockRows);
    maxBlocks_ = std::clamp<std::size_t>((32u << 20) / blockBytes, 2, 16);
}

std::shared_ptr<CPagingFile> CPagingFile::Create(const fs::path& path, std::size_t rowBytes) {
    std::lock_guard lock(RegistryMutex());
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    LiveFiles().insert(path.string());
    return std::shared_ptr<CPagingFile>(new CPagingFile(fd, path, rowBytes));
}

CPagingFile::~CPagingFile() {
    std::lock_guard lock(RegistryMutex());
    if (fd_ >= 0) ::close(fd_);
    if (bOwnsPath_) {
        ::unlink(path_.c_str());
        Unregister(path_);
    }
}

void CPagingFile::ForgetPath() {
    std::lock_guard lock(RegistryMutex());
    if (bOwnsPath_) Unregister(path_);
    bOwnsPath_ = false;
}

bool CPagingFile::bRenameOver(const fs::path& target) {
    std::lock_guard lock(RegistryMutex());
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    Unregister(path_);
    LiveFiles().insert(target.string());
    path_ = target;
    return true;
}

bool CPagingFile::bPWrite(std::int64_t offset, const std::byte* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

CPagingFile::Block* CPagingFile::GetBlock(std::int64_t index) {
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        if (it->index == index) {
            if (it != blocks_.begin()) blocks_.splice(blocks_.begin(), blocks_, it);
            return &blocks_.front();
        }
    }
    Block fresh;
    if (blocks_.size() >= maxBlocks_) {
        fresh = std::move(blocks_.back());
        blocks_.pop_back();
    }
    fresh.index = -1;
    std::size_t blockBytes = rowBytes_ * kPagingBlockRows;
    fresh.data.resize(blockBytes);
    std::int64_t first = index * kPagingBlockRows;
    std::int64_t rows = std::clamp<std::int64_t>(rows_ - first, 0, kPagingBlockRows);
    std::size_t want = static_cast<std::size_t>(rows) * rowBytes_;
    std::size_t got = 0;
    off_t offset = static_cast<off_t>(first) * static_cast<off_t>(rowBytes_);
    while (got < want) {
        ssize_t n = ::pread(fd_, fresh.data.data() + got, want - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return nullptr;
        }
        if (n == 0) break;  // past the end of a sparse tail: zeros
        got += static_cast<std::size_t>(n);
    }
    std::memset(fresh.data.data() + got, 0, blockBytes - got);
    fresh.index = index;
    blocks_.push_front(std::move(fresh));
    return &blocks_.front();
}

void CPagingFile::DropBlocksFrom(std::int64_t firstRow) {
    std::int64_t firstBlock = firstRow / kPagingBlockRows;
    blocks_.remove_if([&](const Block& b) { return b.index >= firstBlock; });
}

void CPagingFile::DropBlocks(std::int64_t firstRow, std::int64_t count) {
    if (count <= 0) return;
    std::int64_t a = firstRow / kPagingBlockRows;
    std::int64_t b = (firstRow + count - 1) / kPagingBlockRows;
    blocks_.remove_if([&](const Block& blk) { return blk.index >= a && blk.index <= b; });
}

bool CPagingFile::bResize(std::int64_t rows) {
    std::lock_guard lock(mutex_);
    if (rows < 0) return false;
    if (::ftruncate(fd_, static_cast<off_t>(rows) * static_cast<off_t>(rowBytes_)) != 0) return false;
    DropBlocksFrom(std::min(rows, rows_));
    rows_ = rows;
    return true;
}

bool CPagingFile::bReadRows(std::int64_t row, std::int64_t count, std::byte* out) {
    return bVisitRows(row, count, [&](std::int64_t, std::int64_t n, const std::byte* bytes) {
        std::size_t size = static_cast<std::size_t>(n) * rowBytes_;
        std::memcpy(out, bytes, size);
        out += size;
    });
}

bool CPagingFile::bWriteRows(std::int64_t row, std::int64_t count, const std::byte* in) {
    std::lock_guard lock(mutex_);
    if (row < 0 || count < 0 || row + count > rows_) return false;
    if (count == 0) return true;
    std::int64_t offset = row * static_cast<std::int64_t>(rowBytes_);
    if (!bPWrite(offset, in, static_cast<std::size_t>(count) * rowBytes_)) {
        DropBlocks(row, count);  // the file may hold part of the write
        return false;
    }
    for (Block& b : blocks_) {
        std::int64_t first = b.index * kPagingBlockRows;
        std::int64_t lo = std::max(first, row), hi = std::min(first + kPagingBlockRows, row + count);
        if (lo >= hi) continue;
        std::memcpy(b.data.data() + (lo - first) * static_cast<std::int64_t>(rowBytes_),
                    in + (lo - row) * static_cast<std::int64_t>(rowBytes_),
                    static_cast<std::size_t>(hi - lo) * rowBytes_);
    }
    return true;
}

bool CPagingFile::bWriteFields(std::int64_t row, std::int64_t count, std::size_t offset, std::size_t width,
                               const std::byte* in) {
    std::lock_guard lock(mutex_);
    if (row < 0 || count < 0 || row + count > rows_ || offset + width > rowBytes_) return false;
    if (count == 0 || width == 0) return true;
    const std::int64_t rb = static_cast<std::int64_t>(rowBytes_);
    if (width == rowBytes_) {
        // whole rows: one contiguous write
        if (!bPWrite(row * rb, in, static_cast<std::size_t>(count) * rowBytes_)) {
            DropBlocks(row, count);
            return false;
        }
    } else if (count <= 16) {
        for (std::int64_t r = 0; r < count; ++r) {
            if (!bPWrite((row + r) * rb + static_cast<std::int64_t>(offset), in + r * static_cast<std::int64_t>(width),
                         width)) {
                DropBlocks(row, count);
                return false;
            }
        }
    } else {
        // many rows: merge into whole blocks, one write per block
        std::vector<std::byte> buf;
        std::int64_t r = row, left = count;
        const std::byte* src = in;
        while (left > 0) {
            std::int64_t block = r / kPagingBlockRows;
            std::int64_t inBlock = r - block * kPagingBlockRows;
            std::int64_t n = std::min<std::int64_t>(left, kPagingBlockRows - inBlock);
            Block* b = GetBlock(block);
            if (!b) return false;
            buf.assign(b->data.begin() + inBlock * rb, b->data.begin() + (inBlock + n) * rb);
            for (std::int64_t i = 0; i < n; ++i)
                std::memcpy(buf.data() + i * rb + static_cast<std::int64_t>(offset), src + i * static_cast<std::int64_t>(width),
                            width);
            if (!bPWrite(r * rb, buf.data(), buf.size())) {
                DropBlocks(r, n);
                return false;
            }
            std::memcpy(b->data.data() + inBlock * rb, buf.data(), buf.size());
            src += n * static_cast<std::int64_t>(width);
            r += n;
            left -= n;
        }
        return true;
    }
    for (Block& b : blocks_) {
        std::int64_t first = b.index * kPagingBlockRows;
        std::int64_t lo = std::max(first, row), hi = std::min(first + kPagingBlockRows, row + count);
        for (std::int64_t i = lo; i < hi; ++i)
            std::memcpy(b.data.data() + (i - first) * rb + static_cast<std::int64_t>(offset),
                        in + (i - row) * static_cast<std::int64_t>(width), width);
    }
    return true;
}

// ---------------------------------------------------------------- folders and names

fs::path OpenProcessPagingFolder(const fs::path& baseIn, std::string& error) {
    static std::mutex m;
    static std::map<std::string, fs::path> opened;  // base -> folder of this process
    std::lock_guard lock(m);

    fs::path base = baseIn;
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        fs::path root = (tmp && *tmp) ? fs::path(tmp) : fs::path("/tmp");
        base = root / ("korva-paging-" + std::to_string(::getuid()));
    }
    std::error_code ec;
    base = fs::absolute(base, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    if (auto it = opened.find(base.string()); it != opened.end()) return it->second;

    fs::create_directories(base, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    ::chmod(base.c_str(), 0700);

    // Our folder, locked for the life of the process (the lock goes with the process).
    fs::path folder;
    for (int n = 0; n < 100 && folder.empty(); ++n) {
        std::string name = "korva-" + std::to_string(::getpid()) + (n ? "-" + std::to_string(n) : "");
        fs::path candidate = base / name;
        std::error_code dec;
        fs::create_directory(candidate, dec);
        if (dec) continue;
        int fd = ::open((candidate / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // held by a process of the same id elsewhere: take another name
            continue;
        }
        folder = candidate;  // fd stays open (and locked) until the process ends
    }
    if (folder.empty()) {
        error = "cannot create the paging folder in " + base.string();
        return {};
    }
    {
        std::lock_guard reg(RegistryMutex());
        PurgeUnheld(folder);
    }
    PurgeEndedProcesses(base, folder);
    opened[base.string()] = folder;
    return folder;
}

namespace {

std::string TimeStem(int counter) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "kv%02d%02d%04d%02d%02d%02d%03d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    std::string s = buf;
    if (counter > 0) s += "-" + std::to_string(counter);
    return s;
}

}  // namespace

bool bCreatePagingPair(const fs::path& folder, std::size_t dataRowBytes, PagingPair& out) {
    for (int n = 0; n < 100000; ++n) {
        fs::path stem = folder / TimeStem(n);
        fs::path data = stem;
        data += ".rdf";
        fs::path flags = stem;
        flags += ".dfl";
        auto d = CPagingFile::Create(data, dataRowBytes);
        if (!d) {
            if (errno == EEXIST) continue;
            return false;
        }
        auto f = CPagingFile::Create(flags, 1);
        if (!f) {
            if (errno == EEXIST) continue;  // d goes, and its file with it
            return false;
        }
        out.stem = stem;
        out.data = std::move(d);
        out.flags = std::move(f);
        return true;
    }
    return false;
}

std::shared_ptr<CPagingFile> CreateRebuildFile(const fs::path& near, std::size_t rowBytes) {
    for (int n = 0; n < 1000; ++n) {
        fs::path p = near;
        p += n ? "." + std::to_string(n) + ".tmp" : ".tmp";
        auto f = CPagingFile::Create(p, rowBytes);
        if (f) return f;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace korva
