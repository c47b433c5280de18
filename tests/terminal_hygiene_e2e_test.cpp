// What reaches a real terminal under tmux: escape sequences stored in a message base show as
// glyphs and change nothing of the terminal, every way out leaves the terminal as it was found,
// and a board file that fails in the reader or changes under it ends or goes on as it should.
#include <sys/stat.h>

#include "console/cp437.h"
#include "tmux_session.h"
#include "tools/base_builder.h"

namespace {

using namespace e2e;

const std::string escGlyph = "\u2190";  // code 27
const std::string bellGlyph = "\u2022"; // code 7

// The shell around the reader notes the terminal's modes before and after it, then shows a
// marker on the line the reader left the cursor on, and keeps the pane open without writing.
std::string wrapped(const std::string& afterwards = "", const std::string& sttyFirst = "") {
    std::string modes = sttyFirst.empty() ? "" : "stty " + sttyFirst + "; ";
    return "trap : INT QUIT; " + modes + "stty -g > stty-before; env LANG=C.UTF-8 " +
           shellQuote(readerBinary) + "; echo $? > exit-status; stty -g > stty-after; " +
           afterwards + "printf AFTER; exec cat";
}

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string pointerBytes(const fs::path& dir) {
    return fileText(dir / "USERS.SPM").substr(0, 4);
}

std::string longText(std::int32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

bool readerShows(const TmuxSession& session, const std::string& number) {
    return session.rowContains(1, "Area   :") && session.rowContains(6, "Number : " + number);
}

// Conference list Enter, message list Enter: the reader on the first message.
bool walkToReader(TmuxSession& session, const std::string& number) {
    if (!pollUntil([&] { return showsStartScreen(session); })) return false;
    session.sendKeys("Enter");
    if (!pollUntil([&] { return session.rowContains(5, " Number "); })) return false;
    session.sendKeys("Enter");
    return pollUntil([&] { return readerShows(session, number); });
}

void writeTwoMessageBase(const fs::path& dir) {
    ConferenceSpec conference{"Test"};
    conference.messages = {MessageSpec{101, "Ann", "Bob", "First", "", 0, 0, "one\r"},
                           MessageSpec{102, "Bob", "Ann", "Second", "", 0, 0, "two\r"}};
    BaseSpec base;
    base.conferences.push_back(conference);
    base.configLines = {"", "", "", "Y"};
    writeBase(base, dir);
}

// The pane's modes a program can leave changed: the screen, the cursor, the keypad, insert,
// auto-wrap and origin modes, the scrolling region and mouse reporting.
std::string paneModes(const TmuxSession& session) {
    return session.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} "
                          "#{insert_flag} #{wrap_flag} #{origin_flag} #{scroll_region_upper} "
                          "#{scroll_region_lower} #{mouse_any_flag}");
}

// As a new pane has them, which is how the reader found them: the scrolling region the whole
// pane, however tall it is now.
std::string freshPaneModes(const TmuxSession& session) {
    int lastRow = std::stoi(session.format("#{pane_height}")) - 1;
    return "0 1 0 0 0 1 0 0 " + std::to_string(lastRow) + " 0";
}

// The marker the shell prints after the reader carries no colour or attribute left over by it.
bool markerDrawnPlain(const TmuxSession& session) {
    std::string coloured = session.tmux("capture-pane -p -e -t veyomr");
    std::size_t marker = coloured.find("AFTER");
    if (marker == std::string::npos) return false;
    std::size_t lineStart = coloured.rfind('\n', marker);
    std::string before =
        coloured.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                        marker - (lineStart == std::string::npos ? 0 : lineStart + 1));
    // Whatever tmux writes before the marker on its line must end in the default attributes.
    std::size_t lastSgr = before.rfind("\x1b[");
    return lastSgr == std::string::npos || before.substr(lastSgr) == "\x1b[0m" ||
           before.substr(lastSgr) == "\x1b[39m" || before.substr(lastSgr) == "\x1b[49m";
}

} // namespace

