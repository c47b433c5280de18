// The real binary where the program must refuse to start, or must take its terminal back: odd
// configuration files, standard streams that are not a terminal, terminals without cursor
// addressing, and a stop the program did not ask for.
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
        {"a byte 0 on line 2",
         [](const fs::path& path) {
             std::ofstream(path, std::ios::binary)
                 << std::string("a\r\nM0002.HDR\0\r\nc\r\nY\r\n", 21);
         },
         "veyomr: VEYOMR.CFG: line 2 holds a byte 0, which no file name can hold\n"},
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

// A base named on the command line must be a directory, or the reader would show an empty board
// for a mistyped name. The line names it, before the terminal is touched.
TEST(StartupFaults, ABaseThatIsNoDirectoryEndsWithOneLine) {
    struct Case {
        const char* name;
        const char* base;
        const char* line;
    } cases[] = {
        {"missing", "missing", "veyomr: missing: No such file or directory\n"},
        {"a file", "VEYOMR.CFG", "veyomr: VEYOMR.CFG: Not a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        writeConfig(dir);
        CommandResult run =
            runCommand("cd " + shellQuote(dir.string()) + " && timeout 10 " +
                       shellQuote(readerBinary) + " --base " + c.base + " </dev/null 2>&1");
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

char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

// A stop from outside (kill -STOP) gives the terminal to whatever runs meanwhile, which sets its
// own modes and draws over the screen. Before, the reader went on in the shell's mode (echo and
// line editing on, so Esc waited for Enter) without a repaint.
TEST(StartupFaults, AStopFromOutsideIsFollowedByTheScreenAndKeysAsAfterCtrlZ) {
    struct Case {
        const char* name;
        bool fromAShell; // resumed with fg by an interactive shell, else with kill -CONT
    } cases[] = {{"fg in an interactive shell", true}, {"kill -CONT", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession session;
        if (c.fromAShell) {
            ASSERT_TRUE(session.start("env LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"));
            ASSERT_TRUE(pollUntil([&] { return session.screenContains("$"); }));
            session.sendKeys(shellQuote(shellQuote(readerBinary)) + " Enter");
        } else {
            ASSERT_TRUE(session.startReader());
        }
        ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
        // All but the clock's row, to compare with the screen drawn again after the resume.
        std::vector<std::string> before = session.screen();
        before.resize(24);
        pid_t reader = session.readerPid();
        ASSERT_GT(reader, 0);

        kill(reader, SIGSTOP);
        ASSERT_TRUE(pollUntil([&] { return processState(reader) == 'T'; }));
        if (c.fromAShell) {
            ASSERT_TRUE(pollUntil([&] { return session.screenContains("Stopped"); }));
            session.sendKeys("fg Enter");
        } else {
            // What a shell would do meanwhile: its own terminal modes, and text over the screen.
            std::string tty = session.format("#{pane_tty}");
            ASSERT_EQ(runCommand("stty -F " + shellQuote(tty) + " sane").status, 0);
            std::ofstream(tty) << "\x1b[H\x1b[2Jdrawn over while stopped\r\n";
            ASSERT_TRUE(pollUntil([&] { return session.screenContains("drawn over"); }));
            kill(reader, SIGCONT);
        }

        ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << session.row(25);
        for (int row = 1; row <= 24; ++row)
            EXPECT_EQ(session.row(row), before[row - 1]) << row;
        EXPECT_FALSE(session.screenContains("drawn over"));
        EXPECT_EQ(session.format("#{alternate_on}"), "1");
        // Esc alone, no Enter behind it, ends the program.
        session.sendKeys("Escape");
        ASSERT_TRUE(pollUntil([&] { return session.screenContains(closingText); }));
        if (c.fromAShell) {
            session.sendKeys("'echo status=$?' Enter");
            EXPECT_TRUE(pollUntil([&] { return session.screenContains("status=0"); }));
        } else {
            ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
            EXPECT_EQ(session.readerExitStatus(), 0);
        }
    }
}

} // namespace
