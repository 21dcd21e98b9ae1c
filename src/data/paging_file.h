// Paging files of the tables: rows of fixed-size fields on disk, read and written through a block
// cache, and the per-process paging folder they live in.
#pragma once

#include <cstddef>
#include <algorithm>
#include <bitset>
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
// Most fields a row of a paging file holds.
inline constexpr std::size_t kMaxPagingFields = 256;

// One open paging file of rows of fixed-size fields (a table's columns). The file is a run of
// blocks of kPagingBlockRows rows (the last block holds what is left); a block holds its rows
// field after field, so one column of a block is one contiguous stretch of the file. Writing whole
// columns therefore reads nothing, and reading one column reads only that column.
//
// The file is created exclusively and deleted when the object goes, so a file lives exactly as
// long as the last table that holds it. Reads and writes go through a small write-back cache of
// blocks, whose fields are each read from the file only when they are needed: a field written
// over every row of its block is never read. Written rows reach the file when they are flushed,
// which happens before anything is read from the file (so also before a block is evicted) and
// whenever bFlush is called. A flush that fails keeps its rows dirty in the cache, so every row
// stored before stays readable, and makes the call that needed it return false.
// Safe to use from several threads.
class CPagingFile {
public:
    using FieldMask = std::bitset<kMaxPagingFields>;

    // Creates `path` exclusively for rows of `fields` fields of `fieldBytes` bytes; null (with
    // errno set, ENOMEM when memory runs out) when it exists or cannot be made.
    static std::shared_ptr<CPagingFile> Create(const std::filesystem::path& path, std::size_t fields,
                                               std::size_t fieldBytes);

