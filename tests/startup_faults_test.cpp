// Odd files where the program expects plain ones: a configuration that is a directory, a FIFO, a
// device or far too long; board files that are not regular files; error lines whose file names
// carry control characters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>

#include "board/config.h"
#include "board/fatal_error.h"
#include "msgbase/conference_file.h"
#include "msgbase/file_error.h"
#include "msgbase/header_file.h"
#include "msgbase/last_read.h"
#include "msgbase/message_text.h"
#include "tests/board_dir.h"

namespace {

namespace fs = std::filesystem;

enum class Special { directory, fifo, socket, zeroDevice, nullDevice };

const char* specialName(Special kind) {
    switch (kind) {
    case Special::directory: return "a directory";
    case Special::fifo: return "a FIFO";
    case Special::socket: return "a socket";
    case Special::zeroDevice: return "a link to /dev/zero";
    case Special::nullDevice: return "a link to /dev/null";
    }
    return "";
}

// A socket's name must be short, so it is made in a short directory and moved to `path`.
void makeSocket(const fs::path& path) {
    char shortDir[] = "/tmp/veyomr-socket-XXXXXX";
    ASSERT_NE(mkdtemp(shortDir), nullptr) << std::strerror(errno);
    fs::path made = fs::path(shortDir) / "s";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, made.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd); // the socket's name stays
    std::error_code moved;
    if (bound == 0) fs::rename(made, path, moved);
    fs::remove_all(shortDir);
    ASSERT_EQ(bound, 0) << std::strerror(errno);
    ASSERT_FALSE(moved) << moved.message();
}

// Puts something that is not a regular file at `path`.
void makeSpecial(const fs::path& path, Special kind) {
    switch (kind) {
    case Special::directory: fs::create_directory(path); break;
    case Special::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno); break;
    case Special::socket: makeSocket(path); break;
    case Special::zeroDevice: fs::create_symlink("/dev/zero", path); break;
    case Special::nullDevice: fs::create_symlink("/dev/null", path); break;
    }
}

// The file error `call` ends with, as "path: reason", or "no error". A call that is still
// waiting after the deadline fails the test; the FIFO at `fifo`, if any, is then opened from the
// writing side and closed, which lets a blocked open or read finish so the test can end.
std::string fileErrorWithoutWaiting(const std::function<void()>& call, const fs::path& fifo) {
    auto outcome = std::async(std::launch::async, [&]() -> std::string {
        try {
            call();
            return "no error";
        } catch (const FileError& error) {
            return error.path + ": " + error.reason;
        }
    });
    if (outcome.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting on " << fifo;
        int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    }
    return outcome.get();
}

class ConfigFileFaults : public ::testing::Test {
  protected:
    BoardDir dir{"config"};
    fs::path path() const { return dir.path / "VEYOMR.CFG"; }
    std::string errorOf(const std::function<void()>& call) const {
        return fileErrorWithoutWaiting(call, path());
    }
};

