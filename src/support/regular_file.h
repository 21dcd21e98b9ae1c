// Reading data files that must be regular files, and writing files in their place. A FIFO, device, socket or folder of the expected
// name is never opened for reading: a FIFO would block its reader until a writer comes, and a
// device such as /dev/zero never ends. Text is read with a bound on the length of a line, so that
// a file without line breaks cannot grow a buffer without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace korva {

enum class FileRead {
    Absent,      // nothing of that name
    Read,        // a regular file: opened, or read whole into the text
    Unreadable,  // there, but not a regular file, or it could not be opened or read
};

// The longest line of a text data file; a longer one makes the file unreadable.
inline constexpr std::size_t kMaxTextLineLength = std::size_t{1} << 20;

// Why opening a file failed with the error `err`, in a few words: "no such file", that the
// process (EMFILE) or the system (ENFILE) is out of file descriptors, else the system's text.
std::string FileErrorText(int err);

// A regular file opened for reading (the name is followed through symbolic links).
class CRegularFile {
public:
    CRegularFile() = default;
    explicit CRegularFile(const std::filesystem::path& file) { Open(file); }
    ~CRegularFile();
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    // Read when the file is open; Absent or Unreadable (see Problem) when it is not.
    FileRead Open(const std::filesystem::path& file);
    FileRead State() const { return state_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The size of the file when it was opened, in bytes (0 when it is not open).
    std::uintmax_t Size() const { return size_; }
    // Why the file is not open, or why reading it stopped, in a few words ("no such file", "a
    // FIFO, not a regular file", "a line longer than 1048576 characters" ...); empty when neither.
    const std::string& Problem() const { return problem_; }
    // The errno of the open or read that failed (EMFILE, EACCES ...); 0 when none did.
    int Error() const { return error_; }

    // Up to `size` bytes; 0 at the end of the file; -1 when the read fails (see Problem).
    std::ptrdiff_t Read(char* buffer, std::size_t size);
    // The next line, without its '\n' (a '\r' before it stays); false at the end of the file, and
    // false with Failed() when a line is longer than `maxLength` or the read fails.
    bool ReadLine(std::string& line, std::size_t maxLength = kMaxTextLineLength);
    bool Failed() const { return failed_; }

private:
    void Close();
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    FileRead state_ = FileRead::Absent;
    std::string problem_;
    int error_ = 0;
    bool failed_ = false;
    std::string buffer_;
    std::size_t next_ = 0;
    bool end_ = false;
};

// Reads the whole of a regular file into `text`; Unreadable (with `text` empty) when it is not
// one, cannot be read or holds a line longer than `maxLineLength` (0: no bound, for binary files).
// `problem`, when given, says why it gave no text, as CRegularFile::Problem does, from the failure
// itself (the process out of file descriptors at that open, say); empty when it was read. After a
// failed open or read, errno is that failure's.
FileRead ReadRegularFile(const std::filesystem::path& file, std::string& text,
                         std::size_t maxLineLength = kMaxTextLineLength, std::string* problem = nullptr);

// The name a file is written under when `file` is a symbolic link: where its links lead (a
// relative link from its own folder), whether or not that file exists yet; `file` itself when it
// is no link. A loop of links ends after 40 steps on a link, which then cannot be opened.
std::filesystem::path FollowSymlinks(std::filesystem::path file);

// Why a write must not replace the file at `file` (links followed): empty when nothing of that
// name is there or it is a regular file the process may write. A file whose mode lets nobody write
// it was made read-only by its owner and is refused even to the superuser.
std::string ReplaceRefusal(const std::filesystem::path& file);

// Writes a file under a name that is new or names a regular file (a symbolic link is followed and
// its target replaced, or made when the link dangles; the link stays); a FIFO, device, socket or
// folder of that name is refused, never opened, and so is a file ReplaceRefusal refuses.
// The content goes to a temporary beside the file, handed to `write` as an open descriptor, and
// replaces the file only when `write` and closing it succeed; a file that was there keeps its
// permissions. On failure the old file stays as it was, no temporary is left, and `problem` (when
// given) says why in a few words.
bool WriteFileInPlace(const std::filesystem::path& file, const std::function<bool(int fd)>& write,
                      std::string* problem = nullptr);

// Writes `size` bytes to a descriptor whole (short writes and interruptions resumed); false with
// errno set when it cannot.
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace korva