    ~CPagingFile();
    CPagingFile(const CPagingFile&) = delete;
    CPagingFile& operator=(const CPagingFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::size_t Fields() const { return fields_; }
    std::size_t FieldBytes() const { return fieldBytes_; }
    std::size_t RowBytes() const { return fields_ * fieldBytes_; }

    // Bytes this file has read from and written to the disk so far.
    struct IoBytes {
        std::uint64_t read = 0;
        std::uint64_t written = 0;
    };
    IoBytes Io() const {
        std::lock_guard lock(mutex_);
        return io_;
    }

    // Sets the file to `rows` rows: new rows read as zero bytes.
    bool bResize(std::int64_t rows);
    // Reads rows [row, row + count) into `out`, row after row (count * RowBytes() bytes).
    bool bReadRows(std::int64_t row, std::int64_t count, std::byte* out);
    // Writes whole rows, given row after row.
    bool bWriteRows(std::int64_t row, std::int64_t count, const std::byte* in);
    // Writes the fields `fields` (in that order; a field listed twice takes the later value) of
    // each row of [row, row + count); `in` holds count * fields.size() fields, row by row.
    //
    // Every write is all or nothing. False: no row of the file or the cache changed. A write
    // within one block cannot fail half way; a write over several blocks first flushes the cache
    // and checks the file-size limit and reserves the disk space of its rows (where the file
    // system can reserve), so a full disk or the limit refuse it before any row changes. Only an
    // I/O error of the disk itself part way through such a write can leave some of its rows
    // written to the file (the rows still in the cache are put back as they were).
    bool bWriteColumns(std::int64_t row, std::int64_t count, std::span<const std::size_t> fields, const std::byte* in);
    // Writes every dirty row to the file; false (the rows kept dirty) when a write fails.
    bool bFlush();

    // Rows of one block as a visitor sees them: field f of row first + i at Field(f) + i * FieldBytes().
    class BlockRows {
    public:
        const std::byte* Field(std::size_t f) const { return base_ + f * segmentBytes_ + offset_; }

    private:
        friend class CPagingFile;
        BlockRows(const std::byte* base, std::size_t segmentBytes, std::size_t offset)
            : base_(base), segmentBytes_(segmentBytes), offset_(offset) {}
        const std::byte* base_;
        std::size_t segmentBytes_;
        std::size_t offset_;
    };

    // Visits the rows [row, row + count) block by block without copying them out:
    // fn(firstRow, rowsInChunk, const BlockRows&); only the fields in `fields` may be read.
    // Stops and returns false on a read failure.
    template <class Fn>
    bool bVisitRows(std::int64_t row, std::int64_t count, const FieldMask& fields, Fn&& fn) {
        std::lock_guard lock(mutex_);
        if (row < 0 || count < 0 || row + count > rows_) return false;
        if (RowBytes() == 0) return true;  // rows of no bytes: nothing to visit
        while (count > 0) {
            const std::int64_t block = row / kPagingBlockRows;
            const std::int64_t inBlock = row - block * kPagingBlockRows;
            const std::int64_t n = std::min<std::int64_t>(count, kPagingBlockRows - inBlock);
            Block* b = GetBlock(block, fields);
            if (!b) return false;
            fn(row, n, BlockRows(b->data.data(), SegmentBytes(), static_cast<std::size_t>(inBlock) * fieldBytes_));
            row += n;
            count -= n;
        }
        return true;
    }
    // Every field of a row.
    FieldMask AllFields() const {
        FieldMask m;
        for (std::size_t f = 0; f < fields_; ++f) m.set(f);
        return m;
    }

    // Moves this file to `target` (replacing a file there) and takes that name; the name it had
    // is released. Used to swap in a rebuilt file under the name of the one it replaces. False,
    // nothing changed, when the rename fails or finds no memory.
    bool bRenameOver(const std::filesystem::path& target);
    // bRenameOver in two steps, for a change of several tables that must not fail once it has
    // begun: bPrepareRename takes what the rename needs (false when memory runs out), and
    // bRenameOverPrepared needs no memory; it fails only when the file system refuses the
    // rename, and the file then keeps the name it has.
    bool bPrepareRename(const std::filesystem::path& target);
    bool bRenameOverPrepared() noexcept;
    // Keeps the file on disk when the object goes (its name was taken over by another file).
    void ForgetPath() noexcept;

private:
    struct Block {
        std::int64_t index = -1;
        std::vector<std::byte> data;  // field after field, kPagingBlockRows rows each; rows past the file are zero
        FieldMask valid;              // fields that hold every row the file has (read, or written over all of them)
        FieldMask dirty;              // fields with rows that differ from the file
        std::vector<std::int64_t> dirtyFrom, dirtyTo;  // per field: rows [from, to) differ from the file
        void MarkDirty(std::size_t f, std::int64_t from, std::int64_t to) {
            if (!dirty.test(f)) {
                dirty.set(f);
                dirtyFrom[f] = from;
                dirtyTo[f] = to;
            } else {
                dirtyFrom[f] = std::min(dirtyFrom[f], from);
                dirtyTo[f] = std::max(dirtyTo[f], to);
            }
        }
    };

    CPagingFile(int fd, std::filesystem::path path, std::size_t fields, std::size_t fieldBytes);
    std::size_t SegmentBytes() const { return static_cast<std::size_t>(kPagingBlockRows) * fieldBytes_; }
    // Rows of block `index` in the file, and where in the file the block begins.
    std::int64_t RowsInBlock(std::int64_t index) const;
    std::int64_t BlockOffset(std::int64_t index) const;
    // The cached block `index` with every field of `need` read in. A miss flushes every dirty
    // block first (the file is read, or a block evicted); reading fields of a cached block
    // flushes that block first. Null when a flush or a read fails.
    Block* GetBlock(std::int64_t index, const FieldMask& need);
    bool bReadFields(Block& b, const FieldMask& fields);
    bool bFlushLocked();
    bool bFlushBlock(Block& b);
    // Before a write over several blocks: every dirty block flushed, the bytes of the file the
    // write touches within the file-size limit and their disk space reserved. False (nothing
    // changed) when any fails.
    bool bPrepareWrite(std::int64_t row, std::int64_t count, std::size_t lastField);
    // Drops the dirty blocks from the cache: the file still holds what they held before.
    void DropDirtyBlocks();
    bool bPWrite(std::int64_t offset, const std::byte* data, std::size_t size);
    bool bPRead(std::int64_t offset, std::byte* data, std::size_t size);

    int fd_ = -1;
    std::filesystem::path path_;
    std::filesystem::path pendingPath_;  // the name a prepared rename takes
    bool bOwnsPath_ = true;
    std::size_t fields_ = 0;
    std::size_t fieldBytes_ = 0;
    std::int64_t rows_ = 0;
    std::size_t maxBlocks_ = 2;
    std::list<Block> blocks_;  // most recently used first
    IoBytes io_;
    mutable std::mutex mutex_;
};

// The paging folder of this process under `base` (empty: $TMPDIR, else /tmp): "korva-<pid>".
// The first call for a base creates the folder, locks it for the life of the process and
// purges what is left over: paging files in it that no live table holds, and the folders of
// processes that have ended. Another running process's folder is never touched. A later call
// finds the folder again, or makes it (and its lock) anew when it was removed (a temporary-file
// cleaner); the files of tables already open stay readable through their open descriptors.
// Returns an empty path (with `error` set) when the folder cannot be made or memory runs out;
// such a call leaves no lock held, so the next call opens the same folder.
std::filesystem::path OpenProcessPagingFolder(const std::filesystem::path& base, std::string& error);

// A fresh pair of paging files in `folder`, named "kv" + day, month, year, hour, minute, second
// and millisecond (local time), a counter added when that name is taken.
struct PagingPair {
    std::filesystem::path stem;
    std::shared_ptr<CPagingFile> data;   // ".rdf": 8-byte values
    std::shared_ptr<CPagingFile> flags;  // ".dfl": one byte a row
};
bool bCreatePagingPair(const std::filesystem::path& folder, std::size_t dataFields, PagingPair& out);

// A temporary file beside `near` for rebuilding it ("<name>.tmp", a counter added when taken).
std::shared_ptr<CPagingFile> CreateRebuildFile(const std::filesystem::path& near, std::size_t fields, std::size_t fieldBytes);

}  // namespace korva
