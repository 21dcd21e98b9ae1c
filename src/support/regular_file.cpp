#include "support/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korva {

FileRead ReadRegularFile(const std::filesystem::path& file, std::string& text) {
    text.clear();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Absent : FileRead::Unreadable;
    if (!S_ISREG(st.st_mode)) return FileRead::Unreadable;
    // Non-blocking, so that a FIFO put there after the check still cannot hold the open; the
    // descriptor is checked again, since the name may have changed in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileRead::Absent : FileRead::Unreadable;
    FileRead result = FileRead::Read;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = FileRead::Unreadable;
    } else {
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = FileRead::Unreadable;
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (result != FileRead::Read) text.clear();
    return result;
}

}  // namespace korva
