#include "data/paging_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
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

CPagingFile::Block* CPagingFile::GetBlock(std::int64_t index, bool load) {
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        if (it->index == index) {
            if (it != blocks_.begin()) blocks_.splice(blocks_.begin(), blocks_, it);
            return &blocks_.front();
        }
    }
    // A miss reads the file or evicts a block: the file takes every dirty block first.
    if (!bFlushLocked()) return nullptr;
    Block fresh;
    if (blocks_.size() >= maxBlocks_) {
        fresh = std::move(blocks_.back());
        blocks_.pop_back();
    }
    fresh.index = -1;
    fresh.dirtyFrom = fresh.dirtyTo = 0;
    std::size_t blockBytes = rowBytes_ * kPagingBlockRows;
    fresh.data.resize(blockBytes);
    std::int64_t first = index * kPagingBlockRows;
    std::int64_t rows = std::clamp<std::int64_t>(rows_ - first, 0, kPagingBlockRows);
    std::size_t want = load ? static_cast<std::size_t>(rows) * rowBytes_ : 0;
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
    if (blockBytes > got) std::memset(fresh.data.data() + got, 0, blockBytes - got);
    fresh.index = index;
    blocks_.push_front(std::move(fresh));
    return &blocks_.front();
}

bool CPagingFile::bFlushBlock(Block& b) {
    if (!b.bDirty()) return true;
    const std::int64_t rb = static_cast<std::int64_t>(rowBytes_);
    const std::int64_t first = b.index * kPagingBlockRows;
    const std::int64_t lo = b.dirtyFrom;
    const std::int64_t hi = std::min(b.dirtyTo, rows_ - first);
    if (hi > lo && !bPWrite((first + lo) * rb, b.data.data() + lo * rb, static_cast<std::size_t>((hi - lo) * rb)))
        return false;  // stays dirty: the cache still holds the rows
    b.dirtyFrom = b.dirtyTo = 0;
    return true;
}

bool CPagingFile::bFlushLocked() {
    bool ok = true;
    for (Block& b : blocks_) ok = bFlushBlock(b) && ok;
    return ok;
}

bool CPagingFile::bFlush() {
    std::lock_guard lock(mutex_);
    return bFlushLocked();
}

bool CPagingFile::bResize(std::int64_t rows) {
    std::lock_guard lock(mutex_);
    if (rows < 0) return false;
    if (::ftruncate(fd_, static_cast<off_t>(rows) * static_cast<off_t>(rowBytes_)) != 0) return false;
    if (rows < rows_) {
        // Cut rows leave the cache; the block that keeps some rows zeroes the rest, so that the
        // rows of a later growth read as zeros.
        blocks_.remove_if([&](const Block& b) { return b.index * kPagingBlockRows >= rows; });
        for (Block& b : blocks_) {
            const std::int64_t keep = rows - b.index * kPagingBlockRows;
            if (keep >= kPagingBlockRows || rowBytes_ == 0) continue;
            std::memset(b.data.data() + keep * static_cast<std::int64_t>(rowBytes_), 0,
                        static_cast<std::size_t>(kPagingBlockRows - keep) * rowBytes_);
            b.dirtyTo = std::min(b.dirtyTo, keep);
            if (b.dirtyTo <= b.dirtyFrom) b.dirtyFrom = b.dirtyTo = 0;
        }
    }
    rows_ = rows;
    return true;
}

bool CPagingFile::bReadRows(std::int64_t row, std::int64_t count, std::byte* out) {
    return bVisitRows(row, count, [&](std::int64_t, std::int64_t n, const std::byte* bytes) {
        std::size_t size = static_cast<std::size_t>(n) * rowBytes_;
        if (size > 0) std::memcpy(out, bytes, size);
        out += size;
    });
}

bool CPagingFile::bWriteRows(std::int64_t row, std::int64_t count, const std::byte* in) {
    return bWriteFields(row, count, 0, rowBytes_, in);
}

bool CPagingFile::bWriteFields(std::int64_t row, std::int64_t count, std::size_t offset, std::size_t width,
                               const std::byte* in) {
    return bWriteColumns(row, count, std::span<const std::size_t>(&offset, 1), width, in);
}