TEST(TerminalHygiene, EscapeSequencesInTheBaseShowAsGlyphsAndChangeNothingOfTheTerminal) {
    TmuxSession session;
    ConferenceSpec conference{"\x1b]2;CONF\x07"};
    MessageSpec message{101, "\x1b]0;HACKED\x07", "\x1b[2J\x1b[H\x1b[?1049h",
                        "\x1b]52;c;SGFja2Vk\x07"};
    message.text = "\x1bP+q544e\x1b\\\r"         // DCS: a terminfo query
                   "\x1b[5;5Hmoved\x1b[31mred\r" // cursor move, colour
                   "\x1b]2;TITLE2\x1b\\\r"       // window title ended by ST
                   "\x9b"
                   "2J\x9d"
                   "0;c1\x07\x0e\x0f\x7f\r" // C1 CSI and OSC, shift out and in, DEL
                   "\x1b)0\x1b(0lqk\x1b"
                   "c\r"; // line-drawing set, full reset
    conference.messages = {message};
    BaseSpec base;
    base.conferences.push_back(conference);
    base.configLines = {"", "", "", "N"};
    writeBase(base, session.dir());

    // The controls after the reader ends prove that tmux would have shown a title or a
    // clipboard write had the reader let one through.
    ASSERT_TRUE(session.start(wrapped("printf '\\033]2;control-title\\033\\\\'; "
                                      "printf '\\033]52;c;Y29udHJvbA==\\007'; ")));
    session.tmux("set -g set-clipboard on");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }))
        << session.tmux("capture-pane -p -t veyomr");
    session.tmux("select-pane -t veyomr -T before-title");
    EXPECT_TRUE(pollUntil([&] { return session.rowContains(6, escGlyph + "]2;CONF" + bellGlyph); }))
        << session.row(6);
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(5, " Number "); }));
    for (const std::string& field : {escGlyph + "]0;HACKED" + bellGlyph,
                                     escGlyph + "[2J" + escGlyph + "[H" + escGlyph + "[?1049h",
                                     escGlyph + "]52;c;SGFja2Vk" + bellGlyph})
        EXPECT_TRUE(session.rowContains(6, field)) << session.row(6);
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return readerShows(session, "101"); }));

    EXPECT_EQ(session.row(1).rfind("Area   : " + escGlyph + "]2;CONF" + bellGlyph, 0), 0u)
        << session.row(1);
    EXPECT_EQ(session.row(3).rfind("From   : " + escGlyph + "]0;HACKED" + bellGlyph, 0), 0u)
        << session.row(3);
    EXPECT_EQ(session.row(4).rfind(
                  "To     : " + escGlyph + "[2J" + escGlyph + "[H" + escGlyph + "[?1049h", 0),
              0u)
        << session.row(4);
    EXPECT_EQ(session.row(5).rfind("Subject: " + escGlyph + "]52;c;SGFja2Vk" + bellGlyph, 0), 0u)
        << session.row(5);
    const std::string textRows[] = {
        escGlyph + "P+q544e" + escGlyph + "\\",
        escGlyph + "[5;5Hmoved" + escGlyph + "[31mred",
        escGlyph + "]2;TITLE2" + escGlyph + "\\",
        "\u00a22J\u00a50;c1" + bellGlyph + "\u266b\u263c\u2302",
        escGlyph + ")0" + escGlyph + "(0lqk" + escGlyph + "c",
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(session.row(9 + i), textRows[i]) << 9 + i;
    // The frame, the status line and the rest of the screen stand where they were drawn.
    EXPECT_EQ(session.row(8), utf8Repeat("\u2500", 66) + "\u2534" + utf8Repeat("\u2500", 13));
    EXPECT_TRUE(session.rowContains(25, title));
    EXPECT_EQ(session.format("#{pane_title}"), "before-title");
    EXPECT_EQ(session.format("#{alternate_on}"), "1");
    EXPECT_EQ(session.tmux("list-buffers"), "");

    session.sendKeys("Escape Escape Escape");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("AFTER"); }));
    EXPECT_EQ(session.readerExitStatus(), 0);
    EXPECT_TRUE(pollUntil([&] { return session.format("#{pane_title}") == "control-title"; }));
    EXPECT_TRUE(pollUntil(
        [&] { return session.tmux("list-buffers").find("control") != std::string::npos; }));
}

