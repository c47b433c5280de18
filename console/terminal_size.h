#pragma once
// The size the screen is drawn at and where it came from. The terminal reports its size; where it
// reports 0 (`stty rows 0 cols 0`, a serial line that never set one), curses takes the terminfo
// entry's, and where that has none either, 80 x 24. A notice that the terminal is too small then
// says where the size it names came from, since nothing the user can do to the window changes it.
#include <string>
#include <vector>

struct TerminalSize {
    int rows = 0; // as the screen is drawn, curses' LINES and COLS
    int columns = 0;
    int reportedRows = 0; // what the terminal reports, 0 where it reports nothing
    int reportedColumns = 0;
    int terminfoRows = 0; // the terminfo entry's, 0 where it has none
    int terminfoColumns = 0;
};

bool tooSmall(const TerminalSize& size);

// Whether the terminal itself gave the size: otherwise it cannot be made right by resizing the
// window, so the notice tells how to leave.
bool reportedByTerminal(const TerminalSize& size);

// The rows of the notice shown while the terminal is too small, from the top.
std::vector<std::string> tooSmallNotice(const TerminalSize& size);
