#include "data/paging_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "support/folder_entries.h"
#include "support/process_state.h"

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
// Needs no memory (the path's own string is the key), so destructors can call it.
void Unregister(const fs::path& p) noexcept {
    auto& live = LiveFiles();
    auto it = live.find(p.native());
    if (it != live.end()) live.erase(it);
}

bool IsPagingFileName(std::string_view name) {
    auto ends = [&](std::string_view ext) { return name.size() > ext.size() && name.ends_with(ext); };
    return name.starts_with("kv") && (ends(".rdf") || ends(".dfl") || ends(".tmp"));
}

// Removes the paging files in `folder` that no live object holds. Registry lock held. Throws
// std::bad_alloc when memory runs out part way (the files already removed stay removed).
void PurgeUnheld(const fs::path& folder) {
    ForEachEntry(folder, [&](const FolderEntry& entry) {
        const char* name = entry.Name();
        if (!IsPagingFileName(name)) return;
        const fs::path file = folder / name;
        if (LiveFiles().count(file.native())) return;
        ::unlink(file.c_str());
    });
}

// An open descriptor, closed when it goes.
struct ScopedFd {
    int fd = -1;
    ~ScopedFd() {
        if (fd >= 0) ::close(fd);
    }
};

// Folders of the processes' paging files: "korva-<pid>", or "korva-<pid>-<n>" when a process of
// the same id elsewhere holds that name.
constexpr std::string_view kPagingFolderPrefix = "korva-";

// A positive decimal number as std::to_string writes one (no sign, no leading zero) of at most
// `max`; 0 for any other text.
long DecimalNumber(std::string_view digits, long max) {
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
    long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= max ? value : 0;
}

// The process id in the name of a paging folder; 0 when the name is none this store makes.
long PagingFolderPid(std::string_view name) {
    if (!name.starts_with(kPagingFolderPrefix)) return 0;
    name.remove_prefix(kPagingFolderPrefix.size());
    const auto dash = name.find('-');
    if (dash != std::string_view::npos && DecimalNumber(name.substr(dash + 1), std::numeric_limits<int>::max()) == 0)
        return 0;
    return DecimalNumber(name.substr(0, dash), std::numeric_limits<pid_t>::max());
}

// Removes what this store makes in a paging folder (its paging files and its lock), then the
// folder unless anything else is left in it. Allocates nothing; throws std::bad_alloc only when
// the folder cannot be opened for want of memory.
void RemoveStoreFolder(const fs::path& folder) {
    ForEachEntry(folder, [](const FolderEntry& entry) {
        const std::string_view name = entry.Name();
        if (IsPagingFileName(name) || name == ".lock") ::unlinkat(entry.FolderFd(), entry.Name(), 0);
    });
    ::rmdir(folder.c_str());  // fails, harmlessly, when other files are left
}

// Purges the folders of ended processes under `base`: only a folder of a paging folder's name
// whose process is gone and whose lock nobody holds, and only the files this store makes. Throws
// std::bad_alloc when memory runs out part way (what was purged stays purged).
void PurgeEndedProcesses(const fs::path& base, const fs::path& own) {
    ForEachEntry(base, [&](const FolderEntry& entry) {
        const long pid = PagingFolderPid(entry.Name());
        if (pid == 0 || entry.Kind(false) != EntryKind::Folder || bProcessRuns(pid)) return;
        const fs::path folder = base / entry.Name();
        if (folder == own) return;
        const fs::path lockPath = folder / ".lock";
        ScopedFd lock{::open(lockPath.c_str(), O_RDWR | O_CLOEXEC)};
        if (lock.fd >= 0 && ::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) return;  // somebody holds it
        if (lock.fd < 0 && errno != ENOENT) return;
        RemoveStoreFolder(folder);
    });
}

}  // namespace

// ---------------------------------------------------------------- CPagingFile

namespace {

// Field numbers 0, 1, 2 ...: the field list of a whole row.
const std::array<std::size_t, kMaxPagingFields>& FieldNumbers() {
    static const auto numbers = [] {
        std::array<std::size_t, kMaxPagingFields> a{};
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = i;
        return a;
    }();
    return numbers;
}

}  // namespace