TEST(TerminalHygiene, EveryWayOutLeavesTheTerminalAsItWasFound) {
    struct WayOut {
        const char* name;
        const char* keys; // typed on the terminal, or
        int signalNumber; // sent to the reader, or neither: the header file becomes a directory
        int exitStatus;
        const char* opened = nullptr; // keys that open an overlay first, and its text
        const char* openedText = nullptr;
        bool tooSmall = false;           // the terminal shrunk below 80 x 25 first
        const char* thenKeys = nullptr;  // typed after the signal
        const char* sttyFirst = "";      // modes the terminal is given before the start
        const char* closeWith = nullptr; // keys that close the overlay again before the way out
    } waysOut[] = {
        {"Esc from the reader through both lists", "Escape Escape Escape", 0, 0},
        {"a header file that becomes a directory", nullptr, 0, 1},
        {"SIGTERM", nullptr, SIGTERM, 143},
        {"SIGHUP", nullptr, SIGHUP, 129},
        {"Ctrl-C", "C-c", 0, 130},
        {"Ctrl-backslash", "'C-\\'", 0, 131},
        {"SIGTERM in the number prompt, the cursor shown", nullptr, SIGTERM, 143, "M-g",
         "Message Number:"},
        {"Ctrl-C in the file-name box", "C-c", 0, 130, "M-s", "Filename:"},
        {"SIGHUP in the help window", nullptr, SIGHUP, 129, "F1", "Press any key"},
        {"SIGTERM while the terminal is too small", nullptr, SIGTERM, 143, nullptr, nullptr, true},
        // Every other signal whose default would end the program ends it the same way.
        {"SIGUSR1", nullptr, SIGUSR1, 128 + SIGUSR1},
        {"SIGUSR2", nullptr, SIGUSR2, 128 + SIGUSR2},
        {"SIGALRM", nullptr, SIGALRM, 128 + SIGALRM},
        {"SIGVTALRM", nullptr, SIGVTALRM, 128 + SIGVTALRM},
        {"SIGPROF", nullptr, SIGPROF, 128 + SIGPROF},
        {"SIGXCPU", nullptr, SIGXCPU, 128 + SIGXCPU},
        {"SIGIO", nullptr, SIGIO, 128 + SIGIO},
        {"SIGPWR", nullptr, SIGPWR, 128 + SIGPWR},
        {"a real-time signal", nullptr, SIGRTMIN + 2, 128 + SIGRTMIN + 2},
        {"SIGUSR1 in the help window", nullptr, SIGUSR1, 128 + SIGUSR1, "F1", "Press any key"},
        // The shell has the terminal: the signal reaches it as a hang-up, and the program ends
        // once it has gone.
        {"SIGTERM while the shell runs", nullptr, SIGTERM, 143, "M-d", "Type EXIT"},
        {"SIGHUP while the shell runs", nullptr, SIGHUP, 129, "M-d", "Type EXIT"},
        {"SIGUSR1 while the shell runs", nullptr, SIGUSR1, 128 + SIGUSR1, "M-d", "Type EXIT"},
        // Ctrl-C and Ctrl-\ are the shell's while it runs, and the program's again after.
        {.name = "Ctrl-C after the shell was left",
         .keys = "C-c",
         .signalNumber = 0,
         .exitStatus = 130,
         .opened = "M-d",
         .openedText = "Type EXIT",
         .closeWith = "exit Enter"},
        {.name = "Ctrl-backslash after the shell was left",
         .keys = "'C-\\'",
         .signalNumber = 0,
         .exitStatus = 131,
         .opened = "M-d",
         .openedText = "Type EXIT",
         .closeWith = "exit Enter"},
        // Modes the user had set are the ones to give back, not some sane default.
        {.name = "Esc from a terminal without echo, canonical input or flow control",
         .keys = "Escape Escape Escape",
         .signalNumber = 0,
         .exitStatus = 0,
         .sttyFirst = "-echo -icanon -ixon min 1 time 0"},
        {.name = "SIGTERM in a terminal without echo, canonical input or flow control",
         .keys = nullptr,
         .signalNumber = SIGTERM,
         .exitStatus = 143,
         .sttyFirst = "-echo -icanon -ixon min 1 time 0"},
    };
    for (const WayOut& way : waysOut) {
        SCOPED_TRACE(way.name);
        TmuxSession session;
        writeTwoMessageBase(session.dir());
        ASSERT_TRUE(session.start(wrapped("", way.sttyFirst)));
        ASSERT_TRUE(walkToReader(session, "101"));
        if (way.opened != nullptr) {
            session.sendKeys(way.opened);
            ASSERT_TRUE(pollUntil([&] { return session.screenContains(way.openedText); }));
        }
        if (way.closeWith != nullptr) {
            session.sendKeys(way.closeWith);
            ASSERT_TRUE(pollUntil([&] { return readerShows(session, "101"); }));
        }
        if (way.tooSmall) {
            session.tmux("resize-window -t veyomr -x 60 -y 20");
            ASSERT_TRUE(pollUntil([&] { return session.rowContains(1, "Terminal too small"); }));
        }
        if (way.keys != nullptr) {
            session.sendKeys(way.keys);
        } else if (way.signalNumber != 0) {
            pid_t reader = session.readerPid();
            ASSERT_GT(reader, 0);
            kill(reader, way.signalNumber);
            if (way.thenKeys != nullptr) session.sendKeys(way.thenKeys);
        } else {
            fs::remove(session.dir() / "M0001.HDR");
            fs::create_directory(session.dir() / "M0001.HDR");
            session.sendKeys("Right");
        }
        ASSERT_TRUE(pollUntil([&] { return session.screenContains("AFTER"); }));
        EXPECT_EQ(session.readerExitStatus(), way.exitStatus);
        EXPECT_EQ(fileText(session.dir() / "stty-after"), fileText(session.dir() / "stty-before"));
        EXPECT_FALSE(fileText(session.dir() / "stty-before").empty());
        EXPECT_EQ(paneModes(session), freshPaneModes(session));
        EXPECT_TRUE(markerDrawnPlain(session)) << session.tmux("capture-pane -p -e -t veyomr");
        // Whatever ended it, the message on screen counts as read.
        EXPECT_EQ(pointerBytes(session.dir()), longText(101));
    }
}

