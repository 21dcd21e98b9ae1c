/*
 * Checks ForEachEntry, which hands a visitor the entries of a folder other than . and .. and
 * returns 0 or an errno value, and NameExtension, which is compared with std::filesystem. The
 * folder tests fill a temporary folder of their own, let the visitor record or count what it is
 * given, and check that along with the return value. For a read ended by an exception, the lowest
 * free descriptor is taken before and after, to show whether the folder was closed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <utility>

#include "support/folder_entries.h"
#include "support/utils_fixture.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

// The lowest free descriptor: a folder left open would take it.
int LowestFreeDescriptor() {
    // open gives the lowest number not in use, and closing it at once frees that number again, so
    // two calls agree unless something opened in between is still open.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(fd);
    return fd;
}

}  // namespace

TEST(FolderEntries, EveryEntryButTheDotsWithWhatItIsAndWhereLinksLead) {
    test::UtilsTempFolder dir;
    const fs::path d = dir.Path();
    std::ofstream(d / "file.txt") << "x";
    fs::create_directory(d / "sub");
    fs::create_symlink(d / "file.txt", d / "to-file");
    fs::create_symlink(d / "sub", d / "to-sub");
    fs::create_symlink(d / "nowhere", d / "dangling");
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    // name -> kind without and with links followed
    std::map<std::string, std::pair<EntryKind, EntryKind>> seen;
    // Entries come in no fixed order, so they are gathered by name; a visit to . or .. would add a
    // key and break the comparison below.
    EXPECT_EQ(ForEachEntry(d, [&](const FolderEntry& e) { seen[e.Name()] = {e.Kind(false), e.Kind(true)}; }), 0);
    using K = EntryKind;
    const std::map<std::string, std::pair<EntryKind, EntryKind>> expected{
        {"file.txt", {K::File, K::File}},   {"sub", {K::Folder, K::Folder}}, {"to-file", {K::Other, K::File}},
        {"to-sub", {K::Other, K::Folder}}, {"dangling", {K::Other, K::Other}}, {"fifo", {K::Other, K::Other}}};
    EXPECT_EQ(seen, expected);
}

TEST(FolderEntries, FolderThatCannotBeReadGivesTheErrorAndNoEntry) {
    test::UtilsTempFolder dir;
    std::ofstream(dir.Path() / "file.txt") << "x";
    int visits = 0;
    auto count = [&](const FolderEntry&) { ++visits; };
    EXPECT_EQ(ForEachEntry(dir.Path() / "missing", count), ENOENT);
    EXPECT_EQ(ForEachEntry(dir.Path() / "file.txt", count), ENOTDIR);
    EXPECT_EQ(ForEachEntry("", count), ENOENT);
    EXPECT_EQ(visits, 0);
}

// What the visitor throws (memory that ran out, say) ends the read and reaches the caller with
// the folder closed; the folder can be read again.
TEST(FolderEntries, WhatTheVisitorThrowsReachesTheCallerWithTheFolderClosed) {
    test::UtilsTempFolder dir;
    for (const char* name : {"a", "b", "c"}) std::ofstream(dir.Path() / name) << "x";
    const int lowest = LowestFreeDescriptor();
    int visits = 0;
    EXPECT_THROW(ForEachEntry(dir.Path(),
                              [&](const FolderEntry&) {
                                  // Thrown at the second of three entries, so the read stops with
                                  // one still to come and the folder still in use.
                                  if (++visits == 2) throw std::bad_alloc();
                              }),
                 std::bad_alloc);
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(LowestFreeDescriptor(), lowest);
    visits = 0;
    EXPECT_EQ(ForEachEntry(dir.Path(), [&](const FolderEntry&) { ++visits; }), 0);
    EXPECT_EQ(visits, 3);
}

TEST(FolderEntries, ExtensionOfANameIsTheOnePathGives) {
    for (const char* name : {"units.tsv", "a.b.txt", ".profile", ".tsv", "..tsv", "noext", "trailing.", "x.TXT", "a"})
        EXPECT_EQ(NameExtension(name), fs::path(name).extension().string()) << name;
}
