// Paging files of the tables: fixed-size rows on disk read and written through a block cache,
// and the per-process paging folder they live in.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace korva {

// Rows per block of the cache (and of every bulk transfer).
inline constexpr std::int64_t kPagingBlockRows = 8193;

// One open paging file. The file is created exclusively and deleted when the object goes, so a
// file lives exactly as long as the last table that holds it. Reads and writes go through a small
// write-back cache of whole blocks: a written block is marked dirty and reaches the file when it
// is flushed, which happens before any block is read from the file (so also before a block is
// evicted) and whenever bFlush is called. A flush that fails keeps its blocks dirty in the cache,
// so every row stored before stays readable, and makes the call that needed it return false.
// Safe to use from several threads.
class CPagingFile {
public:
    // Creates `path` exclusively; null (with errno set) when it exists or cannot be made.
    static std::shared_ptr<CPagingFile> Create(const std::filesystem::path& path, std::size_t rowBytes);

    ~CPagingFile();
    CPagingFile(const CPagingFile&) = delete;
    CPagingFile& operator=(const CPagingFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::size_t RowBytes() const { return rowBytes_; }

    // Sets the file to `rows` rows: new rows read as zero bytes.
    bool bResize(std::int64_t rows);
    // Reads rows [row, row + count) as raw bytes into `out` (count * RowBytes() bytes).
    bool bReadRows(std::int64_t row, std::int64_t count, std::byte* out);
    // Writes whole rows.
    bool bWriteRows(std::int64_t row, std::int64_t count, const std::byte* in);
    // Writes `width` bytes at byte `offset` of each row in [row, row + count); `in` holds
    // count * width bytes.
    bool bWriteFields(std::int64_t row, std::int64_t count, std::size_t offset, std::size_t width,
                      const std::byte* in);
    // Writes `width` bytes at each byte offset of `offsets` in each row of [row, row + count);
    // `in` holds count * offsets.size() * width bytes, row by row.
    //
    // Every write is all or nothing. False: no row of the file or the cache changed. A write
    // within one block cannot fail half way; a write over several blocks first flushes the cache
    // and checks the file-size limit and reserves the disk space of its rows (where the file
    // system can reserve), so a full disk or the limit refuse it before any row changes. Only an
    // I/O error of the disk itself part way through such a write can leave some of its rows
    // written to the file (the rows still in the cache are put back as they were).
    bool bWriteColumns(std::int64_t row, std::int64_t count, std::span<const std::size_t> offsets,
                       std::size_t width, const std::byte* in);
    // Writes every dirty block to the file; false (the blocks kept dirty) when a write fails.
    bool bFlush();

    // Visits the rows [row, row + count) block by block without copying them out:
    // fn(firstRow, rowsInChunk, bytes). Stops and returns false on a read failure.
    template <class Fn>
    bool bVisitRows(std::int64_t row, std::int64_t count, Fn&& fn) {
        std::lock_guard lock(mutex_);
        if (row < 0 || count < 0 || row + count > rows_) return false;
        if (rowBytes_ == 0) return true;  // rows of no bytes: nothing to visit
        while (count > 0) {
            std::int64_t block = row / kPagingBlockRows;
            std::int64_t inBlock = row - block * kPagingBlockRows;
            std::int64_t n = std::min<std::int64_t>(count, kPagingBlockRows - inBlock);
            Block* b = GetBlock(block, true);
            if (!b) return false;
            fn(row, n, b->data.data() + inBlock * static_cast<std::int64_t>(rowBytes_));
            row += n;
            count -= n;
        }
        return true;
    }

    // Moves this file to `target` (replacing a file there) and takes that name; the name it had
    // is released. Used to swap in a rebuilt file under the name of the one it replaces.
    bool bRenameOver(const std::filesystem::path& target);
    // Keeps the file on disk when the object goes (its name was taken over by another file).
    void ForgetPath();

private:
    struct Block {
        std::int64_t index = -1;
        std::vector<std::byte> data;  // kPagingBlockRows rows; rows past the end of the file are zero
        std::int64_t dirtyFrom = 0;   // rows [dirtyFrom, dirtyTo) of the block differ from the file
        std::int64_t dirtyTo = 0;
        bool bDirty() const { return dirtyTo > dirtyFrom; }
        void MarkDirty(std::int64_t from, std::int64_t to) {
            if (!bDirty()) {
                dirtyFrom = from;
                dirtyTo = to;
            } else {
                dirtyFrom = std::min(dirtyFrom, from);
                dirtyTo = std::max(dirtyTo, to);
            }
        }
    };

    CPagingFile(int fd, std::filesystem::path path, std::size_t rowBytes);
    // The cached block `index`, read from the file unless `load` is false (the caller overwrites
    // every row of it that lies in the file). Dirty blocks are flushed before the file is read
    // or a block evicted; null when that flush or the read fails.
    Block* GetBlock(std::int64_t index, bool load);
    bool bFlushLocked();
    // Before a write over several blocks: every dirty block flushed, the rows within the
    // file-size limit and their disk space reserved. False (nothing changed) when any fails.
    bool bPrepareWrite(std::int64_t row, std::int64_t count);
    // Drops the dirty blocks from the cache: the file still holds what they held before.
    void DropDirtyBlocks();
    bool bFlushBlock(Block& b);
    bool bPWrite(std::int64_t offset, const std::byte* data, std::size_t size);

    int fd_ = -1;
    std::filesystem::path path_;
    bool bOwnsPath_ = true;
    std::size_t rowBytes_ = 0;
    std::int64_t rows_ = 0;
    std::size_t maxBlocks_ = 2;
    std::list<Block> blocks_;  // most recently used first
    std::mutex mutex_;
};

// The paging folder of this process under `base` (empty: $TMPDIR, else /tmp): "korva-<pid>".
// The first call for a base creates the folder, locks it for the life of the process and
// purges what is left over: paging files in it that no live table holds, and the folders of
// processes that have ended. Another running process's folder is never touched. A later call
// finds the folder again, or makes it (and its lock) anew when it was removed (a temporary-file
// cleaner); the files of tables already open stay readable through their open descriptors.
// Returns an empty path (with `error` set) when the folder cannot be made.
std::filesystem::path OpenProcessPagingFolder(const std::filesystem::path& base, std::string& error);

// A fresh pair of paging files in `folder`, named "kv" + day, month, year, hour, minute, second
// and millisecond (local time), a counter added when that name is taken.
struct PagingPair {
    std::filesystem::path stem;
    std::shared_ptr<CPagingFile> data;   // ".rdf"
    std::shared_ptr<CPagingFile> flags;  // ".dfl"
};
bool bCreatePagingPair(const std::filesystem::path& folder, std::size_t dataRowBytes, PagingPair& out);

// A temporary file beside `near` for rebuilding it ("<name>.tmp", a counter added when taken).
std::shared_ptr<CPagingFile> CreateRebuildFile(const std::filesystem::path& near, std::size_t rowBytes);

}  // namespace korva
