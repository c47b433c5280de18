#include "console/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
// term.h names every terminfo capability as a macro; these two are ordinary names here.
#undef bell
#undef columns
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/cell_diff.h"
#include "console/cp437.h"
#include "console/key_assembly.h"
#include "console/key_decoder.h"
#include "console/terminal_colours.h"
#include "console/terminal_size.h"
#include "console/terminal_text.h"
#include "io/system_io.h"

static_assert(keypadCode::down == KEY_DOWN && keypadCode::up == KEY_UP);
static_assert(keypadCode::left == KEY_LEFT && keypadCode::right == KEY_RIGHT);
static_assert(keypadCode::home == KEY_HOME && keypadCode::end == KEY_END);
static_assert(keypadCode::backspace == KEY_BACKSPACE && keypadCode::f1 == KEY_F(1));
static_assert(keypadCode::f3 == KEY_F(3));
static_assert(keypadCode::del == KEY_DC && keypadCode::enter == KEY_ENTER);
static_assert(keypadCode::pageDown == KEY_NPAGE && keypadCode::pageUp == KEY_PPAGE);
static_assert(keypadCode::scrollForward == KEY_SF && keypadCode::scrollReverse == KEY_SR);
static_assert(keypadCode::keypadUpperLeft == KEY_A1 && keypadCode::keypadUpperRight == KEY_A3);
static_assert(keypadCode::keypadLowerLeft == KEY_C1 && keypadCode::keypadLowerRight == KEY_C3);
static_assert(keypadCode::find == KEY_FIND && keypadCode::select == KEY_SELECT);
static_assert(keypadCode::shiftedDel == KEY_SDC && keypadCode::shiftedEnd == KEY_SEND);
static_assert(keypadCode::shiftedHome == KEY_SHOME && keypadCode::shiftedLeft == KEY_SLEFT);
static_assert(keypadCode::shiftedPageDown == KEY_SNEXT);
static_assert(keypadCode::shiftedPageUp == KEY_SPREVIOUS);
static_assert(keypadCode::shiftedRight == KEY_SRIGHT);

namespace {

constexpr int defaultEscDelayMs = 25;

// Exit statuses follow the shell's 128 + signal convention; a terminal whose input closes
// without a hang-up signal is treated as hung up too.
constexpr int exitOnHangup = 128 + SIGHUP;

// Signals whose default action ends a process; each ends the program the ordinary way instead,
// with the terminal given back. The real-time signals, which also end a process by default, are
// taken as a range, since their numbers are known only at run time.
constexpr int endingSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM,
    SIGPROF, SIGVTALRM, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT,
};
// SIGCONT is caught for a stop the program did not ask for (kill -STOP, then fg or kill -CONT):
// whatever ran meanwhile may have changed the terminal's modes and drawn over the screen. SIGCHLD
// wakes the wait for the shell.
constexpr int otherCaughtSignals[] = {SIGTSTP, SIGWINCH, SIGCONT, SIGCHLD};
// A write to a closed pipe or past the file-size limit then fails with an error the program
// reports, instead of ending it with the terminal left as the program had set it.
constexpr int ignoredSignals[] = {SIGPIPE, SIGXFSZ};

bool endsProgram(int signalNumber) {
    for (int ending : endingSignals)
        if (ending == signalNumber) return true;
    return signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX;
}

// Once the program must end, a terminal that takes no output (stopped by flow control, a line
// that does not drain) must not hold it in a write for ever. Each second after the ending
// signal the handler looks: a write still under way that was under way a second before is left
// to go nowhere, and the program carries on to its end, giving the terminal its modes back.
constexpr unsigned endingCheckSeconds = 1;

