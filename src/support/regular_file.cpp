/*
 * Reads regular files through a checked descriptor and replaces files by renaming a finished
 * temporary over them. On the reading side, ReadLine pulls chunks through Read into a buffer that
 * lives across calls, so a direct Read after a ReadLine misses the bytes already buffered;
 * ReadRegularFile uses Read alone and counts line lengths itself. On the writing side,
 * WriteFileInPlace resolves links, asks ReplaceRefusal, lets the callback fill the temporary and
 * renames last. Failures travel as short texts, and errno values are saved before later calls can
 * change them.
 */
#include "support/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace korva {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a regular file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

constexpr std::size_t kChunk = 16384;

}  // namespace

std::string FileErrorText(int err) {
    switch (err) {
        case ENOENT: return "no such file";
        case EMFILE: return "the process is out of file descriptors (EMFILE: as many are open as ulimit -n allows)";
        case ENFILE: return "the system is out of file descriptors (ENFILE)";
        default: return std::strerror(err);
    }
}

CRegularFile::~CRegularFile() { Close(); }

void CRegularFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    // Forgetting the number keeps a second Close from closing a descriptor that another open has
    // since been given.
    fd_ = -1;
}

// May be called again on the same object: the earlier descriptor, buffered text and failure are
// dropped first.
FileRead CRegularFile::Open(const std::filesystem::path& file) {
    Close();
    problem_.clear();
    failed_ = false;
    buffer_.clear();
    next_ = 0;
    end_ = false;
    size_ = 0;
    error_ = 0;
    auto fail = [this](FileRead state, std::string why) {
        state_ = state;
        problem_ = std::move(why);
        return state;
    };
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        const int err = errno;
        error_ = err;
        // ENOTDIR means a part of the path is itself a file, as in "a.txt/b", so nothing of that
        // name can exist.
        if (err == ENOENT || err == ENOTDIR) return fail(FileRead::Absent, "no such file");
        return fail(FileRead::Unreadable, FileErrorText(err));
    }
    // Here error_ stays 0: the wrong kind of file is no failed system call.
    if (!S_ISREG(st.st_mode)) return fail(FileRead::Unreadable, KindOf(st.st_mode));
    // Non-blocking, so that a FIFO put there after the check still cannot hold the open; the
    // descriptor is checked again, since the name may have changed in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        error_ = err;
        return fail(err == ENOENT ? FileRead::Absent : FileRead::Unreadable, FileErrorText(err));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileRead::Unreadable, KindOf(st.st_mode));
    }
    // Kept only after both checks, so IsOpen() is true for regular files alone; st now comes from
    // the descriptor, so the size is that of the file really opened.
    fd_ = fd;
    size_ = static_cast<std::uintmax_t>(st.st_size);
    state_ = FileRead::Read;
    return state_;
}

std::ptrdiff_t CRegularFile::Read(char* buffer, std::size_t size) {
    // Leaves problem_ alone, so the reason Open gave still stands.
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        failed_ = true;
        error_ = errno;
        problem_ = std::strerror(error_);
        return -1;
    }
}

bool CRegularFile::ReadLine(std::string& line, std::size_t maxLength) {
    line.clear();
    if (fd_ < 0 || failed_) return false;
    for (;;) {
        const std::size_t nl = buffer_.find('\n', next_);
        // Length of the line so far: with "ab\ncd" buffered and next_ at 3 there is no further
        // '\n', and have is 2.
        const std::size_t have = (nl == std::string::npos ? buffer_.size() : nl) - next_;
        // Tested on unfinished lines too, which keeps the buffer within maxLength plus one chunk;
        // 0 lifts the bound.
        if (maxLength > 0 && have > maxLength) {
            failed_ = true;
            problem_ = "a line longer than " + std::to_string(maxLength) + " characters";
            return false;
        }
        if (nl != std::string::npos) {
            line.assign(buffer_, next_, have);
            next_ = nl + 1;
            return true;
        }
        // A last line without '\n' is still handed out, while a file ending in '\n' gives no extra
        // empty line.
        if (end_) {
            if (have == 0) return false;
            line.assign(buffer_, next_, have);
            next_ = buffer_.size();
            return true;
        }
        // Lines already handed out are dropped only when a new chunk is needed, not once per line.
        buffer_.erase(0, next_);
        next_ = 0;
        const std::size_t at = buffer_.size();
        buffer_.resize(at + kChunk);
        const std::ptrdiff_t n = Read(buffer_.data() + at, kChunk);
        // Trimmed to the bytes that came, also after a failed read, so the zeros from the resize
        // never pass for text.
        buffer_.resize(at + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n < 0) return false;
        if (n == 0) end_ = true;
    }
}

