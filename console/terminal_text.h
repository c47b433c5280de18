#pragma once
// Terminal output written outside curses: the final screen left behind when the program ends and
// the hint line above the shell. Plain ANSI text (UTF-8 glyphs, SGR colours, cursor addressing),
// so it needs no curses and stays readable in tests.
#include <string>

#include "console/page.h"

// The ANSI colour index (0 to 15) of a DOS colour number: the two orders differ in blue, cyan,
// red and brown.
int ansiColour(int dosColour);

// Cells 1 to `columns` of one row as glyphs with SGR colours, ending with the attributes reset.
// Blanks on black at the end of the row are left out. With `brightColours` false, foregrounds
// 8 to 15 are sent as bold base colours, for terminals with only eight.
std::string rowAsAnsiText(const Page& page, int row, int columns, bool brightColours);

// The whole page on a cleared terminal of `rows` x `columns`, the cursor left where it says.
std::string screenAsAnsiText(const Page& page, const CursorState& cursor, int rows, int columns,
                             bool brightColours);

// A cleared terminal with the page's first row at the top, and the cursor on the next line.
std::string firstRowAsAnsiText(const Page& page, int columns, bool brightColours);

std::string tooSmallNotice(int rows, int columns);