// A signal handler cannot be handed any state, so what the handlers share with the program is
// here: the pipe each caught signal's number is written into, for the key wait to act on outside
// the handler, and what the check above needs.
struct SignalShared {
    int pipeWrite = -1;
    int nullOutput = -1;
    volatile sig_atomic_t writing = 0;           // the program is writing to the terminal
    volatile sig_atomic_t writeCount = 0;        // writes begun, to tell one long write from two
    volatile sig_atomic_t ending = 0;            // an ending signal has come
    volatile sig_atomic_t writeAtLastCheck = -1; // the write under way then, or -1
    volatile sig_atomic_t outputAbandoned = 0;
    // What a crash gives back, set aside before curses starts: the modes the terminal was found
    // in, and the bytes that take it out of the program's screen (attributes, insert mode,
    // keypad, cursor, alternate screen), made from terminfo while that could still be trusted.
    termios foundModes{};
    char leaveScreen[256] = {};
    std::size_t leaveScreenLength = 0;
    // The terminal is in the program's modes: not while the shell has it, nor once the program
    // has given it back.
    volatile sig_atomic_t programHasTerminal = 0;
};
SignalShared shared;

void checkStuckOutput() {
    if (shared.outputAbandoned) return;
    if (shared.writing && shared.writeAtLastCheck == shared.writeCount) {
        dup2(shared.nullOutput, STDOUT_FILENO);
        shared.outputAbandoned = 1;
        return;
    }
    shared.writeAtLastCheck = shared.writing ? shared.writeCount : -1;
    alarm(endingCheckSeconds);
}

// alarm() is the check's clock, so once the program is ending SIGALRM means "look again"; before
// that it is an ending signal like any other.
void noteSignal(int signalNumber) {
    int savedErrno = errno;
    if (signalNumber == SIGALRM && shared.ending) {
        checkStuckOutput();
    } else {
        unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] ssize_t written = write(shared.pipeWrite, &byte, 1);
        if (endsProgram(signalNumber) && !shared.ending) {
            shared.ending = 1;
            alarm(endingCheckSeconds);
        }
    }
    errno = savedErrno;
}

// Marks a stretch that writes to the terminal (curses refreshes, ending curses, text written
// outside it) for the check above.
class TerminalWrite {
  public:
    TerminalWrite() {
        shared.writeCount = shared.writeCount + 1;
        shared.writing = 1;
    }
    ~TerminalWrite() { shared.writing = 0; }
    TerminalWrite(const TerminalWrite&) = delete;
    TerminalWrite& operator=(const TerminalWrite&) = delete;
};

