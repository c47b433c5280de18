// The reader in a real terminal under tmux: start, screens, signals, the shell, the configuration.
#include <sys/syscall.h>
#include <termios.h>

#include "tmux_session.h"

namespace {

using namespace e2e;

TEST(TerminalEndToEnd, StartScreenShowsTitleStatusLineAndARunningClock) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << session.row(25);

    EXPECT_EQ(session.row(25).find(title), 22u);
    EXPECT_EQ(session.row(24),
              utf8Repeat("\u2500", 32) + "\u2524 F1 for help \u251c" + utf8Repeat("\u2500", 33));
    std::string first = clockText(session);
    ASSERT_TRUE(std::regex_match(first, std::regex("(0\\d|1[0-2]):[0-5]\\d:[0-5]\\d"))) << first;
    EXPECT_TRUE(pollUntil([&] {
        std::string now = clockText(session);
        return std::regex_match(now, std::regex("\\d\\d:\\d\\d:\\d\\d")) && now != first;
    })) << "the clock stood still at "
        << first;
    // The title is bright white on black, whichever way the terminal draws bright colours.
    std::string coloured = session.tmux("capture-pane -p -e -t veyomr");
    EXPECT_TRUE(std::regex_search(
        coloured, std::regex("\x1b\\[(97|1;37|1m\x1b\\[37)m[^\x1b]*" + title.substr(0, 7))));
}

TEST(TerminalEndToEnd, EscLeavesTheClosingBoxOnARestoredTerminal) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));

    EXPECT_EQ(session.readerExitStatus(), 0);
    EXPECT_TRUE(session.rowContains(13, closingText)) << session.row(13);
    EXPECT_EQ(session.row(13).find("\u2502 " + closingText), 16u * 3) << session.row(13);
    EXPECT_EQ(session.row(3), utf8Repeat(darkShade, 80));
    // The next prompt comes at row 24, column 1, on the normal screen, cursor shown, keypad
    // back in its normal mode.
    EXPECT_EQ(session.format("#{cursor_y} #{cursor_x}"), "23 0");
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
              "0 1 0 0");
}

// The closing box is written after curses has ended, and must still be in the terminal's own
// control strings: a terminal without colours is sent none.
TEST(TerminalEndToEnd, TheClosingBoxIsWrittenAsTheTerminalDrawsIt) {
    // A colour set, as tmux writes it; 39 and 49, the default colours, are no colour.
    const std::regex colourChange("\x1b\\[(?:[0-9]+;)*(?:3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]");
    const struct {
        const char* term;
        bool colours;
    } terminals[] = {{"vt100", false}, {"xterm-mono", false}, {"xterm-256color", true}};
    for (const auto& [term, colours] : terminals) {
        SCOPED_TRACE(term);
        TmuxSession session;
        ASSERT_TRUE(session.startReader(std::string("TERM=") + term));
        ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
        EXPECT_EQ(std::regex_search(session.colouredRow(25), colourChange), colours)
            << session.colouredRow(25);
        session.sendKeys("Escape");
        ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
        EXPECT_TRUE(session.rowContains(13, closingText)) << session.row(13);
        EXPECT_EQ(session.row(3), utf8Repeat(darkShade, 80));
        EXPECT_EQ(std::regex_search(session.colouredRow(13), colourChange), colours)
            << session.colouredRow(13);
        // The bright title text stays bright or bold without colours too.
        EXPECT_NE(session.colouredRow(13).find("\x1b["), std::string::npos);
        EXPECT_EQ(session.format("#{cursor_y} #{cursor_x}"), "23 0");
    }
}

TEST(TerminalEndToEnd, AltLetterIsNotTakenForEsc) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("M-g"); // sent as ESC g
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(13, "Conference Number:"); }));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return !session.screenContains("Conference Number:"); }));
    EXPECT_FALSE(session.readerExitStatus().has_value());
    EXPECT_TRUE(showsStartScreen(session));
}

// The page's cursor can be right while the terminal's is not; a user types where the terminal's
// cursor stands.
TEST(TerminalEndToEnd, TheTerminalsCursorStandsInThePromptsField) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("M-g");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(13, "Conference Number:"); }));
    // The field starts at row 13, column 42; tmux counts from 0.
    EXPECT_TRUE(pollUntil([&] { return session.format("#{cursor_y} #{cursor_x}") == "12 41"; }))
        << session.format("#{cursor_y} #{cursor_x}");
    EXPECT_EQ(session.format("#{cursor_flag}"), "1");
    session.sendKeys("1");
    EXPECT_TRUE(pollUntil([&] { return session.format("#{cursor_y} #{cursor_x}") == "12 42"; }))
        << session.format("#{cursor_y} #{cursor_x}");
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return !session.screenContains("Conference Number:"); }));
    EXPECT_EQ(session.format("#{cursor_flag}"), "0");
}