namespace {

// A signal the sanitizer runtime has taken in this process, to report the fault itself, it has
// taken in the reader of this tree too; the terminal is then the sanitizer's to leave as it is.
bool takenBySanitizer(int signalNumber) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL;
}

// The one child of a process, or 0.
pid_t childOf(pid_t parent) {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        std::string state, parentField;
        if (fields >> state >> parentField && parentField == std::to_string(parent))
            return static_cast<pid_t>(std::stol(entry.path().filename().string()));
    }
    return 0;
}

} // namespace

// A crash leaves nothing in the program to trust, but the terminal must not stay raw on the
// alternate screen: its modes and screen are given back from what was set aside, and the signal
// then ends the program itself, so the shell sees a crash and not an exit status.
TEST(TerminalHygiene, ACrashSignalGivesTheTerminalBackAndEndsTheProgramByTheSignal) {
    for (int signalNumber : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        SCOPED_TRACE(strsignal(signalNumber));
        if (takenBySanitizer(signalNumber)) continue;
        TmuxSession session;
        writeTwoMessageBase(session.dir());
        std::string pointerBefore = pointerBytes(session.dir());
        // perl reports how the reader ended: a shell's $? is 128 + N for an exit status too.
        ASSERT_TRUE(session.start("trap : INT QUIT; ulimit -c 0; stty -g > stty-before; "
                                  "perl -e 'system @ARGV; open my $f, \">\", \"exit-signal\"; "
                                  "print $f ($? & 127)' env LANG=C.UTF-8 " +
                                  shellQuote(readerBinary) +
                                  "; stty -g > stty-after; printf AFTER; exec cat"));
        ASSERT_TRUE(walkToReader(session, "101"));
        ASSERT_EQ(session.format("#{alternate_on}"), "1");
        pid_t reader = childOf(session.readerPid()); // perl's child
        ASSERT_GT(reader, 0);
        kill(reader, signalNumber);
        ASSERT_TRUE(pollUntil([&] { return session.screenContains("AFTER"); }));
        EXPECT_EQ(fileText(session.dir() / "exit-signal"), std::to_string(signalNumber));
        EXPECT_EQ(fileText(session.dir() / "stty-after"), fileText(session.dir() / "stty-before"));
        EXPECT_EQ(paneModes(session), freshPaneModes(session));
        EXPECT_EQ(pointerBytes(session.dir()), pointerBefore) << "nothing is written on a crash";
    }
}

