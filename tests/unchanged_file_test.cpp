// A file rewritten only when its bytes change: the same bytes leave the earlier file untouched
// (its inode and its modification time), any difference replaces it whole, and what is not a
// regular file is never read to compare.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "board_dir.h"
#include "formats/unchanged_file.h"
#include "special_files.h"

namespace {

namespace fs = std::filesystem;

struct OpenDirectory {
    int descriptor;
    explicit OpenDirectory(const fs::path& path)
        : descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenDirectory() { ::close(descriptor); }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
};

// Writes `pieces` at `name` in `directory`; the error of the first step that failed, or 0.
int writePieces(int directory, const std::string& name, const std::vector<std::string>& pieces,
                bool& written) {
    UnchangedFile file;
    file.replacing.durable = false;
    int error = beginUnchangedIn(directory, name, file);
    for (const std::string& piece : pieces)
        if (error == 0) error = appendUnchanged(file, piece);
    return error != 0 ? error : commitUnchanged(file, written);
}

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// An mtime well in the past, so a rewrite in the same second still shows.
void ageFile(const fs::path& path) {
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

std::vector<std::string> piecesOf(const std::string& bytes, std::size_t size) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += size)
        pieces.push_back(bytes.substr(at, size));
    return pieces;
}

std::string longBytesWith(char last) {
    std::string bytes(600 << 10, 'x'); // longer than one piece of comparing
    for (std::size_t at = 0; at < bytes.size(); at += 4093)
        bytes[at] = static_cast<char>('a' + at % 26);
    bytes.back() = last;
    return bytes;
}

TEST(UnchangedFile, TheSameBytesLeaveTheFileAndAnyDifferenceReplacesIt) {
    struct Case {
        const char* what;
        std::optional<std::string> earlier; // nothing: no file at the name
        std::vector<std::string> pieces;
        bool written;
    };
    const std::string page = "<p>the same page, in pieces</p>\n";
    const Case cases[] = {
        {"the same bytes at once", page, {page}, false},
        {"the same bytes a byte at a time", page, piecesOf(page, 1), false},
        {"nothing over nothing", "", {}, false},
        {"a byte changed in the middle", page, {page.substr(0, 9), "X" + page.substr(10)}, true},
        {"the earlier file goes on", page + "more", piecesOf(page, 5), true},
        {"the new bytes go on", page, {page, "more"}, true},
        {"something over nothing", "", {page}, true},
        {"nothing over something", page, {}, true},
        {"no file before", std::nullopt, {page}, true},
        {"a long file the same", longBytesWith('z'), piecesOf(longBytesWith('z'), 100000), false},
        {"a long file changed at its end", longBytesWith('z'), piecesOf(longBytesWith('y'), 300000),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardDir dir("unchanged");
        fs::path path = dir.path / "page.html";
        struct stat before {};
        if (c.earlier) {
            dir.write("page.html", *c.earlier);
            ageFile(path);
            before = statusOf(path);
        }
        std::string expected;
        for (const std::string& piece : c.pieces)
            expected += piece;
        OpenDirectory directory(dir.path);
        bool written = false;
        ASSERT_EQ(writePieces(directory.descriptor, "page.html", c.pieces, written), 0);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(dir.read("page.html"), expected);
        EXPECT_EQ(dir.names(), std::set<std::string>{"page.html"}) << "a temporary is left";
        struct stat after = statusOf(path);
        if (c.earlier && !c.written) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        }
        if (c.earlier && c.written) {
            EXPECT_NE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        }
    }
}

TEST(UnchangedFile, AReplacedFileKeepsItsMode) {
    BoardDir dir("unchanged-mode");
    dir.write("page.html", "old");
    ::chmod((dir.path / "page.html").c_str(), 0640);
    OpenDirectory directory(dir.path);
    bool written = false;
    ASSERT_EQ(writePieces(directory.descriptor, "page.html", {"new"}, written), 0);
    EXPECT_TRUE(written);
    EXPECT_EQ(statusOf(dir.path / "page.html").st_mode & 07777, 0640u);
}

// What is not a regular file is never opened to be read: a link is refused as it stands, a FIFO
// gets the bytes as the replacing writer gives them (reading it would take a reader's bytes, or
// wait for ever), and a directory is refused.
TEST(UnchangedFile, WhatIsNotARegularFileIsNeverReadToCompare) {
    BoardDir dir("unchanged-special");
    dir.write("target", "the target");
    fs::create_symlink("target", dir.path / "link.html");
    ASSERT_EQ(::mkfifo((dir.path / "fifo.html").c_str(), 0600), 0);
    fs::create_directory(dir.path / "folder.html");
    OpenDirectory directory(dir.path);
    bool written = false;

    EXPECT_EQ(writePieces(directory.descriptor, "link.html", {"bytes"}, written), ELOOP);
    EXPECT_EQ(kindOf(dir.path / "link.html"), S_IFLNK);
    EXPECT_EQ(dir.read("target"), "the target");

    FifoReader reader(dir.path / "fifo.html");
    ASSERT_EQ(writePieces(directory.descriptor, "fifo.html", {"to the ", "reader"}, written), 0);
    EXPECT_EQ(reader.drain(), "to the reader");
    EXPECT_EQ(kindOf(dir.path / "fifo.html"), S_IFIFO);

    EXPECT_EQ(writePieces(directory.descriptor, "folder.html", {"bytes"}, written), EISDIR);
    EXPECT_EQ(dir.names(),
              (std::set<std::string>{"target", "link.html", "fifo.html", "folder.html"}));
}

// A write given up after the bytes began to differ leaves the earlier file as it was.
TEST(UnchangedFile, AnAbandonedRewriteLeavesTheEarlierFile) {
    BoardDir dir("unchanged-abandoned");
    dir.write("page.html", "the earlier page");
    OpenDirectory directory(dir.path);
    {
        UnchangedFile file;
        ASSERT_EQ(beginUnchangedIn(directory.descriptor, "page.html", file), 0);
        ASSERT_EQ(appendUnchanged(file, "the earlier"), 0);
        ASSERT_EQ(appendUnchanged(file, " and now another page"), 0);
        EXPECT_EQ(dir.names().size(), 2u) << "the temporary is being written";
    }
    EXPECT_EQ(dir.read("page.html"), "the earlier page");
    EXPECT_EQ(dir.names(), std::set<std::string>{"page.html"});
}

} // namespace