void catchSignal(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

void setSignalDisposition(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

template <typename Action> void forEachHandledSignal(Action action) {
    for (int signalNumber : endingSignals)
        action(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        action(signalNumber);
    for (int signalNumber : otherCaughtSignals)
        action(signalNumber);
    for (int signalNumber : ignoredSignals)
        action(signalNumber);
}

bool isIgnored(int signalNumber) {
    for (int ignored : ignoredSignals)
        if (ignored == signalNumber) return true;
    return false;
}

// Installed before curses starts, so ncurses sees handlers in place and installs none of its own.
void installSignalHandling() {
    forEachHandledSignal([](int signalNumber) {
        if (isIgnored(signalNumber))
            setSignalDisposition(signalNumber, SIG_IGN);
        else
            catchSignal(signalNumber);
    });
}

// Signals of a crash: a failed check, a bad memory access, an illegal instruction. Whatever state
// the program is in can no longer be trusted, so no last-read pointer is written and nothing of
// curses is touched; the terminal is given back from what was set aside for it, and the signal
// then ends the program as it would have, with its status and core dump.
constexpr int crashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void interruptWrite(int) {}

// A terminal that takes no output must not keep a crash from ending the program: an alarm breaks
// the write off.
void writeLeaveScreen() {
    struct sigaction interrupting {};
    interrupting.sa_handler = interruptWrite;
    sigemptyset(&interrupting.sa_mask);
    sigaction(SIGALRM, &interrupting, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    alarm(endingCheckSeconds);
    const char* rest = shared.leaveScreen;
    std::size_t left = shared.leaveScreenLength;
    while (left > 0) {
        ssize_t written = write(STDOUT_FILENO, rest, left);
        if (written <= 0) break;
        rest += written;
        left -= static_cast<std::size_t>(written);
    }
    alarm(0);
}

void restoreTerminalOnCrash(int signalNumber) {
    if (shared.programHasTerminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &shared.foundModes);
        writeLeaveScreen();
    }
    setSignalDisposition(signalNumber, SIG_DFL);
    // Blocked while its handler runs, the signal is delivered as the handler returns; a fault
    // would come again from the same instruction anyway.
    raise(signalNumber);
}

// Only where nothing else has taken a crash signal: the sanitizers install handlers of their own
// for some of them to report the fault, and a signal the user had ignored stays ignored.
void catchCrashSignals() {
    for (int signalNumber : crashSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = restoreTerminalOnCrash;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

// The shell must not run the program's crash handler between its fork and its exec.
void uncatchCrashSignals() {
    for (int signalNumber : crashSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 &&
            (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == restoreTerminalOnCrash)
            setSignalDisposition(signalNumber, SIG_DFL);
    }
}

// The exit status a noted signal ends the program with, or 0 for one that does not end it.
int endStatusOf(int signalNumber) {
    return endsProgram(signalNumber) ? 128 + signalNumber : 0;
}

// Moves the terminal's foreground to a process group. The program may be in the background when
// it does (its shell left the terminal to a group of its own), where the move would stop it.
void giveTerminalTo(pid_t group) {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(STDIN_FILENO, group);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

long long monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A terminal that has gone away takes nothing more; there is no one left to tell.
void writeAll(int fd, const std::string& text) {
    [[maybe_unused]] bool written = writeFully(fd, text);
}

// tigetstr answers (char*)-1 for a name that is no string capability.
bool isStringCapability(const char* value) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (!isStringCapability(value)) return "";
    return withoutPadding(value);
}

std::string withParameter(const char* name, int parameter) {
    const char* value = tigetstr(name);
    if (!isStringCapability(value)) return "";
    const char* filled = tiparm(value, parameter);
    return filled ? withoutPadding(filled) : "";
}

// This terminal's strings for what is written once curses has ended.
TerminalStrings terminalStrings(const TerminalColours& colours) {
    TerminalStrings strings;
    strings.clearScreen = capability("clear");
    strings.normal = capability("sgr0");
    strings.bold = capability("bold");
    strings.blink = capability("blink");
    strings.reverse = capability("rev");
    if (colours.colours) {
        for (int colour = 0; colour < (colours.bright ? 16 : 8); ++colour) {
            strings.foreground.push_back(withParameter("setaf", colour));
            strings.background.push_back(withParameter("setab", colour));
        }
    }
    std::string cursorAddress = capability("cup");
    strings.cursorTo = [cursorAddress](int row, int column) {
        const char* filled = tiparm(cursorAddress.c_str(), row - 1, column - 1);
        return filled ? std::string(filled) : std::string();
    };
    return strings;
}

// The bytes a crash writes to leave the program's screen, as endwin would send them.
void setAsideLeaveScreen() {
    std::string bytes = capability("sgr0") + capability("rmir") + capability("rmkx") +
                        capability("cnorm") + capability("rmcup");
    std::size_t length = std::min(bytes.size(), sizeof shared.leaveScreen);
    std::memcpy(shared.leaveScreen, bytes.data(), length);
    shared.leaveScreenLength = length;
}

// The size curses draws at, with what the terminal and the terminfo entry say.
TerminalSize currentSize() {
    TerminalSize size;
    size.rows = LINES;
    size.columns = COLS;
    winsize reported{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &reported) == 0) {
        size.reportedRows = reported.ws_row;
        size.reportedColumns = reported.ws_col;
    }
    size.terminfoRows = std::max(tigetnum("lines"), 0);
    size.terminfoColumns = std::max(tigetnum("cols"), 0);
    return size;
}

// Gives the terminal its user's modes and screen for now (the shell, a suspend, the end); the
// next refresh takes it back.
void endCurses() {
    TerminalWrite writing;
    endwin();
    shared.programHasTerminal = 0;
}

// Sends what changed; after endCurses this also sets the program's modes and screen again.
void refreshTerminal() {
    shared.programHasTerminal = 1;
    TerminalWrite writing;
    wrefresh(stdscr);
}

class TerminalBackend : public ConsoleBackend {
  public:
    TerminalBackend(int signalPipeRead, int escDelayMs, const termios& foundModes)
        : signalPipeRead_(signalPipeRead), foundModes_(foundModes),
          colours_(terminalColours(has_colors(), COLORS, COLOR_PAIRS)),
          strings_(terminalStrings(colours_)) {
        keys_.escDelayMs = escDelayMs;
        definePairs();
        size_ = currentSize();
        if (tooSmall(size_)) repaintAll();
    }
    ~TerminalBackend() override { restoreTerminal(); }

    void present(const Page& page, const CursorState& cursor) override;
    Input waitForInput(int timeoutMs) override;
    Input pollInput() override { return waitForInput(0); }
    void unreadKey(const Key& key) override { unread_.push_back(key); }
    std::int64_t steadyMilliseconds() override { return monotonicMs(); }
    LocalTime now() override;
    void bell() override {
        TerminalWrite writing;
        beep();
    }
    ShellResult runShell(const Page& page, const CursorState& cursor) override;
    void finish(const Page& page, const CursorState& cursor) override;
    void fail(const std::string& line) override;
    void abandon() override { restoreTerminal(); }

  private:
    void definePairs();
    void drawCell(int row, int column, const Cell& cell);
    void placeCursor(const CursorState& cursor);
    void repaintAll();
    void checkSize();
    void noteEnd(int status);
    void handleSignals();
    void suspend();
    void takeBackTerminal();
    void restoreTerminal();
    int readInput(int timeoutMs);
    void waitForTerminal(int timeoutMs);
    std::optional<Key> keyFromPending();
    ShellResult startShell();
    void waitForShell(pid_t shell);
    void stopWithShell(pid_t shell);

    int signalPipeRead_;
    termios foundModes_; // the terminal's modes when the program took it over
    TerminalColours colours_;
    TerminalStrings strings_;
    TerminalSize size_; // the size drawn at, and where it came from
    bool ended_ = false;
    // The page the program last presented, and what the terminal shows now; they differ while
    // the terminal is too small.
    Page last_;
    CursorState lastCursor_;
    bool havePage_ = false;
    std::optional<Page> drawn_; // nothing while the terminal's contents are not known
    KeyAssembly keys_;          // terminal input read but not yet made into keys
    std::vector<Key> unread_;   // keys given back, the next one last
    int emptyReadsAfterReady_ = 0;
    // Set once the program must end; every wait from then on answers with it.
    std::optional<int> endStatus_;
};

void TerminalBackend::definePairs() {
    for (const ColourPair& pair : colourPairs(colours_)) {
        if (pair.number == 0)
            assume_default_colors(pair.fg, pair.bg);
        else
            init_pair(pair.number, static_cast<short>(pair.fg), static_cast<short>(pair.bg));
    }
}

void TerminalBackend::drawCell(int row, int column, const Cell& cell) {
    CellLook look = cellLook(cell, colours_);
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.reverse) attributes |= A_REVERSE;
    if (look.blink) attributes |= A_BLINK;
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t character;
    setcchar(&character, glyph, attributes, look.pair, nullptr);
    // The bottom-right cell reports an error because the cursor cannot move past it; the cell
    // is drawn all the same.
    mvwadd_wch(stdscr, row - 1, column - 1, &character);
}

// A hidden cursor is left wherever drawing ended, which spares a cursor move after each update.
void TerminalBackend::placeCursor(const CursorState& cursor) {
    TerminalWrite writing;
    curs_set(cursor.visible ? 1 : 0);
    leaveok(stdscr, cursor.visible ? FALSE : TRUE);
    if (cursor.visible)
        wmove(stdscr, std::clamp(cursor.row, 1, screenRows) - 1,
              std::clamp(cursor.column, 1, screenColumns) - 1);
}

void TerminalBackend::present(const Page& page, const CursorState& cursor) {
    last_ = page;
    lastCursor_ = cursor;
    havePage_ = true;
    if (ended_ || tooSmall(size_)) return;
    for (const CellPosition& at : changedCells(page, drawn_))
        drawCell(at.row, at.column, page.at(at.row, at.column));
    drawn_ = page;
    placeCursor(cursor);
    refreshTerminal();
}

// Draws everything anew on a cleared terminal: after a resize, a suspend or the shell, when
// what the terminal shows is no longer known.
void TerminalBackend::repaintAll() {
    werase(stdscr);
    drawn_.reset();
    if (tooSmall(size_)) {
        std::vector<std::string> notice = tooSmallNotice(size_);
        for (int row = 0; row < std::min(LINES, static_cast<int>(notice.size())); ++row) {
            const std::string& text = notice[static_cast<std::size_t>(row)];
            mvwaddnstr(stdscr, row, 0, text.c_str(), std::min(COLS, static_cast<int>(text.size())));
        }
        placeCursor(CursorState{1, 1, false});
    } else if (havePage_) {
        for (int row = 1; row <= screenRows; ++row)
            for (int column = 1; column <= screenColumns; ++column)
                drawCell(row, column, last_.at(row, column));
        drawn_ = last_;
        placeCursor(lastCursor_);
    }
    clearok(stdscr, TRUE);
    refreshTerminal();
}

// A terminal that reports no size keeps the one read before: curses' own, from terminfo, at the
// start, or the last the terminal reported.
void TerminalBackend::checkSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        if (is_term_resized(size.ws_row, size.ws_col)) resizeterm(size.ws_row, size.ws_col);
        size_ = currentSize();
    }
    repaintAll();
}

// A program suspended with Ctrl-Z gave the terminal back already; ending it again from the
// background would write to the terminal and stop the program once more, so a job killed while
// stopped would hang until brought back.
void TerminalBackend::restoreTerminal() {
    if (ended_) return;
    ended_ = true;
    if (!isendwin()) endCurses();
    // A terminal that took no output had ncurses' own restore go nowhere; its modes at least
    // are given back through standard input, which is the same terminal.
    if (shared.outputAbandoned) tcsetattr(STDIN_FILENO, TCSANOW, &foundModes_);
}

// Stops until the shell resumes the program; the resume is then handled like any other.
void TerminalBackend::suspend() {
    endCurses();
    setSignalDisposition(SIGTSTP, SIG_DFL);
    raise(SIGTSTP); // the program stops here
    catchSignal(SIGTSTP);
}

// After a stop, the program's own or not: the terminal's modes are set again and the screen is
// drawn anew, since the terminal may have changed size meanwhile and whatever ran in between drew
// over it. Ending curses first makes the next refresh resume it in full (modes, keypad, cursor,
// alternate screen) rather than trust a terminal left in the shell's hands.
void TerminalBackend::takeBackTerminal() {
    if (!isendwin()) endCurses();
    checkSize();
}

// What the signal handler noted since the last look.
struct NotedSignals {
    bool any = false;
    bool resized = false;
    bool suspendRequested = false;
    bool continued = false;
    int endStatus = 0;
};

NotedSignals takeNotedSignals(int signalPipeRead) {
    NotedSignals noted;
    unsigned char numbers[32];
    ssize_t count;
    while ((count = read(signalPipeRead, numbers, sizeof numbers)) > 0) {
        noted.any = true;
        for (ssize_t i = 0; i < count; ++i) {
            int signalNumber = numbers[i];
            if (signalNumber == SIGWINCH) noted.resized = true;
            if (signalNumber == SIGTSTP) noted.suspendRequested = true;
            if (signalNumber == SIGCONT) noted.continued = true;
            // A hang-up outranks the rest: the terminal is gone, whatever else was asked.
            if (signalNumber == SIGHUP)
                noted.endStatus = exitOnHangup;
            else if (noted.endStatus == 0)
                noted.endStatus = endStatusOf(signalNumber);
        }
    }
    return noted;
}

void TerminalBackend::noteEnd(int status) {
    if (status != 0 && !endStatus_) endStatus_ = status;
}

void TerminalBackend::handleSignals() {
    bool resized = false;
    bool mustTakeBack = false;
    // The SIGCONT that ends the program's own suspend is noted before raise returns, so reading
    // again after a suspend folds it into that suspend: one repaint, as for any other resume.
    for (;;) {
        NotedSignals noted = takeNotedSignals(signalPipeRead_);
        if (!noted.any) break;
        noteEnd(noted.endStatus);
        if (endStatus_) return;
        resized = resized || noted.resized;
        mustTakeBack = mustTakeBack || noted.continued;
        if (noted.suspendRequested) {
            suspend();
            mustTakeBack = true; // also when the stop was refused (an orphaned process group)
        }
    }
    if (mustTakeBack)
        takeBackTerminal();
    else if (resized)
        checkSize();
}

// One input from ncurses, waiting at most timeoutMs. The resize marker ncurses queues after
// resizeterm carries nothing the signal did not already tell.
int TerminalBackend::readInput(int timeoutMs) {
    wtimeout(stdscr, timeoutMs);
    int input = wgetch(stdscr);
    while (input == KEY_RESIZE)
        input = wgetch(stdscr);
    return input;
}

// Sleeps until the terminal has input, a signal arrives or the time is up. Waiting in poll
// rather than in ncurses lets a signal wake the wait at once.
void TerminalBackend::waitForTerminal(int timeoutMs) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipeRead_, POLLIN, 0}};
    int ready = poll(watched, 2, timeoutMs);
    if (ready <= 0) return;
    if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) endStatus_ = exitOnHangup;
    if (watched[0].revents & POLLIN) {
        // Input that keeps being reported ready yet reads as nothing is end of file.
        if (++emptyReadsAfterReady_ > 2) endStatus_ = exitOnHangup;
    }
}