// The foreground process group of a process's terminal, from its stat line; 0 when unknown.
pid_t terminalForegroundOf(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string state, parent, group, session, terminal, foreground;
    fields >> state >> parent >> group >> session >> terminal >> foreground;
    return foreground.empty() ? 0 : static_cast<pid_t>(std::stol(foreground));
}

// A shell with job control moves the terminal to a process group of its own, and one killed
// (kill -9, a crash) never moves it back: the reader must take it back itself, or it stays in
// the background, where its first look at the terminal stops it and no key reaches it again.
TEST(TerminalHygiene, AJobControlShellKilledBeforeHandingTheTerminalBackLeavesTheReaderInCharge) {
    TmuxSession session;
    writeTwoMessageBase(session.dir());
    fs::path shell = session.dir() / "job-shell";
    std::ofstream(shell) << "#!/bin/sh\nexec bash --norc --noprofile -i\n";
    fs::permissions(shell, fs::perms::owner_all);
    ASSERT_TRUE(
        session.start("export SHELL=" + shellQuote(shell.string()) + " PS1='job> '; " + wrapped()));
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    pid_t reader = session.readerPid();
    ASSERT_GT(reader, 0);

    session.sendKeys("M-d");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(2, "job>"); })) << session.row(2);
    pid_t jobShell = childOf(reader);
    ASSERT_GT(jobShell, 0);
    ASSERT_TRUE(pollUntil([&] { return terminalForegroundOf(reader) == jobShell; }))
        << "the shell did not take the terminal for a group of its own";
    kill(jobShell, SIGKILL);

    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << session.row(1);
    EXPECT_EQ(terminalForegroundOf(reader), getpgid(reader));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(13, closingText); })) << session.row(13);
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("AFTER"); }));
    EXPECT_EQ(session.readerExitStatus(), 0);
    EXPECT_EQ(fileText(session.dir() / "stty-after"), fileText(session.dir() / "stty-before"));
}

// The fatal error's one line stays on the terminal for the user, below nothing of the reader.
TEST(TerminalHygiene, AFileErrorInTheReaderEndsWithOneLineAfterWritingThePointer) {
    TmuxSession session;
    writeTwoMessageBase(session.dir());
    ASSERT_TRUE(session.start(wrapped()));
    ASSERT_TRUE(walkToReader(session, "101"));
    fs::remove(session.dir() / "M0001.HDR");
    ASSERT_EQ(mkfifo((session.dir() / "M0001.HDR").c_str(), 0644), 0);
    session.sendKeys("Right");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("AFTER"); }));

    EXPECT_EQ(session.readerExitStatus(), 1);
    // The normal screen was blank before the start: the line and the shell's marker are all.
    std::vector<std::string> rows = session.screen();
    rows.resize(2);
    EXPECT_EQ(rows, (std::vector<std::string>{"veyomr: M0001.HDR: not a regular file", "AFTER"}));
    for (int row = 3; row <= 25; ++row)
        EXPECT_EQ(session.row(row), "") << row;
    EXPECT_FALSE(session.screenContains(title));
    EXPECT_EQ(pointerBytes(session.dir()), longText(101));
}

