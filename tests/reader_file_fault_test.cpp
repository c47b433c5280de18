// A board file that becomes unreadable while the reader is open ends the program with one line
// and status 1, and the last-read pointer of what was on screen is written first when it can be.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "msgbase/file_error.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

// Conference 1 of two messages with a line of text each, the pointer at 0.
BaseSpec twoMessageBase() {
    ConferenceSpec conference{"Test"};
    conference.messages = {MessageSpec{101, "Ann", "Bob", "First", "", 0, 0, "one\r"},
                           MessageSpec{102, "Bob", "Ann", "Second", "", 0, 0, "two\r"}};
    BaseSpec base;
    base.conferences.push_back(conference);
    return base;
}

// The suite runs as root, where a mode does not stop a read: a file is made unreadable by
// putting something that is not a regular file in its place, as a purge gone wrong might.
void replaceWithDirectory(const fs::path& path) {
    fs::remove(path);
    fs::create_directory(path);
}

void replaceWithFifo(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}

} // namespace

TEST(ReaderFileFault, AFileThatBecomesUnreadableWritesThePointerOfWhatWasShownThenEnds) {
    struct Case {
        const char* name;
        bool updateLastRead;
        // Done while message 101 is on screen, before Right opens 102.
        std::function<void(const BoardDir&)> breakFiles;
        const char* failingFile;
        const char* reason;
        std::string pointer; // USERS.SPM's first four bytes afterwards
    } cases[] = {
        {"header file replaced by a directory", true,
         [](const BoardDir& b) { replaceWithDirectory(b.path / "M0001.HDR"); }, "M0001.HDR",
         "Is a directory", longBytes(101)},
        {"header file replaced by a FIFO", true,
         [](const BoardDir& b) { replaceWithFifo(b.path / "M0001.HDR"); }, "M0001.HDR",
         notARegularFile, longBytes(101)},
        // Message 102's header is drawn before its text fails: it was never on screen.
        {"text file replaced by a directory", true,
         [](const BoardDir& b) { replaceWithDirectory(b.path / "M0001.TXT"); }, "M0001.TXT",
         "Is a directory", longBytes(101)},
        {"write-back off", false,
         [](const BoardDir& b) { replaceWithDirectory(b.path / "M0001.HDR"); }, "M0001.HDR",
         "Is a directory", longBytes(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDir board("two-messages");
        ProgramRun p;
        p.backend.press({keyEnter, keyEnter});
        p.backend.then([&] { c.breakFiles(board); });
        p.backend.press(keyRight);
        p.start(board, twoMessageBase(), c.updateLastRead);

        ASSERT_TRUE(p.ended);
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.backend.failure, "veyomr: " + board.prefix() + c.failingFile + ": " + c.reason);
        EXPECT_EQ(board.read("USERS.SPM").substr(0, 4), c.pointer);
    }
}

// The pointer's own write failing must not hide why the program ended.
TEST(ReaderFileFault, APointerThatCannotBeWrittenLeavesTheOriginalErrorReported) {
    BoardDir board("two-messages-users-unwritable");
    ProgramRun p;
    p.backend.press({keyEnter, keyEnter});
    p.backend.then([&] {
        replaceWithDirectory(board.path / "USERS.SPM");
        replaceWithDirectory(board.path / "M0001.HDR");
    });
    p.backend.press(keyRight);
    p.start(board, twoMessageBase(), true);

    ASSERT_TRUE(p.ended);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.backend.failure, "veyomr: " + board.prefix() + "M0001.HDR: Is a directory");
}

// The reader fails on opening its first message: nothing was on screen, nothing is written.
TEST(ReaderFileFault, AFailureBeforeAnyMessageWasShownWritesNoPointer) {
    BoardDir board("two-messages-fail-first");
    ProgramRun p;
    p.backend.press(keyEnter);
    p.backend.then([&] { replaceWithDirectory(board.path / "M0001.HDR"); });
    p.backend.press(keyEnter);
    p.start(board, twoMessageBase(), true);

    ASSERT_TRUE(p.ended);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.backend.failure, "veyomr: " + board.prefix() + "M0001.HDR: Is a directory");
    EXPECT_EQ(board.read("USERS.SPM").substr(0, 4), longBytes(0));
}
