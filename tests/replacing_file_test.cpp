// Files made whole or not at all: what a replaced file's mode becomes, a write or a sync the
// system refuses part-way, and what stands at the name when it is not a file to replace.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "board_dir.h"
#include "formats/replacing_file.h"
#include "fsync_probe.h"
#include "special_files.h"

namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0);
    return status.st_mode;
}

// Before, a link was replaced by a plain file, the file it led to left as it was: a save onto
// /dev/stdout made a file in /dev. The link is the user's; the file it leads to is the one meant.
TEST(ReplaceFile, ALinkToAFileStaysAndTheFileItLeadsToIsReplacedWithItsMode) {
    BoardDir dir("link-to-a-file");
    dir.write("private", "the target");
    ::chmod((dir.path / "private").c_str(), 0600);
    fs::create_symlink("private", dir.path / "X.OMR");
    ASSERT_EQ(replaceFile((dir.path / "X.OMR").string(), "saved"), std::nullopt);
    EXPECT_EQ(kindOf(dir.path / "X.OMR"), S_IFLNK);
    EXPECT_EQ(fs::read_symlink(dir.path / "X.OMR"), "private");
    EXPECT_EQ(dir.read("private"), "saved");
    EXPECT_EQ(modeOf(dir.path / "private") & 07777, 0600u);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"X.OMR", "private"}));
}

// A link that leads nowhere is not made to lead somewhere: nothing is created where it points.
TEST(ReplaceFile, ALinkThatLeadsNowhereIsRefused) {
    BoardDir dir("dangling-link");
    fs::create_symlink(dir.path / "nowhere", dir.path / "X.OMR");
    EXPECT_EQ(replaceFile((dir.path / "X.OMR").string(), "saved"), "No such file or directory");
    EXPECT_EQ(kindOf(dir.path / "X.OMR"), S_IFLNK);
    EXPECT_EQ(dir.names(), std::set<std::string>{"X.OMR"});
}

// Before, whatever stood at the name was replaced by a plain file: /dev/null became one for every
// program on the machine, and a FIFO's reader got nothing.
TEST(ReplaceFile, WhatIsNotAFileIsWrittenIntoAsItIsWithNoTemporary) {
    std::string bytes(200 << 10, 'b'); // more than a pipe holds: the writes wait for the reader
    for (std::size_t at = 0; at < bytes.size(); at += 997)
        bytes[at] = static_cast<char>('0' + at % 10);
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make; // false: cannot be made here
        mode_t kind;                               // of the name, afterwards
        bool readable;                             // a FIFO that gives the bytes back
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, S_IFIFO, true},
        {"a link to a FIFO",
         [](const fs::path& p) {
             return ::mkfifo((p.string() + "-fifo").c_str(), 0600) == 0 &&
                    ::symlink((p.string() + "-fifo").c_str(), p.c_str()) == 0;
         },
         S_IFLNK, true},
        {"a device", makeNullDevice, S_IFCHR, false},
        {"a link to /dev/null",
         [](const fs::path& p) { return ::symlink("/dev/null", p.c_str()) == 0; }, S_IFLNK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDir dir("special-destination");
        fs::path target = dir.path / "X.OMR";
        if (!c.make(target)) {
            // Only root makes device nodes; the link to /dev/null covers a device elsewhere.
            if (errno != EPERM) ADD_FAILURE() << "cannot make it: " << std::strerror(errno);
            continue;
        }
        std::set<std::string> before = dir.names();
        FifoReader reader(c.readable ? fs::canonical(target) : fs::path());
        ReplacingFile file;
        ASSERT_EQ(beginReplacing(target.string(), file), 0);
        std::string received;
        std::thread reading([&] {
            if (c.readable) received = reader.drain();
        });
        int appended = appendReplacing(file, bytes);
        int committed = commitReplacing(file);
        reading.join();
        EXPECT_EQ(appended, 0);
        EXPECT_EQ(committed, 0);
        if (c.readable) {
            EXPECT_TRUE(received == bytes) << received.size() << " bytes arrived";
        }
        EXPECT_EQ(kindOf(target), c.kind);
        EXPECT_EQ(dir.names(), before); // no temporary made, nothing renamed
    }
    EXPECT_EQ(kindOf("/dev/null"), S_IFCHR);
}

