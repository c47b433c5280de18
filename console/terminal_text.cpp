#include "console/terminal_text.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "console/utf8.h"

namespace {

const std::string resetAttributes = "\x1b[0m";
const std::string clearScreen = "\x1b[H\x1b[2J";

std::string cursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string sgrOf(const Cell& cell, bool brightColours) {
    int fg = ansiColour(cell.fg & 15);
    int bg = ansiColour(cell.bg & 7);
    std::string sgr = "\x1b[0";
    if (fg >= 8 && brightColours)
        sgr += ";" + std::to_string(90 + fg - 8);
    else
        sgr += std::string(fg >= 8 ? ";1" : "") + ";" + std::to_string(30 + (fg & 7));
    sgr += ";" + std::to_string(40 + bg);
    if (cell.blink) sgr += ";5";
    return sgr + "m";
}

bool isBlankOnBlack(const Cell& cell) {
    return (cell.ch == 0 || cell.ch == ' ' || cell.ch == 255) && (cell.bg & 7) == 0;
}

} // namespace

int ansiColour(int dosColour) {
    constexpr std::array<int, 8> base = {0, 4, 2, 6, 1, 5, 3, 7};
    return (dosColour & 8) + base[dosColour & 7];
}

std::string rowAsAnsiText(const Page& page, int row, int columns, bool brightColours) {
    int last = std::min(columns, screenColumns);
    while (last >= 1 && isBlankOnBlack(page.at(row, last)))
        --last;
    std::string text;
    std::string currentSgr;
    for (int column = 1; column <= last; ++column) {
        const Cell& cell = page.at(row, column);
        std::string sgr = sgrOf(cell, brightColours);
        if (sgr != currentSgr) text += sgr;
        currentSgr = sgr;
        appendUtf8(text, cp437ToUnicode(cell.ch));
    }
    return text + resetAttributes;
}

std::string screenAsAnsiText(const Page& page, const CursorState& cursor, int rows, int columns,
                             bool brightColours) {
    std::string text = resetAttributes + clearScreen;
    // Each row is addressed on its own, so nothing depends on line wrapping or scrolling.
    for (int row = 1; row <= std::min(rows, screenRows); ++row)
        text += cursorTo(row, 1) + rowAsAnsiText(page, row, columns, brightColours);
    return text + cursorTo(cursor.row, cursor.column);
}

std::string firstRowAsAnsiText(const Page& page, int columns, bool brightColours) {
    return resetAttributes + clearScreen + rowAsAnsiText(page, 1, columns, brightColours) + "\r\n";
}

std::string tooSmallNotice(int rows, int columns) {
    return "Terminal too small: need " + std::to_string(screenColumns) + "x" +
           std::to_string(screenRows) + ", have " + std::to_string(columns) + "x" +
           std::to_string(rows);
}
