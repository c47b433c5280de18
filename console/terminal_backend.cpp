#include "console/terminal_backend.h"

#include <curses.h>
#include <term.h>
// term.h names every terminfo capability as a macro; these two are ordinary names here.
#undef bell
#undef columns
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
#include "console/crash_restore.h"
#include "console/key_assembly.h"
#include "console/key_decoder.h"
#include "console/output_watchdog.h"
#include "console/shell_job.h"
#include "console/signal_pipe.h"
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
std::string leaveScreenBytes() {
    return capability("sgr0") + capability("rmir") + capability("rmkx") + capability("cnorm") +
           capability("rmcup");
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
    noteProgramHasTerminal(false);
}

// Sends what changed; after endCurses this also sets the program's modes and screen again.
void refreshTerminal() {
    noteProgramHasTerminal(true);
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
    std::optional<int> endingNoted() override {
        handleSignals();
        return endStatus_;
    }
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
    void handleSignals();
    void suspend();
    void takeBackTerminal();
    void restoreTerminal();
    int readInput(int timeoutMs);
    void waitForTerminal(int timeoutMs);
    std::optional<Key> keyFromPending();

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
    if (outputAbandoned()) tcsetattr(STDIN_FILENO, TCSANOW, &foundModes_);
}

// Stops until the shell resumes the program; the resume is then handled like any other.
void TerminalBackend::suspend() {
    endCurses();
    stopUntilContinued();
}

// After a stop, the program's own or not: the terminal's modes are set again and the screen is
// drawn anew, since the terminal may have changed size meanwhile and whatever ran in between drew
// over it. Ending curses first makes the next refresh resume it in full (modes, keypad, cursor,
// alternate screen) rather than trust a terminal left in the shell's hands.
void TerminalBackend::takeBackTerminal() {
    if (!isendwin()) endCurses();
    checkSize();
}

void TerminalBackend::handleSignals() {
    bool resized = false;
    bool mustTakeBack = false;
    // The SIGCONT that ends the program's own suspend is noted before the stop returns, so reading
    // again after a suspend folds it into that suspend: one repaint, as for any other resume.
    for (;;) {
        NotedSignals noted = takeNotedSignals(signalPipeRead_);
        if (!noted.any) break;
        noteEnd(endStatus_, noted.endStatus);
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
    ShellResult result = runShellJob(signalPipeRead_, endStatus_);
    {
        TerminalWrite writing;
        noteProgramHasTerminal(true);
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
    int signalPipeRead = openSignalPipe();
    prepareOutputWatchdog();
    termios foundModes{};
    tcgetattr(STDIN_FILENO, &foundModes);
    catchProgramSignals();
    catchCrashSignals(foundModes);

    // Without the extended key names ncurses leaves modified keys (ESC [ 1 ; 5 A) as bytes,
    // which the key decoder reads as the plain key.
    use_extended_names(FALSE);
    // The size is the terminal's own: LINES and COLUMNS left over from another terminal, or from
    // before a resize, would have the screen drawn for a size it does not have.
    use_env(FALSE);
    use_tioctl(TRUE);
    const char* escDelayEnv = std::getenv("ESCDELAY");
    noteProgramHasTerminal(true);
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
    setAsideLeaveScreen(leaveScreenBytes());
    {
        TerminalWrite writing;
        curs_set(0);
    }
    return std::make_unique<TerminalBackend>(signalPipeRead, get_escdelay(), foundModes);
}