// LINES and COLUMNS may be left over from another terminal or from before a resize; the size is
// the one the terminal reports.
TEST(TerminalEndToEnd, TheSizeIsTheTerminalsOwnWhateverLinesAndColumnsSay) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader("LINES=24"));
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << session.row(1);
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
    EXPECT_EQ(session.readerExitStatus(), 0);

    TmuxSession smaller;
    ASSERT_TRUE(smaller.startReader("LINES=25 COLUMNS=80", 70, 20));
    EXPECT_TRUE(pollUntil([&] {
        return smaller.row(1) == "Terminal too small: need 80x25, have 70x20";
    })) << smaller.row(1);
    smaller.tmux("resize-window -t veyomr -x 80 -y 25");
    EXPECT_TRUE(pollUntil([&] { return showsStartScreen(smaller); })) << smaller.row(1);
}

TEST(TerminalEndToEnd, ATooSmallTerminalShowsANoticeUntilItIsLargeEnoughAgain) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));

    session.tmux("resize-window -t veyomr -x 60 -y 20");
    ASSERT_TRUE(pollUntil([&] {
        return session.row(1) == "Terminal too small: need 80x25, have 60x20";
    })) << session.row(1);
    EXPECT_EQ(session.row(2), "");
    // Esc pressed while the screen cannot be seen must not end the program.
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.unreadInput() == 0; }));

    session.tmux("resize-window -t veyomr -x 80 -y 25");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << session.row(1);
    EXPECT_FALSE(session.readerExitStatus().has_value());
    EXPECT_EQ(session.row(2), utf8Repeat("\u2500", 80));

    // A larger terminal shows the screen at its top-left corner and nothing elsewhere.
    session.tmux("resize-window -t veyomr -x 100 -y 30");
    ASSERT_TRUE(pollUntil([&] { return session.screen().size() == 30; }));
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    for (int row = 26; row <= 30; ++row)
        EXPECT_EQ(session.row(row), "") << row;
    EXPECT_EQ(session.row(25).find(title), 22u);
}

// The reader on a terminal whose size is 0x0 (`stty rows 0 cols 0`): the pane is 80 x 25, but
// the size only terminfo can tell.
bool startWithNoSize(TmuxSession& session, const std::string& environment = "") {
    return session.start("stty rows 0 cols 0; trap : INT QUIT; env LANG=C.UTF-8 " + environment +
                         " " + shellQuote(readerBinary) + "; echo $? > exit-status; exec cat");
}

// curses takes the terminfo entry's size where the terminal reports none: one of 80 x 25 draws
// the screen, tmux's own (24 rows) is too small, and the notice says where its size came from,
// for no resizing of the window can change it; Esc and Ctrl-C leave from there.
TEST(TerminalEndToEnd, ATerminalThatReportsNoSizeIsTakenAtTerminfosSize) {
    {
        TmuxSession session;
        std::ofstream(session.dir() / "size25.ti")
            << "veyomr-size25|tmux with 25 rows,\n\tlines#25, cols#80, use=tmux-256color,\n";
        ASSERT_EQ(runCommand("tic -x -o " + shellQuote((session.dir() / "terminfo").string()) +
                             " " + shellQuote((session.dir() / "size25.ti").string()))
                      .status,
                  0);
        ASSERT_TRUE(startWithNoSize(session, "TERMINFO=terminfo TERM=veyomr-size25"));
        ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << session.row(1);
        session.sendKeys("Escape");
        ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
        EXPECT_EQ(session.readerExitStatus(), 0);
        EXPECT_TRUE(session.rowContains(13, closingText)) << session.row(13);
    }
    const struct {
        const char* keys;
        int exitStatus;
    } waysOut[] = {{"Escape", 0}, {"C-c", 130}};
    for (const auto& [keys, exitStatus] : waysOut) {
        SCOPED_TRACE(keys);
        TmuxSession session;
        ASSERT_TRUE(startWithNoSize(session));
        ASSERT_TRUE(pollUntil([&] {
            return session.row(1) == "Terminal too small: need 80x25, have 80x24";
        })) << session.row(1);
        EXPECT_EQ(session.row(2),
                  "The terminal reports 0x0; terminfo gives 80 columns and 24 rows.");
        EXPECT_EQ(session.row(3), "Esc or Ctrl-C ends the program.");
        session.sendKeys(keys);
        ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
        EXPECT_EQ(session.readerExitStatus(), exitStatus);
        EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag}"), "0 1");
    }
}