// Before, a directory threw an uncaught stream exception, a FIFO blocked forever in its open and
// a link to /dev/zero was read until memory ran out.
TEST_F(ConfigFileFaults, AConfigurationThatIsNotARegularFileIsRefusedWithoutWaiting) {
    struct Case {
        Special kind;
        std::string reason;
    } cases[] = {
        {Special::directory, "Is a directory"},
        {Special::fifo, "not a regular file"},
        {Special::socket, "not a regular file"},
        {Special::zeroDevice, "not a regular file"},
        // An empty configuration, as it always was: short, not refused for what it is.
        {Special::nullDevice, "fewer than four lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(specialName(c.kind));
        fs::remove_all(path());
        makeSpecial(path(), c.kind);
        EXPECT_EQ(errorOf([&] { readConfig(path()); }), path().string() + ": " + c.reason);
    }
}

// The four lines are looked for in the first configReadLimit bytes only: a longer file is not
// read beyond them, and a line the limit cuts is no line.
TEST_F(ConfigFileFaults, AConfigurationLongerThanTheLimitIsReadOnlyThatFar) {
    const std::size_t limit = configReadLimit;
    // Three lines taking `length` bytes in all, the second of them padding.
    auto threeLines = [](std::size_t length) {
        return "a\n" + std::string(length - 5, 'd') + "\nc\n";
    };
    const std::string cutReason =
        "fewer than four lines in its first " + std::to_string(limit) + " bytes";
    struct Case {
        const char* name;
        std::string contents;
        std::string error; // empty: the file is read
        bool update;
    } cases[] = {
        {"four lines, then far more than the limit",
         "a\nbase/\nc\nY\n" + std::string(4 * limit, 'x'), "", true},
        {"the fourth line ends past the limit", threeLines(limit - 1) + "Y" + std::string(9, 'y'),
         cutReason, false},
        {"a Yes that the limit would cut to Y", threeLines(limit - 1) + "Yes\n", cutReason, false},
        {"a Y that is the limit's last byte and the file's", threeLines(limit - 1) + "Y", "", true},
        {"a Ctrl-Z before the limit ends the file",
         "a\nb\nc\ny\n\x1a" + std::string(2 * limit, 'z'), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("VEYOMR.CFG", c.contents);
        if (!c.error.empty()) {
            EXPECT_EQ(errorOf([&] { readConfig(path()); }), path().string() + ": " + c.error);
            continue;
        }
        ReaderConfig config;
        EXPECT_EQ(errorOf([&] { config = readConfig(path()); }), "no error");
        EXPECT_EQ(config.updateLastRead, c.update);
        EXPECT_EQ(config.firstLine, "a");
    }
}

// Opening a FIFO for reading waited for a writer, with the terminal taken over; a device or a
// FIFO would have been read as records.
TEST(BoardFile, ABoardFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
    BoardDir board("board-files-that-are-not-regular");
    struct Reader {
        const char* file;
        std::function<void()> read;
    } readers[] = {
        {"MCONF.DAT", [&] { openConferenceFile(board.directory()); }},
        {"M0001.HDR", [&] { readMessageCount(board.directory(), 1); }},
        {"M0001.TXT", [&] { loadMessageLines(board.directory(), 1, 0, 10); }},
        {"USERS.SPM", [&] { readLastRead(board.directory(), 1, 1); }},
        {"USERS.SPM", [&] { writeLastRead(board.directory(), 1, 7, true); }},
    };
    for (Special kind :
         {Special::fifo, Special::socket, Special::nullDevice, Special::zeroDevice}) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.file) + " is " + specialName(kind));
            fs::path path = board.path / reader.file;
            fs::remove(path);
            makeSpecial(path, kind);
            EXPECT_EQ(fileErrorWithoutWaiting(reader.read, path),
                      path.string() + ": not a regular file");
            fs::remove(path);
        }
    }
}

TEST(ErrorLine, ControlCharactersAreShownEscapedNeverRaw) {
    struct Case {
        const char* name;
        std::string path;
        std::string shown;
    } cases[] = {
        {"plain", "msgs/MCONF.DAT", "msgs/MCONF.DAT"},
        {"an escape sequence", "\x1b]2;owned\x07/\x1b[2J/MCONF.DAT",
         "\\x1b]2;owned\\x07/\\x1b[2J/MCONF.DAT"},
        {"tab, line end, DEL", "a\tb\r\nc\x7f", "a\\x09b\\x0d\\x0ac\\x7f"},
        {"a NUL", std::string("a\0b", 3), "a\\x00b"},
        {"C1 CSI written in UTF-8",
         "a\xc2\x9b"
         "2J",
         "a\\xc2\\x9b2J"},
        {"bytes that are not UTF-8", "M\xff\x9b.DAT", "M\\xff\\x9b.DAT"},
        {"a UTF-8 sequence cut short", "\xe2\x94", "\\xe2\\x94"},
        {"UTF-8 letters stay", "Konferenz-\xc3\xbc\xe2\x94\x80/",
         "Konferenz-\xc3\xbc\xe2\x94\x80/"},
        {"backslashes of a DOS path stay", "C:\\ONDREL\\", "C:\\ONDREL\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeFileError(FileError{c.path, "Is a directory"}),
                  "veyomr: " + c.shown + ": Is a directory");
    }
}

// A directory as VEYOMR.CFG once ended in an uncaught stream exception; whatever reaches the top
// now is one line, its text as safe as a file name's.
TEST(ErrorLine, AnyExceptionAtTheTopBecomesOneLine) {
    const std::ios_base::failure streamFailure("basic_filebuf::underflow error reading the file");
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string line;
    } cases[] = {
        {"a file error",
         [] {
             throw FileError{"VEYOMR.CFG", "Is a directory"};
         },
         "veyomr: VEYOMR.CFG: Is a directory"},
        {"a stream failure", [&] { throw streamFailure; },
         "veyomr: " + std::string(streamFailure.what())},
        {"memory running out", [] { throw std::bad_alloc(); }, "veyomr: out of memory"},
        {"a library error with a control character", [] { throw std::runtime_error("bad\x1b[2J"); },
         "veyomr: bad\\x1b[2J"},
        {"not an exception class", [] { throw 42; }, "veyomr: unexpected failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        try {
            c.raise();
        } catch (...) {
            line = describeCurrentException();
        }
        EXPECT_EQ(line, c.line);
    }
}

} // namespace
