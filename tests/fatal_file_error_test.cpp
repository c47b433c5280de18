// A board file that stops being a readable file while the screens are up: the board's own tools,
// or a mistake, can put something else at its name at any time. The program must end through its
// one failure path, status 1 and one line, never carry on or end as if all were well.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "msgbase/file_error.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

enum class Replacement { directory, fifo };

// The suite runs as root, for whom taking away read permission stops nothing; a directory or a
// FIFO at the file's name fails every open instead.
void replaceFile(const fs::path& path, Replacement by) {
    fs::remove(path);
    if (by == Replacement::directory)
        fs::create_directory(path);
    else
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
}

// One conference of three short messages, with nothing read yet.
BaseSpec threeMessages() {
    ConferenceSpec general;
    general.name = "General";
    general.highNumber = 3;
    for (int number = 1; number <= 3; ++number) {
        MessageSpec message;
        message.number = number;
        message.from = "Sender";
        message.to = "All";
        message.subject = "Message " + std::to_string(number);
        message.text = "Line of message " + std::to_string(number) + "\r";
        general.messages.push_back(message);
    }
    return BaseSpec{{general}};
}

} // namespace

TEST(FatalFileError, ABoardFileBrokenWhileTheScreensAreUpEndsWithStatusOneAndOneLine) {
    struct Case {
        const char* name;
        std::vector<Key> before; // to the screen where the file breaks
        const char* file;
        Replacement by;
        Key next; // the key that needs the file
        const char* reason;
    } cases[] = {
        {"the header file, before entering the conference",
         {},
         "M0001.HDR",
         Replacement::directory,
         keyEnter,
         "Is a directory"},
        {"the header file, before opening a message from the list",
         {keyEnter},
         "M0001.HDR",
         Replacement::fifo,
         keyEnter,
         notARegularFile},
        {"the header file, before the reader's next message",
         {keyEnter, keyEnter},
         "M0001.HDR",
         Replacement::directory,
         keyRight,
         "Is a directory"},
        {"the text file, before opening a message from the list",
         {keyEnter},
         "M0001.TXT",
         Replacement::directory,
         keyEnter,
         "Is a directory"},
        {"the text file, before the reader's next message",
         {keyEnter, keyEnter},
         "M0001.TXT",
         Replacement::fifo,
         keyRight,
         notARegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDir board("three-messages");
        ProgramRun p;
        for (const Key& key : c.before)
            p.backend.press(key);
        p.backend.then([&] { replaceFile(board.path / c.file, c.by); });
        p.backend.press(c.next);
        p.start(board, threeMessages());
        ASSERT_TRUE(p.ended) << "the program went on after the file broke";
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.backend.failure,
                  "veyomr: " + board.prefix() + c.file + ": " + std::string(c.reason));
        EXPECT_FALSE(p.backend.finished) << "no closing box after a failure";
        EXPECT_FALSE(p.backend.abandoned);
    }
}
