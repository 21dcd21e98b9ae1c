// Reading the entries of a folder. The standard directory iterator ends the process when it finds
// no memory, whatever error_code it is given; every folder the library reads is read here instead,
// through the C library. The reader itself allocates nothing through operator new, so whatever
// the visitor throws (std::bad_alloc included) reaches the caller, with the folder closed.
#pragma once

#include <filesystem>
#include <string_view>
#include <type_traits>

namespace korva {

enum class EntryKind { Folder, File, Other };

// One entry of the folder being read; valid only during the visitor's call.
class FolderEntry {
public:
    FolderEntry(int folderFd, const char* name, unsigned char type) : folderFd_(folderFd), name_(name), type_(type) {}

    // The entry's name in its folder (never "." or "..").
    const char* Name() const { return name_; }
    // What the entry is: a symbolic link is Other unless `bFollowLinks`, when it is what it leads
    // to (Other when it leads nowhere). An entry that cannot be examined is Other.
    EntryKind Kind(bool bFollowLinks) const;
    // The descriptor of the open folder, for calls relative to it (unlinkat, fstatat).
    int FolderFd() const { return folderFd_; }

private:
    int folderFd_;
    const char* name_;
    unsigned char type_;
};

// The extension of a name as std::filesystem::path::extension gives it: from its last '.' on,
// none when that '.' starts the name (".profile").
std::string_view NameExtension(std::string_view name);

namespace detail {
using EntryVisitor = void (*)(void* visitor, const FolderEntry& entry);
int ForEachEntry(const char* folder, EntryVisitor call, void* visitor);
}  // namespace detail

// Calls visit(entry) for every entry of `folder` but "." and "..", in the folder's own order.
// Returns 0 when the folder was read to its end, else the errno of what stopped the read
// (ENOENT: no such folder, ENOTDIR: not a folder, EACCES ...). A folder that cannot be opened
// or read for want of memory throws std::bad_alloc, as any allocation does.
template <class Visit>
int ForEachEntry(const std::filesystem::path& folder, Visit&& visit) {
    using V = std::remove_reference_t<Visit>;
    return detail::ForEachEntry(
        folder.c_str(), [](void* v, const FolderEntry& entry) { (*static_cast<V*>(v))(entry); },
        const_cast<void*>(static_cast<const void*>(&visit)));
}

}  // namespace korva