CPagingFile::CPagingFile(int fd, fs::path path, std::size_t fields, std::size_t fieldBytes)
    : fd_(fd), path_(std::move(path)), fields_(fields), fieldBytes_(fieldBytes) {
    // About 2 MB of cache: a long table paged to keep memory free does not fill it again.
    std::size_t blockBytes = std::max<std::size_t>(1, RowBytes() * kPagingBlockRows);
    maxBlocks_ = std::clamp<std::size_t>((2u << 20) / blockBytes, 2, 16);
}

std::shared_ptr<CPagingFile> CPagingFile::Create(const fs::path& path, std::size_t fields, std::size_t fieldBytes) {
    if (fields > kMaxPagingFields) {
        errno = EINVAL;
        return nullptr;
    }
    try {
        // The object comes first, holding no file: when memory runs out for it, nothing is left
        // open or registered, and its destructor does not meet the registry lock held.
        std::shared_ptr<CPagingFile> file(new CPagingFile(-1, path, fields, fieldBytes));
        file->bOwnsPath_ = false;
        std::lock_guard lock(RegistryMutex());
        auto entry = LiveFiles().insert(path.string());  // before the file exists: a purge leaves it
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            LiveFiles().erase(entry);
            errno = error;
            return nullptr;
        }
        file->fd_ = fd;
        file->bOwnsPath_ = true;
        return file;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return nullptr;
    }
}

CPagingFile::~CPagingFile() {
    // Needs no memory: nothing here can throw.
    std::lock_guard lock(RegistryMutex());
    if (fd_ >= 0) ::close(fd_);
    if (bOwnsPath_) {
        ::unlink(path_.c_str());
        Unregister(path_);
    }
    if (!pendingPath_.empty()) Unregister(pendingPath_);
}

void CPagingFile::ForgetPath() noexcept {
    std::lock_guard lock(RegistryMutex());
    if (bOwnsPath_) Unregister(path_);
    bOwnsPath_ = false;
}

