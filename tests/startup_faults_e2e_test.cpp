// The real binary where the program must refuse to start: odd configuration files, standard
// streams that are not a terminal, terminals without cursor addressing.
#include <sys/stat.h>

#include "tmux_session.h"

namespace {

using namespace e2e;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Before, a directory ended in an uncaught exception (status 134), a FIFO blocked for good and a
// link to /dev/zero was read until memory ran out. The timeout turns a blocked start into a
// failure rather than a hung test.
TEST(StartupFaults, AConfigurationThatIsNotARegularFileEndsWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* line;
    } cases[] = {
        {"a directory", [](const fs::path& path) { fs::create_directory(path); },
         "veyomr: VEYOMR.CFG: Is a directory\n"},
        {"a FIFO", [](const fs::path& path) { mkfifo(path.c_str(), 0600); },
         "veyomr: VEYOMR.CFG: not a regular file\n"},
        {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
         "veyomr: VEYOMR.CFG: not a regular file\n"},
        {"a link to /dev/null", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
         "veyomr: VEYOMR.CFG: fewer than four lines\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        c.make(dir / "VEYOMR.CFG");
        CommandResult run = runCommand("cd " + shellQuote(dir.string()) + " && timeout 10 " +
                                       shellQuote(readerBinary) + " </dev/null 2>&1");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.line);
        fs::remove_all(dir);
    }
}

// Before, output into a pipe showed the too-small notice there forever and ignored every key.
TEST(StartupFaults, StandardOutputIntoAPipeIsRefusedWithNothingWritten) {
    fs::path dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    writeConfig(dir);
    std::string inDir = "cd " + shellQuote(dir.string()) + " && timeout 10 " +
                        shellQuote(readerBinary) + " </dev/null";
    CommandResult quiet = runCommand(inDir + " 2>/dev/null");
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.output, "") << "nothing goes to standard output";
    CommandResult told = runCommand(inDir + " 2>&1");
    EXPECT_EQ(told.output, "veyomr: standard output is not a terminal\n");
    fs::remove_all(dir);
}

// Refused before the terminal is touched: one line on standard error, status 1, and the pane
// as blank as the reader found it, in its normal screen with its cursor.
TEST(StartupFaults, AStartThatCannotUseTheTerminalIsRefusedWithOneLine) {
    struct Case {
        const char* name;
        std::string environment;
        std::string redirection;
        std::string line;
    } cases[] = {
        {"standard output into a file", "", ">out", "standard output is not a terminal"},
        {"standard input from /dev/null", "", "</dev/null", "standard input is not a terminal"},
        {"TERM=dumb", "TERM=dumb", "", "the terminal \"dumb\" lacks cursor addressing"},
        {"TERM of no known terminal", "TERM=no-such-terminal", "",
         "the terminal \"no-such-terminal\" is not in the terminfo database"},
        {"TERM unset", "-u TERM", "", "TERM is not set"},
        {"TERM holding an escape sequence", "\"TERM=$(printf '\\033[2J')\"", "",
         "the terminal \"\\x1b[2J\" is not in the terminfo database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession session;
        ASSERT_TRUE(session.start("env " + c.environment + " LANG=C.UTF-8 " +
                                  shellQuote(readerBinary) + " " + c.redirection +
                                  " 2>err; echo $? > exit-status; exec cat"));
        ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
        EXPECT_EQ(session.readerExitStatus(), 1);
        EXPECT_EQ(readFile(session.dir() / "err"), "veyomr: " + c.line + "\n");
        EXPECT_EQ(readFile(session.dir() / "out"), "");
        for (const std::string& row : session.screen())
            EXPECT_EQ(row, "");
        EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0");
    }
}

} // namespace