bool CPagingFile::bPrepareWrite(std::int64_t row, std::int64_t count) {
    if (!bFlushLocked()) return false;
    const off_t offset = static_cast<off_t>(row) * static_cast<off_t>(rowBytes_);
    const off_t length = static_cast<off_t>(count) * static_cast<off_t>(rowBytes_);
    // A write past the limit fails with EFBIG (or ends a process that does not ignore SIGXFSZ);
    // space reserved below it does not count against the limit, so check the limit itself.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(offset + length) > static_cast<std::uint64_t>(limit.rlim_cur)) {
        errno = EFBIG;
        return false;
    }
    for (;;) {
        if (::fallocate(fd_, 0, offset, length) == 0) return true;
        if (errno == EINTR) continue;
        // A file system that cannot reserve: the write goes ahead unreserved.
        return errno == EOPNOTSUPP || errno == ENOSYS;
    }
}

void CPagingFile::DropDirtyBlocks() {
    blocks_.remove_if([](const Block& b) { return b.bDirty(); });
}

bool CPagingFile::bWriteColumns(std::int64_t row, std::int64_t count, std::span<const std::size_t> offsets,
                                std::size_t width, const std::byte* in) {
    std::lock_guard lock(mutex_);
    if (row < 0 || count < 0 || row + count > rows_) return false;
    for (std::size_t o : offsets)
        if (o > rowBytes_ || width > rowBytes_ - o) return false;
    if (count == 0 || width == 0 || offsets.empty()) return true;
    const std::int64_t rb = static_cast<std::int64_t>(rowBytes_);
    const std::int64_t k = static_cast<std::int64_t>(offsets.size());
    const std::int64_t w = static_cast<std::int64_t>(width);
    const bool wholeRows = k == 1 && offsets[0] == 0 && width == rowBytes_;
    const bool severalBlocks = row / kPagingBlockRows != (row + count - 1) / kPagingBlockRows;
    if (severalBlocks && !bPrepareWrite(row, count)) return false;
    while (count > 0) {
        const std::int64_t block = row / kPagingBlockRows;
        const std::int64_t inBlock = row - block * kPagingBlockRows;
        const std::int64_t n = std::min<std::int64_t>(count, kPagingBlockRows - inBlock);
        // whole rows over every row of the block that the file holds: nothing to read first
        const std::int64_t inFile = std::min<std::int64_t>(kPagingBlockRows, rows_ - block * kPagingBlockRows);
        Block* b = GetBlock(block, !(wholeRows && inBlock == 0 && n >= inFile));
        if (!b) {
            // Only this write's blocks are dirty (the cache was flushed before it).
            if (severalBlocks) DropDirtyBlocks();
            return false;
        }
        std::byte* dst = b->data.data() + inBlock * rb;
        if (wholeRows) {
            std::memcpy(dst, in, static_cast<std::size_t>(n * rb));
        } else {
            for (std::int64_t i = 0; i < n; ++i)
                for (std::int64_t j = 0; j < k; ++j)
                    std::memcpy(dst + i * rb + static_cast<std::int64_t>(offsets[static_cast<std::size_t>(j)]),
                                in + (i * k + j) * w, width);
        }
        b->MarkDirty(inBlock, inBlock + n);
        in += n * k * w;
        row += n;
        count -= n;
    }
    return true;
}

// ---------------------------------------------------------------- folders and names

fs::path OpenProcessPagingFolder(const fs::path& baseIn, std::string& error) {
    struct Opened {
        fs::path folder;
        int lockFd = -1;  // open (and locked) until the process ends or the folder goes
    };
    static std::mutex m;
    static std::map<std::string, Opened> opened;  // base -> folder of this process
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
    if (auto it = opened.find(base.string()); it != opened.end()) {
        // Still ours while the lock file in it is the one we hold.
        struct stat held {}, there {};
        if (::fstat(it->second.lockFd, &held) == 0 && ::stat((it->second.folder / ".lock").c_str(), &there) == 0 &&
            held.st_dev == there.st_dev && held.st_ino == there.st_ino)
            return it->second.folder;
        ::close(it->second.lockFd);  // removed under us: made anew below
        opened.erase(it);
    }

    fs::create_directories(base, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    ::chmod(base.c_str(), 0700);

    // Our folder, locked for the life of the process (the lock goes with the process).
    fs::path folder;
    int lockFd = -1;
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
        lockFd = fd;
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
    opened[base.string()] = Opened{folder, lockFd};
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