bool CPagingFile::bPrepareRename(const fs::path& target) {
    try {
        fs::path name = target;
        std::lock_guard lock(RegistryMutex());
        LiveFiles().insert(name.string());
        if (!pendingPath_.empty()) Unregister(pendingPath_);
        pendingPath_.swap(name);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CPagingFile::bRenameOverPrepared() noexcept {
    std::lock_guard lock(RegistryMutex());
    if (pendingPath_.empty()) return false;
    if (::rename(path_.c_str(), pendingPath_.c_str()) != 0) {
        Unregister(pendingPath_);
        pendingPath_.clear();
        return false;
    }
    // The name taken in advance is this file's entry now; the old one goes.
    if (bOwnsPath_) Unregister(path_);
    bOwnsPath_ = true;
    path_.swap(pendingPath_);
    pendingPath_.clear();
    return true;
}

bool CPagingFile::bRenameOver(const fs::path& target) { return bPrepareRename(target) && bRenameOverPrepared(); }

std::int64_t CPagingFile::RowsInBlock(std::int64_t index) const {
    return std::clamp<std::int64_t>(rows_ - index * kPagingBlockRows, 0, kPagingBlockRows);
}

std::int64_t CPagingFile::BlockOffset(std::int64_t index) const {
    return index * kPagingBlockRows * static_cast<std::int64_t>(RowBytes());
}

bool CPagingFile::bPWrite(std::int64_t offset, const std::byte* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        io_.written += static_cast<std::uint64_t>(n);
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CPagingFile::bPRead(std::int64_t offset, std::byte* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::pread(fd_, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // past the end of a sparse tail: zeros
            std::memset(data, 0, size);
            return true;
        }
        io_.read += static_cast<std::uint64_t>(n);
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CPagingFile::bReadFields(Block& b, const FieldMask& fields) {
    const std::int64_t s = RowsInBlock(b.index);
    const std::int64_t base = BlockOffset(b.index);
    const std::size_t seg = SegmentBytes();
    const std::size_t fileSeg = static_cast<std::size_t>(s) * fieldBytes_;
    for (std::size_t f = 0; f < fields_; ++f) {
        if (!fields.test(f)) continue;
        // In a whole block the fields lie in the file as in the cache: a run of them is one read.
        std::size_t g = f;
        if (s == kPagingBlockRows)
            while (g + 1 < fields_ && fields.test(g + 1)) ++g;
        std::byte* dst = b.data.data() + f * seg;
        if (!bPRead(base + static_cast<std::int64_t>(f * fileSeg), dst, (g - f + 1) * fileSeg)) return false;
        for (std::size_t h = f; h <= g; ++h) {
            if (fileSeg < seg) std::memset(b.data.data() + h * seg + fileSeg, 0, seg - fileSeg);
            b.valid.set(h);
        }
        f = g;
    }
    return true;
}

CPagingFile::Block* CPagingFile::GetBlock(std::int64_t index, const FieldMask& needIn) {
    const FieldMask need = needIn & AllFields();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        if (it->index != index) continue;
        if (it != blocks_.begin()) blocks_.splice(blocks_.begin(), blocks_, it);
        Block& b = blocks_.front();
        const FieldMask missing = need & ~b.valid;
        // The file takes the block's dirty rows before its other fields are read from it.
        if (missing.any() && (!bFlushBlock(b) || !bReadFields(b, missing))) return nullptr;
        return &b;
    }
    // A miss reads the file or evicts a block: the file takes every dirty block first.
    if (!bFlushLocked()) return nullptr;
    Block fresh;
    if (blocks_.size() >= maxBlocks_) {
        fresh = std::move(blocks_.back());
        blocks_.pop_back();
    }
    fresh.index = index;
    fresh.valid.reset();
    fresh.dirty.reset();
    fresh.data.resize(fields_ * SegmentBytes());  // fields not read are filled before they are valid
    fresh.dirtyFrom.resize(fields_);
    fresh.dirtyTo.resize(fields_);
    if (need.any() && !bReadFields(fresh, need)) return nullptr;
    blocks_.push_front(std::move(fresh));
    return &blocks_.front();
}

bool CPagingFile::bFlushBlock(Block& b) {
    if (!b.dirty.any()) return true;
    const std::int64_t s = RowsInBlock(b.index);
    const std::int64_t base = BlockOffset(b.index);
    const std::size_t seg = SegmentBytes();
    const std::int64_t fb = static_cast<std::int64_t>(fieldBytes_);
    auto whole = [&](std::size_t f) { return b.dirty.test(f) && b.dirtyFrom[f] == 0 && b.dirtyTo[f] >= s; };
    for (std::size_t f = 0; f < fields_; ++f) {
        if (!b.dirty.test(f)) continue;
        if (s == kPagingBlockRows && whole(f)) {
            // Whole fields of a whole block side by side: one write.
            std::size_t g = f;
            while (g + 1 < fields_ && whole(g + 1)) ++g;
            if (!bPWrite(base + static_cast<std::int64_t>(f) * s * fb, b.data.data() + f * seg, (g - f + 1) * seg))
                return false;  // stays dirty: the cache still holds the rows
            for (std::size_t h = f; h <= g; ++h) b.dirty.reset(h);
            f = g;
            continue;
        }
        const std::int64_t lo = b.dirtyFrom[f];
        const std::int64_t hi = std::min(b.dirtyTo[f], s);
        if (hi > lo && !bPWrite(base + (static_cast<std::int64_t>(f) * s + lo) * fb, b.data.data() + f * seg + lo * fb,
                                static_cast<std::size_t>((hi - lo) * fb)))
            return false;
        b.dirty.reset(f);
    }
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
    if (rows == rows_) return true;
    // The block that holds the last row both before and after changes its row count, and so
    // where its fields lie in the file: it is read whole first and written whole afterwards.
    const std::int64_t keep = std::min(rows_, rows);
    std::int64_t relayout = -1;
    if (keep > 0 && RowBytes() > 0) {
        const std::int64_t blk = (keep - 1) / kPagingBlockRows;
        const std::int64_t after = std::min(kPagingBlockRows, rows - blk * kPagingBlockRows);
        if (RowsInBlock(blk) != after) {
            if (!GetBlock(blk, AllFields())) return false;
            relayout = blk;
        }
    }
    if (::ftruncate(fd_, static_cast<off_t>(rows) * static_cast<off_t>(RowBytes())) != 0) return false;
    if (rows < rows_) {
        // Cut rows leave the cache; the block that keeps some rows zeroes the rest, so that the
        // rows of a later growth read as zeros.
        blocks_.remove_if([&](const Block& b) { return b.index * kPagingBlockRows >= rows; });
        for (Block& b : blocks_) {
            const std::int64_t left = rows - b.index * kPagingBlockRows;
            if (left >= kPagingBlockRows) continue;
            for (std::size_t f = 0; f < fields_; ++f) {
                std::memset(b.data.data() + f * SegmentBytes() + static_cast<std::size_t>(left) * fieldBytes_, 0,
                            static_cast<std::size_t>(kPagingBlockRows - left) * fieldBytes_);
                if (!b.dirty.test(f)) continue;
                b.dirtyTo[f] = std::min(b.dirtyTo[f], left);
                if (b.dirtyTo[f] <= b.dirtyFrom[f]) b.dirty.reset(f);
            }
        }
    }
    rows_ = rows;
    if (relayout >= 0) {
        for (Block& b : blocks_) {
            if (b.index != relayout) continue;
            for (std::size_t f = 0; f < fields_; ++f) b.MarkDirty(f, 0, RowsInBlock(relayout));
        }
    }
    return true;
}

bool CPagingFile::bReadRows(std::int64_t row, std::int64_t count, std::byte* out) {
    const std::size_t rb = RowBytes(), fb = fieldBytes_;
    return bVisitRows(row, count, AllFields(), [&](std::int64_t first, std::int64_t n, const BlockRows& b) {
        std::byte* dst = out + static_cast<std::size_t>(first - row) * rb;
        if (fields_ == 1) {
            std::memcpy(dst, b.Field(0), static_cast<std::size_t>(n) * fb);
            return;
        }
        for (std::size_t f = 0; f < fields_; ++f) {
            const std::byte* src = b.Field(f);
            for (std::int64_t i = 0; i < n; ++i) std::memcpy(dst + static_cast<std::size_t>(i) * rb + f * fb, src + i * static_cast<std::int64_t>(fb), fb);
        }
    });
}

bool CPagingFile::bWriteRows(std::int64_t row, std::int64_t count, const std::byte* in) {
    return bWriteColumns(row, count, std::span<const std::size_t>(FieldNumbers().data(), fields_), in);
}

bool CPagingFile::bPrepareWrite(std::int64_t row, std::int64_t count, std::size_t lastField) {
    if (!bFlushLocked()) return false;
    const std::int64_t lastRow = row + count - 1;
    const std::int64_t lastBlock = lastRow / kPagingBlockRows;
    const std::int64_t fb = static_cast<std::int64_t>(fieldBytes_);
    const off_t offset = static_cast<off_t>(BlockOffset(row / kPagingBlockRows));
    // the last byte the write touches: its last field in its last row
    const off_t end = static_cast<off_t>(BlockOffset(lastBlock) +
                                         (static_cast<std::int64_t>(lastField) * RowsInBlock(lastBlock) +
                                          lastRow - lastBlock * kPagingBlockRows + 1) * fb);
    // A write past the limit fails with EFBIG (or ends a process that does not ignore SIGXFSZ);
    // space reserved below it does not count against the limit, so check the limit itself.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(end) > static_cast<std::uint64_t>(limit.rlim_cur)) {
        errno = EFBIG;
        return false;
    }
    for (;;) {
        if (::fallocate(fd_, 0, offset, end - offset) == 0) return true;
        if (errno == EINTR) continue;
        // A file system that cannot reserve: the write goes ahead unreserved.
        return errno == EOPNOTSUPP || errno == ENOSYS;
    }
}

void CPagingFile::DropDirtyBlocks() {
    blocks_.remove_if([](const Block& b) { return b.dirty.any(); });
}

bool CPagingFile::bWriteColumns(std::int64_t row, std::int64_t count, std::span<const std::size_t> fields,
                                const std::byte* in) {
    std::lock_guard lock(mutex_);
    if (row < 0 || count < 0 || row + count > rows_) return false;
    FieldMask written;
    std::size_t lastField = 0;
    for (std::size_t f : fields) {
        if (f >= fields_) return false;
        written.set(f);
        lastField = std::max(lastField, f);
    }
    if (count == 0 || fields.empty() || fieldBytes_ == 0) return true;
    const std::size_t fb = fieldBytes_, seg = SegmentBytes();
    const std::size_t k = fields.size();
    const bool severalBlocks = row / kPagingBlockRows != (row + count - 1) / kPagingBlockRows;
    if (severalBlocks && !bPrepareWrite(row, count, lastField)) return false;
    while (count > 0) {
        const std::int64_t block = row / kPagingBlockRows;
        const std::int64_t inBlock = row - block * kPagingBlockRows;
        const std::int64_t n = std::min<std::int64_t>(count, kPagingBlockRows - inBlock);
        const std::int64_t inFile = RowsInBlock(block);
        // Fields written over every row of the block that the file holds: nothing to read first.
        const bool covers = inBlock == 0 && n >= inFile;
        Block* b = GetBlock(block, covers ? FieldMask{} : written);
        if (!b) {
            // Only this write's blocks are dirty (the cache was flushed before it).
            if (severalBlocks) DropDirtyBlocks();
            return false;
        }
        for (std::size_t j = 0; j < k; ++j) {
            const std::size_t f = fields[j];
            std::byte* dst = b->data.data() + f * seg + static_cast<std::size_t>(inBlock) * fb;
            const std::byte* src = in + j * fb;
            if (k == 1) {
                std::memcpy(dst, src, static_cast<std::size_t>(n) * fb);
            } else {
                for (std::int64_t i = 0; i < n; ++i) std::memcpy(dst + static_cast<std::size_t>(i) * fb, src + static_cast<std::size_t>(i) * k * fb, fb);
            }
            b->MarkDirty(f, inBlock, inBlock + n);
        }
        if (covers) {
            // Rows past the file stay zero in a field that becomes valid here.
            const FieldMask fresh = written & ~b->valid;
            if (inFile < kPagingBlockRows)
                for (std::size_t f = 0; f < fields_; ++f)
                    if (fresh.test(f)) std::memset(b->data.data() + f * seg + static_cast<std::size_t>(inFile) * fb, 0, seg - static_cast<std::size_t>(inFile) * fb);
            b->valid |= written;
        }
        in += static_cast<std::size_t>(n) * k * fb;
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
        pid_t owner = 0;  // the process that opened it (a child forked since then does not own it)
    };
    // This process's folders go with the process, and so does the base folder once no other
    // process has one in it.
    struct Folders {
        std::map<std::string, Opened> byBase;  // base -> folder of this process
        // Runs as the process ends: needs no memory, and takes only what this store made.
        ~Folders() {
            for (auto& [base, o] : byBase) {
                if (o.owner != ::getpid()) continue;
                try {
                    RemoveStoreFolder(o.folder);
                } catch (const std::bad_alloc&) {
                    // the folder stays, for the next process to purge
                }
                ::close(o.lockFd);
                ::rmdir(base.c_str());  // only when empty
            }
        }
    };
    static std::mutex m;
    static Folders folders;
    auto& opened = folders.byBase;
    std::lock_guard lock(m);
    ScopedFd folderLock;  // the lock of the folder being opened, released unless it is recorded
    try {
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
        for (int n = 0; n < 100 && folder.empty(); ++n) {
            std::string name =
                std::string(kPagingFolderPrefix) + std::to_string(::getpid()) + (n ? "-" + std::to_string(n) : "");
            fs::path candidate = base / name;
            fs::path lockPath = candidate / ".lock";
            std::error_code dec;
            fs::create_directories(base, dec);  // another process may have just removed an empty base
            fs::create_directory(candidate, dec);
            if (dec) continue;
            ScopedFd fd{::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
            if (fd.fd < 0) continue;
            // held by a process of the same id elsewhere: take another name
            if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) continue;
            folder.swap(candidate);
            std::swap(folderLock.fd, fd.fd);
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
        opened[base.string()] = Opened{folder, folderLock.fd, ::getpid()};
        folderLock.fd = -1;  // held for the life of the process now
        return folder;
    } catch (const std::bad_alloc&) {
        // Nothing recorded and no lock held: the next call opens the folder again and purges.
        try {
            error = "not enough memory for the paging folder";
        } catch (const std::bad_alloc&) {
            error.clear();
        }
        return {};
    }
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

bool bCreatePagingPair(const fs::path& folder, std::size_t dataFields, PagingPair& out) {
    for (int n = 0; n < 100000; ++n) {
        fs::path stem = folder / TimeStem(n);
        fs::path data = stem;
        data += ".rdf";
        fs::path flags = stem;
        flags += ".dfl";
        auto d = CPagingFile::Create(data, dataFields, sizeof(double));
        if (!d) {
            if (errno == EEXIST) continue;
            return false;
        }
        auto f = CPagingFile::Create(flags, 1, 1);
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

std::shared_ptr<CPagingFile> CreateRebuildFile(const fs::path& near, std::size_t fields, std::size_t fieldBytes) {
    for (int n = 0; n < 1000; ++n) {
        fs::path p = near;
        p += n ? "." + std::to_string(n) + ".tmp" : ".tmp";
        auto f = CPagingFile::Create(p, fields, fieldBytes);
        if (f) return f;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace korva