// A FIFO that nobody reads is refused at once, never waited on, and stays a FIFO.
TEST(ReplaceFile, AFifoNobodyReadsIsRefusedAtOnce) {
    BoardDir dir("fifo-without-reader");
    ASSERT_EQ(::mkfifo((dir.path / "X.OMR").c_str(), 0600), 0);
    EXPECT_EQ(replaceFile((dir.path / "X.OMR").string(), "saved"), "No such device or address");
    EXPECT_EQ(kindOf(dir.path / "X.OMR"), S_IFIFO);
    EXPECT_EQ(dir.names(), std::set<std::string>{"X.OMR"});
}

// In a directory the program holds open, nothing at a name it makes is followed: a link there
// is refused, whatever it leads to, and stays.
TEST(ReplacingFile, ANameInAHeldDirectoryIsNeverFollowed) {
    BoardDir dir("held-directory");
    dir.write("target", "kept");
    fs::create_symlink(dir.path / "target", dir.path / "link");
    int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    ReplacingFile file;
    EXPECT_EQ(beginReplacingIn(directory, "link", file), ELOOP);
    ASSERT_EQ(beginReplacingIn(directory, "page", file), 0);
    ASSERT_EQ(appendReplacing(file, "made"), 0);
    ASSERT_EQ(commitReplacing(file), 0);
    ::close(directory);
    EXPECT_EQ(dir.read("page"), "made");
    EXPECT_EQ(dir.read("target"), "kept");
    EXPECT_EQ(kindOf(dir.path / "link"), S_IFLNK);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"link", "page", "target"}));
}

TEST(ReplaceFile, AKeptModeNeverCarriesSetIdOrStickyBits) {
    struct Case {
        mode_t earlier;
        mode_t kept;
    } cases[] = {{04755, 0755}, {02750, 0750}, {01644, 0644}, {07777, 0777}, {0640, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier);
        BoardDir dir("set-id-earlier-file");
        dir.write("X.OMR", "earlier");
        ASSERT_EQ(::chmod((dir.path / "X.OMR").c_str(), c.earlier), 0);
        ASSERT_EQ(replaceFile((dir.path / "X.OMR").string(), "saved"), std::nullopt);
        EXPECT_EQ(modeOf(dir.path / "X.OMR") & 07777, c.kept);
        EXPECT_EQ(dir.read("X.OMR"), "saved");
    }
}

// With the file-size limit below the file, the write fails with the system's reason instead of
// the process dying of SIGXFSZ, and neither a temporary nor a change to the earlier file is left.
// The limit is set in a child process so that it binds nothing else.
TEST(ReplaceFile, AWriteOverTheFileSizeLimitFailsAndLeavesNothing) {
    BoardDir dir("file-size-limit");
    dir.write("X.OMR", "earlier");
    int reasonPipe[2];
    ASSERT_EQ(::pipe(reasonPipe), 0);
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::optional<std::string> failure =
            replaceFile((dir.path / "X.OMR").string(), std::string(3 << 20, 'x'));
        std::string reason = failure.value_or("saved");
        [[maybe_unused]] ssize_t put = ::write(reasonPipe[1], reason.data(), reason.size());
        _exit(0);
    }
    ::close(reasonPipe[1]);
    char reason[64] = {};
    ssize_t got = ::read(reasonPipe[0], reason, sizeof reason - 1);
    ::close(reasonPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(std::string(reason, got > 0 ? got : 0), "File too large");
    EXPECT_EQ(dir.names(), std::set<std::string>{"X.OMR"});
    EXPECT_EQ(dir.read("X.OMR"), "earlier");
}

