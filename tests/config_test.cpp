#include <gtest/gtest.h>

#include "board/config.h"
#include "board/fatal_error.h"
#include "msgbase/file_error.h"
#include "tests/board_dir.h"

TEST(ParseConfig, ReadsFourLinesWhateverTheirEnds) {
    struct Case {
        const char* name;
        std::string contents;
        bool ok;
        std::string baseDir;
        bool update;
    } cases[] = {
        {"DOS line ends", "BBS\r\nC:\\ONDREL\\MSGS\\\r\nx\r\nY\r\n", true, "C:\\ONDREL\\MSGS\\",
         true},
        {"Unix line ends", "BBS\n/srv/board/\nx\nY\n", true, "/srv/board/", true},
        {"last line without an end", "a\nbase/\nc\nY", true, "base/", true},
        {"trailing Ctrl-Z", "a\r\nbase/\r\nc\r\nY\r\n\x1a", true, "base/", true},
        {"Ctrl-Z right after the last line", "a\r\nbase/\r\nc\r\nY\x1a", true, "base/", true},
        {"lower-case y", "a\n\nc\ny\n", true, "", true},
        {"a leading blank disables", "a\n\nc\n Y\n", true, "", false},
        {"a word beginning with Y disables", "a\n\nc\nYes\n", true, "", false},
        {"an empty line 4 disables", "a\n\nc\n\n", true, "", false},
        {"N disables", "a\n\nc\nN\n", true, "", false},
        {"line 2 is kept verbatim", "a\n/srv/board\nc\nN\n", true, "/srv/board", false},
        {"three lines", "a\nb\nc\n", false, "", false},
        {"three lines and a Ctrl-Z", "a\nb\nc\n\x1aY\n", false, "", false},
        {"empty file", "", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderConfig config;
        // A wrong result ends the whole test here, leaving the later cases unrun.
        ASSERT_EQ(parseConfig(c.contents, config), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(config.messageBaseDir, c.baseDir);
        EXPECT_EQ(config.updateLastRead, c.update);
    }
}

class ReadConfigFile : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so VEYOMR.CFG is absent until a test writes
    // it.
    BoardDir dir{"config"};
    std::string path() const { return (dir.path / "VEYOMR.CFG").string(); }
};

TEST_F(ReadConfigFile, MissingFileNamesTheFileAndTheReason) {
    try {
        readConfig(path());
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path, path());
        EXPECT_EQ(error.reason, "No such file or directory");
        EXPECT_EQ(describeFileError(error), "veyomr: " + path() + ": No such file or directory");
    }
}

TEST_F(ReadConfigFile, ShortFileIsAnError) {
    dir.write("VEYOMR.CFG", "a\r\nb\r\n");
    try {
        readConfig(path());
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path, path());
        EXPECT_EQ(error.reason, "fewer than four lines");
    }
}

TEST_F(ReadConfigFile, ReadsAWholeFile) {
    dir.write("VEYOMR.CFG", "BOARD\r\nmsgs/\r\n\r\ny\r\n\x1a");
    ReaderConfig config = readConfig(path());
    EXPECT_EQ(config.firstLine, "BOARD");
    EXPECT_EQ(config.messageBaseDir, "msgs/");
    EXPECT_TRUE(config.updateLastRead);
}

// Before, every board file name was cut at the 0 and became the name before it, so the pointer's
// four bytes were written into M0002.HDR itself.
TEST_F(ReadConfigFile, ALine2HoldingAByte0IsRefused) {
    // The explicit lengths keep the byte 0, at which a plain literal would end: 9 + 1 = 10 and 5 +
    // 1 + 2 = 8.
    for (const std::string& line2 : {std::string("M0002.HDR\0", 10), std::string("base/\0x/", 8)}) {
        SCOPED_TRACE(line2);
        dir.write("VEYOMR.CFG", "a\r\n" + line2 + "\r\nc\r\nY\r\n");
        try {
            readConfig(path());
            FAIL() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path, path());
            EXPECT_EQ(error.reason, "line 2 holds a byte 0, which no file name can hold");
        }
    }
}