// Reads on until what is pending makes a key, or none of it is left.
std::optional<Key> TerminalBackend::keyFromPending() {
    for (;;) {
        if (std::optional<Key> key = takeKey(keys_)) return key;
        std::optional<int> waitMs = quietLimitMs(keys_);
        if (!waitMs) return std::nullopt;
        int input = readInput(*waitMs);
        if (input == ERR)
            feedQuiet(keys_, *waitMs);
        else
            feedInput(keys_, input);
    }
}

Input TerminalBackend::waitForInput(int timeoutMs) {
    long long deadline = monotonicMs() + std::max(timeoutMs, 0);
    for (;;) {
        handleSignals();
        if (endStatus_) return Input{InputKind::end, {}, *endStatus_};
        if (!unread_.empty()) {
            Input given{InputKind::key, unread_.back()};
            unread_.pop_back();
            return given;
        }
        if (keys_.pending.empty()) {
            int input = readInput(0);
            if (input == ERR) {
                long long remaining = deadline - monotonicMs();
                if (remaining <= 0) return Input{InputKind::timeout, {}};
                waitForTerminal(static_cast<int>(remaining));
                continue;
            }
            emptyReadsAfterReady_ = 0;
            feedInput(keys_, input);
        }
        std::optional<Key> key = keyFromPending();
        // Keys typed while the screen cannot be shown would act on a screen nobody sees. A size
        // the terminal does not report cannot be mended by resizing the window, so there Esc
        // leaves as it would from the conference list.
        if (key && tooSmall(size_) && *key == keyEsc && !reportedByTerminal(size_))
            endStatus_ = 0;
        else if (key && !tooSmall(size_))
            return Input{InputKind::key, *key};
    }
}