// The board purges the conference while a message is open: the reader goes on with the new
// file, a record no longer there reads as empty, and the pointer follows what was shown.
TEST(TerminalHygiene, APurgeRenamedOverTheHeaderFileWhileReading) {
    TmuxSession session;
    writeTwoMessageBase(session.dir());
    ASSERT_TRUE(session.start(wrapped()));
    ASSERT_TRUE(walkToReader(session, "101"));

    std::string text = "kept\r";
    {
        std::ofstream(session.dir() / "M0001.TXT.new", std::ios::binary) << text;
        std::ofstream(session.dir() / "M0001.HDR.new", std::ios::binary) << encodeHeaderRecord(
            MessageSpec{201, "Cy", "All", "After the purge"}, 0, static_cast<int>(text.size()));
    }
    fs::rename(session.dir() / "M0001.TXT.new", session.dir() / "M0001.TXT");
    fs::rename(session.dir() / "M0001.HDR.new", session.dir() / "M0001.HDR");

    session.sendKeys("Right");
    ASSERT_TRUE(pollUntil([&] { return readerShows(session, "0 (2 of 2)"); })) << session.row(6);
    EXPECT_EQ(session.row(3).rfind("From   :" + std::string(58, ' ') + "\u2502", 0), 0u)
        << session.row(3);
    EXPECT_EQ(session.row(9), "");
    session.sendKeys("Home");
    ASSERT_TRUE(pollUntil([&] { return readerShows(session, "201 (1 of 2)"); })) << session.row(6);
    EXPECT_EQ(session.row(9), "kept");
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return pointerBytes(session.dir()) == longText(201); }));
    EXPECT_TRUE(pollUntil([&] { return session.rowContains(6, "201"); })) << session.row(6);
    EXPECT_FALSE(session.readerExitStatus().has_value());
}

namespace {

std::string utf8(char32_t codePoint) {
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xc0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3f));
    } else {
        bytes += static_cast<char>(0xe0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3f));
    }
    return bytes;
}

} // namespace

// Each code takes exactly one cell in the terminal: a glyph the terminal drew two cells wide
// would push the rest of its row out of place, and ncurses, which placed it as one, would then
// write over its second half.
TEST(TerminalHygiene, EveryCodeShowsAsItsGlyphInOneCell) {
    TmuxSession session;
    ConferenceSpec conference{"Codes"};
    MessageSpec message{101, "Ann", "Bob", "All codes"};
    for (int code = 0; code < 256; ++code) {
        message.text += static_cast<char>(code == '\r' ? '.' : code);
        if (code % 64 == 63) message.text += "|\r";
    }
    conference.messages = {message};
    BaseSpec base;
    base.conferences.push_back(conference);
    base.configLines = {"", "", "", "N"};
    writeBase(base, session.dir());
    ASSERT_TRUE(session.start(wrapped()));
    ASSERT_TRUE(walkToReader(session, "101"));

    for (int line = 0; line < 4; ++line) {
        std::string expected;
        for (int code = line * 64; code < line * 64 + 64; ++code)
            expected += utf8(cp437ToUnicode(static_cast<std::uint8_t>(code == '\r' ? '.' : code)));
        EXPECT_EQ(session.row(9 + line), expected + "|") << "codes from " << line * 64;
    }
    EXPECT_TRUE(session.rowContains(25, title));
}

// The terminal closing under the reader (its window shut, the line dropped) ends the program as
// a hang-up does, with the pointer of what was on screen written, also while the shell has the
// terminal.
TEST(TerminalHygiene, TheTerminalClosingInTheReaderEndsItWithThePointerWritten) {
    for (const char* opened : {"", "M-d"}) {
        SCOPED_TRACE(*opened ? "in the shell" : "in the reader");
        TmuxSession session;
        writeTwoMessageBase(session.dir());
        // The wrapper outlives the hang-up to note the reader's status.
        ASSERT_TRUE(session.start("trap : HUP; " + wrapped()));
        ASSERT_TRUE(walkToReader(session, "101"));
        session.sendKeys("Right");
        ASSERT_TRUE(pollUntil([&] { return readerShows(session, "102"); }));
        if (*opened) {
            session.sendKeys(opened);
            ASSERT_TRUE(pollUntil([&] { return session.screenContains("Type EXIT"); }));
        }

        // Killing the server closes the pane's terminal; its socket file it leaves behind.
        std::string socketPath = session.format("#{socket_path}");
        session.tmux("kill-server");
        std::error_code ignored;
        fs::remove(socketPath, ignored);
        ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
        EXPECT_EQ(session.readerExitStatus(), 129);
        EXPECT_EQ(pointerBytes(session.dir()), longText(102));
    }
}

