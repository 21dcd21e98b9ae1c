/*
 * Reads a folder through the C directory calls and hands each entry to a visitor, classifying an
 * entry only when asked.
 */
#include "support/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace korva {

EntryKind FolderEntry::Kind(bool bFollowLinks) const {
    if (type_ == DT_DIR) return EntryKind::Folder;
    if (type_ == DT_REG) return EntryKind::File;
    // The type from the directory read settles most cases without a system call; only an unknown
    // type, or a link to be followed, needs fstatat.
    if (type_ != DT_UNKNOWN && !(type_ == DT_LNK && bFollowLinks)) return EntryKind::Other;
    struct stat st {};
    if (::fstatat(folderFd_, name_, &st, bFollowLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    return EntryKind::Other;
}

std::string_view NameExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    // ".." needs its own test because its last dot is not at the start.
    if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
    return name.substr(dot);
}

namespace detail {

int ForEachEntry(const char* folder, EntryVisitor call, void* visitor) {
    struct Closer {
        DIR* dir;
        ~Closer() {
            if (dir) ::closedir(dir);
        }
    } d{::opendir(folder)};
    if (!d.dir) {
        if (errno == ENOMEM) throw std::bad_alloc();
        return errno;
    }
    const int fd = ::dirfd(d.dir);
    for (;;) {
        // readdir returns null both at the end and on failure, and the visitor may have changed
        // errno, so it is cleared before each read.
        errno = 0;
        const dirent* entry = ::readdir(d.dir);
        if (!entry) {
            if (errno == ENOMEM) throw std::bad_alloc();
            return errno;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        call(visitor, FolderEntry(fd, name, entry->d_type));
    }
}

}  // namespace detail
}  // namespace korva