// The commit's own steps fail too: the last write (what was still held back), the sync. The
// temporary must then go, not take the earlier file's name.
TEST(ReplacingFile, ACommitWhoseLastWriteFailsKeepsTheEarlierFile) {
    BoardDir dir("commit-over-the-size-limit");
    std::string earlier(4096, 'e');
    dir.write("X.OMR", earlier);
    int reasonPipe[2];
    ASSERT_EQ(::pipe(reasonPipe), 0);
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ReplacingFile file;
        int results[3] = {beginReplacing((dir.path / "X.OMR").string(), file), -1, -1};
        if (results[0] == 0) results[1] = appendReplacing(file, std::string(4096, 'n'));
        if (results[1] == 0) results[2] = commitReplacing(file);
        [[maybe_unused]] ssize_t put = ::write(reasonPipe[1], results, sizeof results);
        _exit(0);
    }
    ::close(reasonPipe[1]);
    int results[3] = {-1, -1, -1};
    ssize_t got = ::read(reasonPipe[0], results, sizeof results);
    ::close(reasonPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof results));
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0) << "held back until the commit";
    EXPECT_EQ(results[2], EFBIG);
    EXPECT_EQ(dir.read("X.OMR"), earlier);
    EXPECT_EQ(dir.names(), std::set<std::string>{"X.OMR"});
}

TEST(ReplacingFile, ACommitWhoseSyncFailsKeepsTheEarlierFile) {
    BoardDir dir("commit-with-a-failing-sync");
    dir.write("X.OMR", "earlier");
    FsyncWatch watch;
    ReplacingFile file;
    ASSERT_EQ(beginReplacing((dir.path / "X.OMR").string(), file), 0);
    watch.probe.failingPath = fs::canonical(file.temporary).string();
    ASSERT_EQ(appendReplacing(file, "later"), 0);
    EXPECT_EQ(commitReplacing(file), EIO);
    EXPECT_EQ(watch.probe.syncedPaths, std::vector<std::string>{watch.probe.failingPath});
    EXPECT_EQ(dir.read("X.OMR"), "earlier");
    EXPECT_EQ(dir.names(), std::set<std::string>{"X.OMR"});
}