struct SignalCase {
    const char* name;
    int signalNumber; // sent with kill(), or
    const char* keys; // typed on the terminal's keyboard
    int exitStatus;
};

TEST(TerminalEndToEnd, SignalsRestoreTheTerminalAndEndTheProgram) {
    const SignalCase cases[] = {
        {"SIGTERM", SIGTERM, nullptr, 143},
        {"Ctrl-C", 0, "C-c", 130},
        {"Ctrl-backslash", 0, "'C-\\'", 131},
        {"SIGHUP", SIGHUP, nullptr, 129},
    };
    for (const SignalCase& c : cases) {
        TmuxSession session;
        ASSERT_TRUE(session.startReader());
        ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << c.name;
        if (c.keys != nullptr) {
            session.sendKeys(c.keys);
        } else {
            pid_t reader = session.readerPid();
            ASSERT_GT(reader, 0) << c.name;
            kill(reader, c.signalNumber);
        }
        ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); })) << c.name;
        EXPECT_EQ(session.readerExitStatus(), c.exitStatus) << c.name;
        EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0")
            << c.name;
        EXPECT_FALSE(session.screenContains(title)) << c.name;
    }
}

// The reader on a pseudo-terminal of the test's own, which tmux cannot offer: one the test can
// take away while the reader runs.
class OwnTerminal {
  public:
    OwnTerminal() : dir_(makeTempDir()) { writeConfig(dir_); }
    ~OwnTerminal() {
        if (master_ >= 0) close(master_);
        if (pid_ > 0 && !exitStatus_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    OwnTerminal(const OwnTerminal&) = delete;
    OwnTerminal& operator=(const OwnTerminal&) = delete;

    // Starts the reader in a session of its own on the terminal's 80 x 25 slave side, as the
    // terminal's controlling process or with the terminal merely open.
    bool start(bool controlling) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
        winsize size{25, 80, 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);
        foundModes_ = modes();
        std::string slave = ptsname(master_);
        pid_ = fork();
        if (pid_ == 0) {
            close(master_); // the terminal must go away when the test closes its side
            setsid();
            int fd = open(slave.c_str(), O_RDWR | (controlling ? 0 : O_NOCTTY));
            if (fd < 0 || chdir(dir_.c_str()) != 0) _exit(126);
            for (int target = 0; target <= 2; ++target)
                dup2(fd, target);
            const char* environment[] = {"LANG=C.UTF-8", "TERM=xterm", readerSanitizerOptions,
                                         nullptr};
            execle(readerBinary.c_str(), readerBinary.c_str(), static_cast<char*>(nullptr),
                   environment);
            _exit(127);
        }
        fcntl(master_, F_SETFL, O_NONBLOCK);
        return pid_ > 0;
    }

    // Reads what the reader sends until it holds `text`.
    bool shows(const std::string& text) {
        return pollUntil([&] {
            char buffer[4096];
            ssize_t got;
            while ((got = read(master_, buffer, sizeof buffer)) > 0)
                output_.append(buffer, static_cast<std::size_t>(got));
            return output_.find(text) != std::string::npos;
        });
    }

    // The terminal stops taking output, as flow control or a line that does not drain does.
    bool stopOutput() {
        int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return false;
        bool stopped = tcflow(slave, TCOOFF) == 0;
        close(slave);
        return stopped;
    }

    // The terminal's modes, read from the test's side.
    std::string modes() const {
        termios now{};
        if (tcgetattr(master_, &now) != 0) return "";
        return std::to_string(now.c_iflag) + " " + std::to_string(now.c_oflag) + " " +
               std::to_string(now.c_lflag) + " " + std::to_string(now.c_cflag);
    }

    // The modes of the new terminal, before the reader set its own.
    const std::string& foundModes() const { return foundModes_; }

    // The reader sits in a write that does not return.
    bool blockedInWrite() const {
        return pollUntil([&] {
            std::ifstream call("/proc/" + std::to_string(pid_) + "/syscall");
            long number = -1;
            return call >> number && number == SYS_write;
        });
    }

    pid_t pid() const { return pid_; }

    // The terminal goes away, as when its window is closed or the line drops.
    void hangUp() {
        close(master_);
        master_ = -1;
    }

    std::optional<int> exitStatus() {
        pollUntil([&] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        });
        return exitStatus_;
    }

