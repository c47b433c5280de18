/*
 * Checks how the last-read pointers in USERS.SPM are read and written back. An entry is 13 bytes,
 * a 4-byte pointer and 9 bytes that must stay untouched, so conference n starts at 13 * (n - 1). A
 * write may only raise a pointer, must be synced to disk, and is skipped when it is switched off
 * or nothing was read. The tests compare the whole file before and after, so a stray byte shows;
 * failures must arrive as FileError with the file's path.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "msgbase/file_error.h"
#include "msgbase/last_read.h"
#include "tests/board_dir.h"
#include "tests/fsync_probe.h"

namespace {

// Entries whose unused bytes are not zero, followed by bytes of other users' blocks, so a read or
// write that strays from the pointer shows.
std::string usersFile(const std::vector<std::uint32_t>& pointers, const std::string& after) {
    std::string bytes;
    // Four bytes of pointer and nine of filler make 13, which puts the third pointer at byte 26.
    for (std::uint32_t pointer : pointers)
        bytes += longBytes(pointer) + "unused-9b";
    return bytes + after;
}

// Without a value no pointer file is written at all; an empty string gives a file of 0 bytes. The
// two cases have to stay apart.
BaseSpec baseWithUsers(int conferences, std::optional<std::string> users) {
    BaseSpec base;
    base.conferences.resize(conferences);
    // Asks whether there is a value, not whether the string is empty.
    if (users)
        base.rawUsers = *users;
    else
        base.writeUsersFile = false;
    return base;
}

// 2000-01-01: far enough in the past that any write, even one in the same second, moves it.
constexpr time_t longAgo = 946684800;

void ageFile(const std::filesystem::path& path) {
    // The first entry is the access time and the second the modification time; both are set.
    struct timespec times[2] = {{longAgo, 0}, {longAgo, 0}};
    // ASSERT leaves only this helper, so the calling test goes on after a failure here.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Whole seconds are enough, because the file was aged to a time years back.
std::int64_t modifiedSeconds(const std::filesystem::path& path) {
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_mtim.tv_sec;
}

} // namespace

TEST(LastRead, ReadsTheEntryOfItsConference) {
    BoardDir board("users-of-3-conferences-and-other-blocks");
    writeBase(baseWithUsers(3, usersFile({0x01020304, 100, 0x7f000001}, "other users' bytes")),
              board.path);
    struct Case {
        int conference;
        // The block of 3 conferences ends at byte 39. Conference 4 would start there, on the
        // letters "othe", so a missing range check would give a large number instead of 0.
        std::int32_t expected;
    } cases[] = {
        {1, 0x01020304}, {2, 100}, {3, 0x7f000001}, // the LONG at byte 26
        {4, 0}, // bytes are there, but past the 3 conferences' block
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conference);
        // The last argument is the number of conferences and sets where this user's block ends.
        EXPECT_EQ(readLastRead(board.directory(), c.conference, 3), c.expected);
    }
}

TEST(LastRead, EntryTheFileIsTooShortForIsZero) {
    struct Case {
        const char* fixture;
        std::optional<std::string> users;
        // Pointer 3 needs bytes 26 to 29. The file of 28 bytes has only half of it and gives 0,
        // while the one cut to 30 bytes has all of it and gives 9, though its filler is gone.
        // Conference 2 is whole in both and must still be read.
        std::int32_t conference2, conference3;
    } cases[] = {
        {"users-missing", std::nullopt, 0, 0},
        {"users-empty", "", 0, 0},
        {"users-ending-inside-pointer-3", usersFile({7, 8}, "\x01\x02"), 8, 0},
        {"users-ending-after-pointer-3", usersFile({7, 8, 9}, "").substr(0, 30), 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoardDir board(c.fixture);
        writeBase(baseWithUsers(3, c.users), board.path);
        EXPECT_EQ(readLastRead(board.directory(), 2, 3), c.conference2);
        EXPECT_EQ(readLastRead(board.directory(), 3, 3), c.conference3);
        // Reading must not create the file where there was none.
        EXPECT_EQ(board.exists("USERS.SPM"), c.users.has_value());
    }
}

TEST(LastRead, WriteBackChangesExactlyThePointersFourBytes) {
    BoardDir board("users-of-6-conferences-conference-5-at-100");
    const std::string before = usersFile({1, 2, 3, 4, 100, 6}, "the next user's block");
    writeBase(baseWithUsers(6, before), board.path);

    writeLastRead(board.directory(), 5, 120, true);
    std::string expected = before;
    // Conference 5 starts at 4 * 13 = 52. The filler behind it and the next user's bytes stay as
    // they were.
    expected.replace(52, 4, longBytes(120));
    EXPECT_EQ(board.read("USERS.SPM"), expected);
    EXPECT_EQ(readLastRead(board.directory(), 5, 6), 120);

    // Left again having shown nothing newer: the same value is written again.
    writeLastRead(board.directory(), 5, 120, true);
    EXPECT_EQ(board.read("USERS.SPM"), expected);
}

TEST(LastRead, WriteBackExtendsAShortFileWithZeroBytes) {
    struct Case {
        const char* fixture;
        std::optional<std::string> users;
        // The pointer must land at 52 however short the file is: 20 bytes get 32 zero bytes first.
        // The file of 54 bytes has two bytes of a pointer, which are overwritten; padded to four
        // they would read as 30069, and the 120 would then look like a step back.
        std::string expected;
    } cases[] = {
        {"users-missing", std::nullopt, std::string(52, '\0') + longBytes(120)},
        {"users-of-20-bytes", std::string(20, 'u'),
         std::string(20, 'u') + std::string(32, '\0') + longBytes(120)},
        {"users-ending-inside-pointer-5", std::string(54, 'u'),
         std::string(52, 'u') + longBytes(120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoardDir board(c.fixture);
        writeBase(baseWithUsers(6, c.users), board.path);
        writeLastRead(board.directory(), 5, 120, true);
        EXPECT_EQ(board.read("USERS.SPM"), c.expected);
    }
}

TEST(LastRead, WriteBackThatMustNotHappenLeavesTheFileAlone) {
    struct Case {
        const char* what;
        // 120 is above the stored 100, so in the first case the flag alone prevents the write.
        std::int32_t highestRead;
        bool updateLastRead;
    } cases[] = {
        {"write-back off", 120, false},
        {"nothing read", 0, true},
        {"negative pointer", -5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardDir board("users-of-6-conferences");
        const std::string before = usersFile({1, 2, 3, 4, 100, 6}, "");
        writeBase(baseWithUsers(6, before), board.path);
        // Comparing the bytes would miss a rewrite of the same content; the old time reveals it.
        ageFile(board.path / "USERS.SPM");

        writeLastRead(board.directory(), 5, c.highestRead, c.updateLastRead);
        EXPECT_EQ(board.read("USERS.SPM"), before);
        EXPECT_EQ(modifiedSeconds(board.path / "USERS.SPM"), longAgo);

        BoardDir empty("users-missing");
        // The same call must not create a missing file either.
        writeLastRead(empty.directory(), 5, c.highestRead, c.updateLastRead);
        EXPECT_FALSE(empty.exists("USERS.SPM"));
    }
}

// A directory in the file's place cannot be opened for writing, even by root: with the write-back
// off it must not be tried at all, with it on the failure must be reported.
TEST(LastRead, WriteBackOffNeverOpensTheFile) {
    BoardDir board("users-is-a-directory");
    std::filesystem::create_directory(board.path / "USERS.SPM");

    EXPECT_NO_THROW(writeLastRead(board.directory(), 5, 120, false));
    // Nothing read counts as nothing to write, so the file is left unopened here even with the
    // write-back on.
    EXPECT_NO_THROW(writeLastRead(board.directory(), 5, 0, true));
    try {
        writeLastRead(board.directory(), 5, 120, true);
        ADD_FAILURE() << "writing into a directory did not fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path, board.prefix() + "USERS.SPM");
    }
}

TEST(LastRead, FailedWriteIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail writes";
    BoardDir board("users-on-a-full-device");
    // The device opens normally and fails only when written to, so this reaches the error check
    // after the write and not the one at the open.
    std::filesystem::create_symlink("/dev/full", board.path / "USERS.SPM");
    EXPECT_THROW(writeLastRead(board.directory(), 1, 120, true), FileError);
}

// Before, a slot the board had moved on to 2090 while the reader showed up to 2067 was written
// back down to 2067.
TEST(LastRead, WriteBackNeverMovesAPointerTheBoardRaisedMeanwhileBack) {
    struct Case {
        // The value the file holds at the moment of the write. The larger of it and the highest
        // message read must remain: 2090 against 2067 stays 2090, and 2066 becomes 2067.
        std::uint32_t inSlot;
        std::int32_t highestRead;
        std::uint32_t expected;
    } cases[] = {{2090, 2067, 2090}, {2067, 2067, 2067}, {2066, 2067, 2067}, {0, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inSlot);
        BoardDir board("users-of-3-conferences-slot-2-raised");
        const std::string before = usersFile({1, c.inSlot, 3}, "the next user's block");
        writeBase(baseWithUsers(3, before), board.path);
        writeLastRead(board.directory(), 2, c.highestRead, true);
        std::string expected = before;
        // Conference 2's pointer is at byte 13; its neighbours 1 and 3 must not change.
        expected.replace(13, 4, longBytes(c.expected));
        EXPECT_EQ(board.read("USERS.SPM"), expected);
    }
}

TEST(LastRead, WriteBackReachesTheDiskAndAFailingSyncIsAnError) {
    BoardDir board("users-of-6-conferences-synced");
    writeBase(baseWithUsers(6, usersFile({1, 2, 3, 4, 100, 6}, "")), board.path);
    // The watch's paths are compared as plain strings, so symbolic links are resolved first. This
    // needs the file to exist already.
    std::string users = std::filesystem::canonical(board.path / "USERS.SPM").string();
    {
        // The inner block ends this watch before the next one begins, so the second part starts
        // with a fresh probe.
        FsyncWatch watch;
        writeLastRead(board.directory(), 5, 120, true);
        // The list must hold this one path once: a missing sync and an extra one both fail.
        EXPECT_EQ(watch.probe.syncedPaths, std::vector<std::string>{users});
    }
    FsyncWatch watch;
    watch.probe.failingPath = users;
    try {
        // 121 is above the 120 just stored, so there is a new value to write and the sync is
        // reached.
        writeLastRead(board.directory(), 5, 121, true);
        ADD_FAILURE() << "a failing sync passed as a write that reached the disk";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path, board.prefix() + "USERS.SPM");
        // The system's text for EIO, which shows that the reason comes from the failed sync
        // itself.
        EXPECT_EQ(error.reason, "Input/output error");
    }
}