TEST(ReplacingFile, IsWrittenInPiecesAndIsGoneUnlessCommitted) {
    BoardDir dir("pieces");
    std::string piece(std::size_t{700} << 10, 'p'); // larger pieces than one buffered write
    {
        ReplacingFile file;
        ASSERT_EQ(beginReplacing((dir.path / "A").string(), file), 0);
        ASSERT_EQ(appendReplacing(file, piece), 0);
        ASSERT_EQ(appendReplacing(file, piece), 0);
        EXPECT_EQ(dir.names().size(), 1u); // only the temporary, under another name
        EXPECT_FALSE(dir.exists("A"));
    }
    EXPECT_TRUE(dir.names().empty()); // dropped without a commit: nothing left
    ReplacingFile file;
    ASSERT_EQ(beginReplacing((dir.path / "A").string(), file), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(appendReplacing(file, piece), 0);
    ASSERT_EQ(commitReplacing(file), 0);
    EXPECT_EQ(dir.read("A"), piece + piece + piece);
    EXPECT_EQ(dir.names(), std::set<std::string>{"A"});
}

// A new name in a held directory is written with no name at all until committed: nothing shows
// in the directory meanwhile, and nothing is left when the file is dropped. A name that something
// else takes meanwhile stays that thing's.
TEST(ReplacingFile, ANewNameInAHeldDirectoryIsWrittenWithNoNameUntilCommitted) {
    struct Case {
        const char* what;
        std::function<void(BoardDir&)> meanwhile;
        bool commit;
        int commitError;
        std::set<std::string> names;
        std::string page;
    };
    const Case cases[] = {
        {"committed", [](BoardDir&) {}, true, 0, {"page"}, "made"},
        {"dropped", [](BoardDir&) {}, false, 0, {}, ""},
        {"the name taken meanwhile",
         [](BoardDir& dir) { dir.write("page", "theirs"); },
         true,
         EEXIST,
         {"page"},
         "theirs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardDir dir("unnamed");
        int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(directory, 0);
        int probe = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (probe < 0) {
            ::close(directory);
            GTEST_SKIP() << "this file system makes no unnamed files: " << std::strerror(errno);
        }
        ::close(probe);
        {
            ReplacingFile file;
            ASSERT_EQ(beginReplacingIn(directory, "page", file), 0);
            ASSERT_EQ(appendReplacing(file, "made"), 0);
            EXPECT_TRUE(dir.names().empty());
            c.meanwhile(dir);
            if (c.commit) {
                EXPECT_EQ(commitReplacing(file), c.commitError);
            }
        }
        ::close(directory);
        EXPECT_EQ(dir.names(), c.names);
        if (!c.page.empty()) {
            EXPECT_EQ(dir.read("page"), c.page);
        }
    }
}

// An export's page over an earlier one is exchanged with it, and the earlier file is removed on
// the old copies' thread: the page holds the new bytes at once, and once the copies are finished
// the earlier file is gone, its blocks with it, and no name is left behind. A name the earlier
// file no longer holds when the page is committed (a directory put there meanwhile) is met as
// the rename meets it, and nothing that was put there is moved or removed.
TEST(ReplacingFile, AnEarlierFileGivenToOldCopiesIsExchangedAndRemovedLater) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> meanwhile;
        int commitError;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"the earlier file stands", [](const fs::path&) {}, 0, {"keep", "page"}},
        {"a directory in its place",
         [](const fs::path& dir) {
             fs::rename(dir / "page", dir / "moved");
             fs::create_directory(dir / "page");
         },
         EISDIR,
         {"keep", "moved", "page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardDir dir("old-copies");
        dir.write("page", "earlier");
        // A second name of the earlier file shows whether its other name is removed.
        fs::create_hard_link(dir.path / "page", dir.path / "keep");
        int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(directory, 0);
        OldCopies copies;
        {
            ReplacingFile file;
            file.durable = false;
            file.oldCopies = &copies;
            ASSERT_EQ(beginReplacingIn(directory, "page", file), 0);
            ASSERT_EQ(appendReplacing(file, "new"), 0);
            c.meanwhile(dir.path);
            EXPECT_EQ(commitReplacing(file), c.commitError);
        }
        ::close(directory);
        std::string failedName;
        EXPECT_EQ(finishOldCopies(copies, failedName), 0) << failedName;
        EXPECT_EQ(dir.names(), c.names);
        EXPECT_EQ(dir.read("keep"), "earlier");
        EXPECT_EQ(fs::hard_link_count(dir.path / "keep"), c.commitError == 0 ? 1u : 2u);
        if (c.commitError == 0) {
            EXPECT_EQ(dir.read("page"), "new");
        } else {
            EXPECT_TRUE(fs::is_directory(dir.path / "page"));
        }
    }
}

// A copy that cannot be removed is told by its name once the copies are finished; the others
// are removed all the same.
TEST(OldCopies, AFailedRemovalIsToldWhenFinished) {
    BoardDir dir("old-copies-failed");
    dir.write("a.tmp", "a");
    dir.write("c.tmp", "c");
    int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    OldCopies copies;
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"})
        removeOldCopyLater(copies, directory, name);
    ::close(directory); // the copies hold the directory open themselves
    std::string failedName;
    EXPECT_EQ(finishOldCopies(copies, failedName), ENOENT);
    EXPECT_EQ(failedName, "b.tmp");
    EXPECT_TRUE(dir.names().empty());
}

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Copies made faster than the thread removes them (a site written again over itself) hold at
// most so many descriptors: past that, each is removed where it is given.
TEST(OldCopies, ManyAtOnceHoldAFewDescriptorsAndAllGo) {
    BoardDir dir("old-copies-many");
    constexpr int count = 2000;
    for (int at = 0; at < count; ++at)
        dir.write(std::to_string(at) + ".tmp", "old");
    int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    std::size_t before = openDescriptors();
    OldCopies copies;
    std::size_t most = 0;
    for (int at = 0; at < count; ++at) {
        removeOldCopyLater(copies, directory, std::to_string(at) + ".tmp");
        if (at % 100 == 99) most = std::max(most, openDescriptors());
    }
    ::close(directory);
    std::string failedName;
    EXPECT_EQ(finishOldCopies(copies, failedName), 0) << failedName;
    EXPECT_LE(most, before + oldCopiesQueuedMost + 1);
    EXPECT_TRUE(dir.names().empty());
}

} // namespace