  private:
    fs::path dir_;
    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    std::string foundModes_;
    std::optional<int> exitStatus_;
};

// A terminal that goes away must end the program, not leave it spinning on reads that return
// nothing; the controlling process hears of it as SIGHUP, a program that only has the terminal
// open from its input closing.
TEST(TerminalEndToEnd, ClosedInputEndsTheProgram) {
    for (bool controlling : {true, false}) {
        SCOPED_TRACE(controlling ? "controlling terminal" : "terminal merely open");
        OwnTerminal terminal;
        ASSERT_TRUE(terminal.start(controlling));
        ASSERT_TRUE(terminal.shows("Offline Message Reader"));
        terminal.hangUp();
        EXPECT_EQ(terminal.exitStatus(), 129);
    }
}

// A terminal that takes no output holds every write; a signal must end the program all the
// same, with the terminal's modes given back.
TEST(TerminalEndToEnd, ASignalEndsTheProgramWhileTheTerminalTakesNoOutput) {
    OwnTerminal terminal;
    ASSERT_TRUE(terminal.start(true));
    ASSERT_TRUE(terminal.shows("Offline Message Reader"));
    ASSERT_TRUE(terminal.stopOutput());
    // The clock's next second is a write that cannot go through.
    ASSERT_TRUE(terminal.blockedInWrite());
    kill(terminal.pid(), SIGTERM);
    EXPECT_EQ(terminal.exitStatus(), 143);
    EXPECT_EQ(terminal.modes(), terminal.foundModes());
}

TEST(TerminalEndToEnd, CtrlZSuspendsAndTheScreenComesBackOnResume) {
    TmuxSession session;
    ASSERT_TRUE(session.start("env LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"));
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("$"); }));
    session.sendKeys(shellQuote(shellQuote(readerBinary)) + " Enter");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    std::vector<std::string> before = session.screen();

    session.sendKeys("C-z");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("Stopped"); }));
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag}"), "0 1");

    session.sendKeys("fg Enter");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    // Everything but the clock's row is as it was before the suspend.
    for (int row = 1; row <= 24; ++row)
        EXPECT_EQ(session.row(row), before.at(row - 1)) << row;
    EXPECT_TRUE(std::regex_search(session.row(25), std::regex("\\d\\d:\\d\\d:\\d\\d$")));

    // The stop is the program's own again after a resume: a second Ctrl-Z gives the terminal
    // back as the first did.
    session.sendKeys("C-z");
    EXPECT_TRUE(pollUntil([&] { return session.format("#{alternate_on}") == "0"; }));
    session.sendKeys("fg Enter");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));

    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains(closingText); }));
    session.sendKeys("'echo status=$?' Enter");
    EXPECT_TRUE(pollUntil([&] { return session.screenContains("status=0"); }));
}

// A $SHELL without job control shares the reader's process group, so Ctrl-Z stops it; the reader
// must not wait on a stopped shell for ever. It stops with it, as one job, and fg brings both
// back.
TEST(TerminalEndToEnd, AShellStoppedWithCtrlZStopsTheReaderWithItAndFgBringsBothBack) {
    TmuxSession session;
    fs::path lineShell = session.dir() / "line-shell";
    std::ofstream(lineShell) << "#!/bin/sh\necho line-shell ready\n"
                                "while read line; do echo \"got $line\"; done\n";
    fs::permissions(lineShell, fs::perms::owner_all);
    ASSERT_TRUE(session.start("env LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"));
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("$"); }));
    session.sendKeys(
        shellQuote("SHELL=" + shellQuote(lineShell.string()) + " " + shellQuote(readerBinary)) +
        " Enter");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("M-d");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("line-shell ready"); }));

    session.sendKeys("C-z");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("Stopped"); }))
        << session.tmux("capture-pane -p -t veyomr");
    session.sendKeys("fg Enter");
    session.sendKeys("hello Enter");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("got hello"); }))
        << session.tmux("capture-pane -p -t veyomr");

    session.sendKeys("C-d");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains(closingText); }));
    session.sendKeys("'echo status=$?' Enter");
    EXPECT_TRUE(pollUntil([&] { return session.screenContains("status=0"); }));
}

