#pragma once
// Terminal output written outside curses: the final screen left behind when the program ends and
// the hint line above the shell. They are put together from the terminal's own control strings,
// which the backend takes from terminfo, so no curses is needed here and tests can read them.
#include <functional>
#include <string>
#include <vector>

#include "console/page.h"
#include "console/terminal_colours.h"

// The ANSI colour index (0 to 15) of a DOS colour number: the two orders differ in blue, cyan,
// red and brown.
int ansiColour(int dosColour);

// The terminal's control strings for text written outside curses, each empty where the terminal
// has none: a terminal without colours gets no colour changes, one without blink no blink.
struct TerminalStrings {
    std::string clearScreen;
    std::string normal; // every attribute and colour off
    std::string bold;
    std::string blink;
    std::string reverse;
    std::vector<std::string> foreground; // by colour number, as many as the terminal has
    std::vector<std::string> background;
    std::function<std::string(int row, int column)> cursorTo; // counted from 1
};

// A terminfo string as it goes to the terminal: its padding, which ncurses turns into delays,
// taken out, since text written after curses has ended is never sent at a line speed.
std::string withoutPadding(const std::string& capability);

// Cells 1 to `columns` of one row as glyphs in their colours and attributes, ending with the
// attributes off. Blanks on black at the end of the row are left out where the screen was
// cleared first.
std::string rowAsTerminalText(const Page& page, int row, int columns,
                              const TerminalColours& colours, const TerminalStrings& strings);

// The whole page on a cleared terminal of `rows` x `columns`, the cursor left where it says.
std::string screenAsTerminalText(const Page& page, const CursorState& cursor, int rows, int columns,
                                 const TerminalColours& colours, const TerminalStrings& strings);

// A cleared terminal with the page's first row at the top, and the cursor on the next line.
std::string firstRowAsTerminalText(const Page& page, int columns, const TerminalColours& colours,
                                   const TerminalStrings& strings);