// Ctrl-S would stop all output while the reader runs, with no sign on the screen of why; a
// signal would then wait for Ctrl-Q too. Flow control is off while the reader has the terminal
// and back as found once it is gone.
TEST(TerminalHygiene, CtrlSStopsNothingAndASignalStillEndsTheReader) {
    TmuxSession session;
    writeTwoMessageBase(session.dir());
    ASSERT_TRUE(session.start(wrapped()));
    ASSERT_TRUE(walkToReader(session, "101"));
    std::string modes = runCommand("stty -a -F " + session.format("#{pane_tty}")).output;
    EXPECT_NE(modes.find(" -ixon"), std::string::npos) << modes;

    session.sendKeys("C-s");
    session.sendKeys("Right");
    ASSERT_TRUE(pollUntil([&] { return readerShows(session, "102"); }));
    session.sendKeys("C-s");
    pid_t reader = session.readerPid();
    ASSERT_GT(reader, 0);
    kill(reader, SIGTERM);
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("AFTER"); }));
    EXPECT_EQ(session.readerExitStatus(), 143);
    EXPECT_EQ(fileText(session.dir() / "stty-after"), fileText(session.dir() / "stty-before"));
    EXPECT_EQ(pointerBytes(session.dir()), longText(102));
}

// Whether the SigIgn line of a process's status, saved in `path`, has the signal ignored.
bool ignores(const fs::path& path, int signalNumber) {
    std::string line = fileText(path);
    std::size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << line;
    unsigned long long mask =
        tab == std::string::npos ? 0 : std::stoull(line.substr(tab), nullptr, 16);
    return (mask >> (signalNumber - 1)) & 1;
}

// The shell is the user's: it starts with the terminal's modes and the signal dispositions the
// reader itself was started with, not the reader's own.
TEST(TerminalHygiene, TheShellGetsTheModesAndSignalsTheUserHad) {
    TmuxSession session;
    writeTwoMessageBase(session.dir());
    ASSERT_TRUE(session.start(
        "grep SigIgn /proc/self/status > ignored-before; export SHELL=/bin/sh; " + wrapped()));
    ASSERT_TRUE(walkToReader(session, "101"));
    session.sendKeys("M-d");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("Type EXIT"); }));
    session.sendKeys(shellQuote("stty -g > stty-in-shell; grep SigIgn /proc/self/status > "
                                "ignored-in-shell; exit") +
                     " Enter");
    ASSERT_TRUE(pollUntil([&] { return readerShows(session, "101"); }));
    EXPECT_EQ(fileText(session.dir() / "stty-in-shell"), fileText(session.dir() / "stty-before"));
    // Job control shells set their own stop signals for what they run; the rest are the user's.
    for (int signalNumber : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTERM, SIGUSR1, SIGALRM})
        EXPECT_EQ(ignores(session.dir() / "ignored-in-shell", signalNumber),
                  ignores(session.dir() / "ignored-before", signalNumber))
            << signalNumber;
    session.sendKeys("Escape Escape Escape");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("AFTER"); }));
    EXPECT_EQ(fileText(session.dir() / "stty-after"), fileText(session.dir() / "stty-before"));
}

// A closed pipe or the file-size limit makes a write fail with its error, which the program
// reports and goes on; neither signal ends it.
TEST(TerminalHygiene, WritesPastTheFileSizeLimitFailWithAnErrorAndSigpipeIsIgnored) {
    TmuxSession session;
    writeTwoMessageBase(session.dir());
    ASSERT_TRUE(session.start("ulimit -f 0; " + wrapped()));
    ASSERT_TRUE(walkToReader(session, "101"));
    pid_t reader = session.readerPid();
    ASSERT_GT(reader, 0);
    for (int signalNumber : {SIGPIPE, SIGXFSZ})
        kill(reader, signalNumber);
    session.sendKeys("M-s");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("Filename:"); }));
    session.sendKeys("saved Enter");
    EXPECT_TRUE(pollUntil([&] { return session.screenContains("File too large"); }))
        << session.tmux("capture-pane -p -t veyomr");
    EXPECT_FALSE(session.readerExitStatus().has_value());
}