// A job killed while it is stopped must end then, not stay stopped until it is brought back:
// the terminal was given back at the suspend, so ending touches it no more.
TEST(TerminalEndToEnd, AReaderKilledWhileSuspendedEndsAtOnce) {
    TmuxSession session;
    ASSERT_TRUE(session.start("env LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"));
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("$"); }));
    std::string modesBefore = runCommand("stty -g -F " + session.format("#{pane_tty}")).output;
    session.sendKeys(shellQuote(shellQuote(readerBinary)) + " Enter");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("C-z");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("Stopped"); }));

    session.sendKeys("'kill %1' Enter");
    // The shell's own word on the job, once it has had time to see the reader end.
    const fs::path listed = session.dir() / "jobs-listed";
    bool ended = pollUntil([&] {
        fs::remove(session.dir() / "jobs-now");
        fs::remove(listed);
        session.sendKeys("'jobs > jobs-now; touch jobs-listed' Enter");
        if (!pollUntil([&] { return fs::exists(listed); })) return false;
        std::ifstream jobs(session.dir() / "jobs-now");
        std::string listing((std::istreambuf_iterator<char>(jobs)),
                            std::istreambuf_iterator<char>());
        return listing.find("Stopped") == std::string::npos;
    });
    EXPECT_TRUE(ended) << "the reader is still stopped";
    EXPECT_EQ(runCommand("stty -g -F " + session.format("#{pane_tty}")).output, modesBefore);
}

TEST(TerminalEndToEnd, ShellEscapeRunsTheShellBelowTheHintAndComesBack) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader("SHELL=/bin/sh PS1='shell> '"));
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));

    session.sendKeys("M-d");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(2, "shell>"); })) << session.row(1);
    EXPECT_EQ(session.row(1), "Type EXIT to return to VeyOfflineMessageReader");
    EXPECT_EQ(session.format("#{alternate_on}"), "0");
    session.sendKeys("'echo from-the-shell' Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(3, "from-the-shell"); }));

    session.sendKeys("exit Enter");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    EXPECT_FALSE(session.screenContains("from-the-shell"));
    EXPECT_FALSE(session.screenContains("Type EXIT"));
    EXPECT_EQ(session.row(1), "");
    EXPECT_FALSE(session.readerExitStatus().has_value());

    // The clock runs again after the shell.
    std::string before = clockText(session);
    EXPECT_TRUE(pollUntil([&] { return clockText(session) != before; }));
}

TEST(TerminalEndToEnd, AShellThatCannotStartIsReportedAndTheProgramGoesOn) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader("SHELL=/nonexistent/shell"));
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("M-d");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("No such file or directory"); }));
    EXPECT_FALSE(session.readerExitStatus().has_value());
}

// The command line is answered before the terminal is touched, and in a directory without any
// configuration nothing is created.
TEST(TerminalEndToEnd, VersionAndBadArgumentsAnswerWithoutTheTerminal) {
    fs::path dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    std::string inDir = "cd " + shellQuote(dir.string()) + " && " + shellQuote(readerBinary);
    CommandResult version = runCommand(inDir + " --version </dev/null 2>&1");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("veyomr ", 0), 0u) << version.output;
    CommandResult bad = runCommand(inDir + " --bogus </dev/null 2>&1");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("VEYOMR.CFG"), std::string::npos) << bad.output;
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

// A configuration that cannot be used ends the program before it takes over the terminal: one
// line on standard error naming the file and the reason, exit status 1, nothing else written.
TEST(TerminalEndToEnd, AnUnusableConfigurationEndsWithOneLine) {
    struct Case {
        const char* name;
        const char* contents; // nullptr: no VEYOMR.CFG at all
        const char* line;
    } cases[] = {
        {"missing", nullptr, "veyomr: VEYOMR.CFG: No such file or directory\n"},
        {"three lines", "a\r\nb\r\nc\r\n", "veyomr: VEYOMR.CFG: fewer than four lines\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        if (c.contents) std::ofstream(dir / "VEYOMR.CFG", std::ios::binary) << c.contents;
        CommandResult run = runCommand("cd " + shellQuote(dir.string()) + " && " +
                                       shellQuote(readerBinary) + " </dev/null 2>&1");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.line);
        fs::remove_all(dir);
    }
}

} // namespace