FileRead ReadRegularFile(const std::filesystem::path& file, std::string& text, std::size_t maxLineLength,
                         std::string* problem) {
    text.clear();
    if (problem) problem->clear();
    CRegularFile in;
    auto fail = [&](FileRead state, const std::string& why) {
        text.clear();
        if (problem) *problem = why;
        if (in.Error() != 0) errno = in.Error();  // the failure's own, whatever ran since
        return state;
    };
    if (const FileRead state = in.Open(file); state != FileRead::Read) return fail(state, in.Problem());
    // Carried across chunks: 10000 characters at the end of one and 10000 at the start of the next
    // count as a line of 20000.
    std::size_t lineLength = 0;
    char buf[kChunk];
    for (;;) {
        const std::ptrdiff_t n = in.Read(buf, sizeof buf);
        if (n < 0) return fail(FileRead::Unreadable, in.Problem());
        if (n == 0) break;
        if (maxLineLength > 0) {
            for (std::ptrdiff_t i = 0; i < n; ++i) {
                lineLength = buf[i] == '\n' ? 0 : lineLength + 1;
                if (lineLength > maxLineLength)
                    return fail(FileRead::Unreadable,
                                "a line longer than " + std::to_string(maxLineLength) + " characters");
            }
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    return FileRead::Read;
}

std::filesystem::path FollowSymlinks(std::filesystem::path file) {
    namespace fs = std::filesystem;
    for (int step = 0; step < 40; ++step) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec)) || ec) return file;
        const fs::path to = fs::read_symlink(file, ec);
        if (ec) return file;
        // A link /data/cur holding "v2/units" leads to /data/v2/units.
        file = to.is_absolute() ? to : file.parent_path() / to;
    }
    return file;
}

std::string ReplaceRefusal(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return KindOf(st.st_mode);
    if (::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
    // Mode 0444 leaves no write bit and is refused; 0644 leaves 0200 and passes.
    if ((st.st_mode & 0222) == 0) return "a read-only file";
    return {};
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Without this, a write that takes nothing would repeat forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFileInPlace(const std::filesystem::path& file, const std::function<bool(int fd)>& write,
                      std::string* problem) {
    namespace fs = std::filesystem;
    auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    // A link is followed to the file it leads to, which a dangling link has the write make.
    const fs::path target = FollowSymlinks(file);
    mode_t mode = 0666;  // a new file: what the umask leaves of it
    bool bKeepMode = false;
    if (std::string why = ReplaceRefusal(target); !why.empty()) return fail(std::move(why));
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
        mode = st.st_mode & 07777;
        bKeepMode = true;
    } else if (errno != ENOENT) {
        return fail(std::strerror(errno));
    }

    // The temporary: a name of its own beside the target, created only if it is not there.
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.parent_path();
    std::string temp;
    int fd = -1;
    // A name already taken, perhaps left by an ended process with the same id, gives EEXIST, and
    // the next counter value is tried.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The process id separates processes and the atomic counter threads; staying in the
        // target's folder keeps the rename within one file system.
        const std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + ".tmp";
        temp = (folder.empty() ? fs::path(name) : folder / name).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
    }
    if (fd < 0) return fail(std::strerror(EEXIST));

    // The umask cuts the mode given to open: 0664 under umask 022 arrives as 0644, so the old mode
    // is set again.
    bool ok = !bKeepMode || ::fchmod(fd, mode) == 0;
    int err = ok ? 0 : errno;
    // Cleared so that a callback failing without an errno is reported as EIO, not as some earlier
    // error.
    errno = 0;
    if (ok && !write(fd)) {
        ok = false;
        err = errno != 0 ? errno : EIO;
    }
    // Closing can report a write error that came late; it runs in either case, but the first error
    // is the one kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // The rename swaps the name in one step, so a reader opening it finds the old content or the
    // new, never a part.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    return true;
}

}  // namespace korva