LocalTime TerminalBackend::now() {
    timespec realTime{};
    clock_gettime(CLOCK_REALTIME, &realTime);
    tm local{};
    localtime_r(&realTime.tv_sec, &local);
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(realTime.tv_nsec / 1000000)};
}

// A shell without job control (or any program as $SHELL) shares the program's process group, so
// Ctrl-Z stops it and the program with it; waiting on while it is stopped would wait for ever.
// The program stops too, as one job with it, and on resume hands the terminal back to whichever
// group had it and continues the shell. Where the stop is refused (an orphaned process group)
// the shell is continued at once.
void TerminalBackend::stopWithShell(pid_t shell) {
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    setSignalDisposition(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    catchSignal(SIGTSTP);
    if (foreground > 0) giveTerminalTo(foreground);
    kill(shell, SIGCONT);
}

// Waits for the shell to end, woken by the signals noted meanwhile. One that ends the program is
// passed on to the shell as a hang-up, as if its terminal had gone, and the program ends with
// that signal's status once the shell has; the rest (Ctrl-Z, resizes) were the shell's.
void TerminalBackend::waitForShell(pid_t shell) {
    bool hungUp = false;
    for (;;) {
        int status = 0;
        pid_t got = waitpid(shell, &status, WNOHANG | WUNTRACED);
        if (got == shell && WIFSTOPPED(status)) {
            stopWithShell(shell);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got != 0) return;
        pollfd watched{signalPipeRead_, POLLIN, 0};
        poll(&watched, 1, -1);
        noteEnd(takeNotedSignals(signalPipeRead_).endStatus);
        if (endStatus_ && !hungUp) {
            // As the terminal does when it hangs up: a stopped shell must run to hear it.
            kill(shell, SIGHUP);
            kill(shell, SIGCONT);
            hungUp = true;
        }
    }
}

// Runs the shell and reports whether it could be started; the terminal is the shell's
// meanwhile. A close-on-exec pipe tells a failed exec apart from a shell that ran.
ShellResult TerminalBackend::startShell() {
    const char* shellEnv = std::getenv("SHELL");
    std::string shell = shellEnv && *shellEnv ? shellEnv : "/bin/sh";
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) return {false, std::strerror(errno)};

    struct sigaction oldInterrupt {
    }, oldQuit{}, ignoreAction{};
    ignoreAction.sa_handler = SIG_IGN;
    sigemptyset(&ignoreAction.sa_mask);
    // Ctrl-C and Ctrl-\ in the shell are the shell's; they must not end the program waiting.
    sigaction(SIGINT, &ignoreAction, &oldInterrupt);
    sigaction(SIGQUIT, &ignoreAction, &oldQuit);
    // A shell with job control takes the terminal for a group of its own and may not give it
    // back (killed, say), so the program takes it back itself.
    bool inForeground = tcgetpgrp(STDIN_FILENO) == getpgrp();

    pid_t child = fork();
    if (child == 0) {
        // The shell gets the signals as the user had them, the ignored ones included.
        forEachHandledSignal([](int signalNumber) { setSignalDisposition(signalNumber, SIG_DFL); });
        uncatchCrashSignals();
        close(execPipe[0]);
        execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        int execErrno = errno;
        [[maybe_unused]] ssize_t written = write(execPipe[1], &execErrno, sizeof execErrno);
        _exit(127);
    }
    ShellResult result;
    close(execPipe[1]);
    if (child < 0) {
        result = {false, std::strerror(errno)};
    } else {
        int execErrno = 0;
        std::int64_t got =
            readFully(execPipe[0], reinterpret_cast<char*>(&execErrno), sizeof execErrno);
        if (got == static_cast<std::int64_t>(sizeof execErrno))
            result = {false, shell + ": " + std::strerror(execErrno)};
        waitForShell(child);
    }
    close(execPipe[0]);
    if (inForeground && tcgetpgrp(STDIN_FILENO) != getpgrp()) giveTerminalTo(getpgrp());
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

ShellResult TerminalBackend::runShell(const Page& page, const CursorState& cursor) {
    present(page, cursor);
    def_prog_mode();
    endCurses();
    {
        TerminalWrite writing;
        // The normal screen shows after endwin; the hint goes at its top so the prompt follows
        // it.
        writeAll(STDOUT_FILENO, firstRowAsTerminalText(page, COLS, colours_, strings_));
    }
    ShellResult result = startShell();
    {
        TerminalWrite writing;
        shared.programHasTerminal = 1;
        reset_prog_mode();
    }
    checkSize();
    return result;
}

void TerminalBackend::finish(const Page& page, const CursorState& cursor) {
    int rows = LINES;
    int columns = COLS;
    restoreTerminal();
    // endwin may have switched back from the alternate screen, taking the page with it, so the
    // final page is written again on the screen that stays.
    TerminalWrite writing;
    writeAll(STDOUT_FILENO, screenAsTerminalText(page, cursor, rows, columns, colours_, strings_));
}

void TerminalBackend::fail(const std::string& line) {
    restoreTerminal();
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The glyphs need a UTF-8 locale; a terminal session without one set is assumed to be UTF-8.
void chooseLocale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// What the terminal lacks for a screen of positioned writes, or nothing. Reads the terminfo
// entry only; nothing is sent to the terminal and its modes stay as they are.
std::optional<std::string> terminalShortcoming(const char* term) {
    int status = 0;
    if (setupterm(term, STDOUT_FILENO, &status) != OK) {
        if (status == 1)
            return "the terminal \"" + std::string(term) + "\" is a hard-copy terminal";
        if (status == 0)
            return "the terminal \"" + std::string(term) + "\" is not in the terminfo database";
        return std::string("no terminfo database was found");
    }
    const char* cursorAddress = tigetstr("cup");
    bool canAddress = isStringCapability(cursorAddress);
    del_curterm(cur_term);
    if (!canAddress) return "the terminal \"" + std::string(term) + "\" lacks cursor addressing";
    return std::nullopt;
}

// Ctrl-S would stop all output until Ctrl-Q, the clock and every key with it, and nothing on the
// screen would say why. ncurses keeps the modes set here as the program's own, set again on
// every resume, while ending curses (the end, a suspend, the shell) gives back the user's.
void turnOffFlowControl() {
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    def_prog_mode();
}

} // namespace

std::optional<std::string> checkTerminal() {
    // Without a terminal on both sides the screen would go into a file or a pipe and the keys
    // would never come.
    if (!isatty(STDOUT_FILENO)) return std::string("standard output is not a terminal");
    if (!isatty(STDIN_FILENO)) return std::string("standard input is not a terminal");
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return std::string("TERM is not set");
    return terminalShortcoming(term);
}

std::unique_ptr<ConsoleBackend> startTerminalBackend() {
    chooseLocale();
    int signalPipe[2];
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("cannot set up signal handling: ") +
                                 std::strerror(errno));
    shared.pipeWrite = signalPipe[1];
    shared.nullOutput = open("/dev/null", O_WRONLY | O_CLOEXEC);
    termios foundModes{};
    tcgetattr(STDIN_FILENO, &foundModes);
    shared.foundModes = foundModes;
    installSignalHandling();
    catchCrashSignals();

    // Without the extended key names ncurses leaves modified keys (ESC [ 1 ; 5 A) as bytes,
    // which the key decoder reads as the plain key.
    use_extended_names(FALSE);
    // The size is the terminal's own: LINES and COLUMNS left over from another terminal, or from
    // before a resize, would have the screen drawn for a size it does not have.
    use_env(FALSE);
    use_tioctl(TRUE);
    const char* escDelayEnv = std::getenv("ESCDELAY");
    shared.programHasTerminal = 1;
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error("cannot use the terminal \"" + std::string(term ? term : "") +
                                 "\"");
    }
    cbreak(); // keeps ISIG, so Ctrl-C and Ctrl-Z still raise their signals
    noecho();
    nonl();
    turnOffFlowControl();
    keypad(stdscr, TRUE);
    // A mouse report is left to the key decoder, which drops it whole; taken as ncurses' mouse
    // key it would leave the report's bytes behind as typed keys.
    keyok(KEY_MOUSE, FALSE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    // A lone Esc should feel instant; a user who has set ESCDELAY keeps ncurses' reading of it.
    if (escDelayEnv == nullptr) set_escdelay(defaultEscDelayMs);
    if (has_colors()) start_color(); // no default colours: black backgrounds stay explicit black
    setAsideLeaveScreen();
    {
        TerminalWrite writing;
        curs_set(0);
    }
    return std::make_unique<TerminalBackend>(signalPipe[0], get_escdelay(), foundModes);
}
