/*
 * Turns page cells into UTF-8 text mixed with control strings, so the page can be drawn without
 * curses. The screen and first-row functions clear, place the cursor and leave each row to
 * rowAsTerminalText, which gets a look from cellLook for each cell and writes it out through
 * lookText only when it changes. Rows end with strings.normal, so no attribute leaks into the
 * next. The screen and first-row functions call strings.cursorTo, which must hold a function: an
 * empty one throws.
 */
#include "console/terminal_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/utf8.h"

namespace {

// The foreground is ignored because a blank shows none of it.
bool isBlankOnBlack(const Cell& cell) {
    return (cell.ch == 0 || cell.ch == ' ' || cell.ch == 255) && (cell.bg & 7) == 0;
}

// A number outside the list gives no text, so a missing colour string is simply skipped.
std::string entry(const std::vector<std::string>& strings, int number) {
    return number >= 0 && number < static_cast<int>(strings.size()) ? strings[number] : "";
}

// The same look the cell has on the live screen: the pair's colours and the cell's attributes.
std::string lookText(const CellLook& look, const TerminalColours& colours,
                     const TerminalStrings& strings) {
    // The reset comes first: it clears the previous look, and placed later it would also undo the
    // new attributes and colours.
    std::string text = strings.normal;
    if (look.bold) text += strings.bold;
    if (look.reverse) text += strings.reverse;
    if (look.blink) text += strings.blink;
    if (colours.colours) {
        for (const ColourPair& pair : colourPairs(colours)) {
            if (pair.number != look.pair) continue;
            text += entry(strings.foreground, pair.fg) + entry(strings.background, pair.bg);
            break;
        }
    }
    return text;
}

} // namespace

// Bit 3, the bright flag, is kept and the low three bits are looked up: 9 becomes 8 + 4 = 12, and
// 6 becomes 3.
int ansiColour(int dosColour) {
    constexpr std::array<int, 8> base = {0, 4, 2, 6, 1, 5, 3, 7};
    return (dosColour & 8) + base[dosColour & 7];
}

std::string withoutPadding(const std::string& capability) {
    std::string text;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        // "$<50/>" is dropped whole, while a "$<" with no closing ">" or with other characters
        // inside is copied as ordinary text.
        if (capability.compare(i, 2, "$<") == 0) {
            std::size_t end = capability.find('>', i);
            if (end != std::string::npos &&
                capability.find_first_not_of("0123456789.*/", i + 2) == end) {
                i = end;
                continue;
            }
        }
        text += capability[i];
    }
    return text;
}

std::string rowAsTerminalText(const Page& page, int row, int columns,
                              const TerminalColours& colours, const TerminalStrings& strings) {
    int last = std::min(columns, screenColumns);
    // Without a clear, old glyphs could remain to the right, so trailing blanks must then be
    // written over them.
    if (!strings.clearScreen.empty())
        while (last >= 1 && isBlankOnBlack(page.at(row, last)))
            --last;
    std::string text;
    // Starts empty, which differs from every look, so the first cell always writes its attributes.
    std::optional<CellLook> current;
    for (int column = 1; column <= last; ++column) {
        const Cell& cell = page.at(row, column);
        CellLook look = cellLook(cell, colours);
        if (look != current) text += lookText(look, colours, strings);
        current = look;
        appendUtf8(text, cp437ToUnicode(cell.ch));
    }
    return text + strings.normal;
}

std::string screenAsTerminalText(const Page& page, const CursorState& cursor, int rows, int columns,
                                 const TerminalColours& colours, const TerminalStrings& strings) {
    std::string text = strings.normal + strings.clearScreen;
    // Each row is addressed on its own, so nothing depends on line wrapping or scrolling.
    for (int row = 1; row <= std::min(rows, screenRows); ++row)
        text += strings.cursorTo(row, 1) + rowAsTerminalText(page, row, columns, colours, strings);
    return text + strings.cursorTo(cursor.row, cursor.column);
}

std::string firstRowAsTerminalText(const Page& page, int columns, const TerminalColours& colours,
                                   const TerminalStrings& strings) {
    return strings.normal + strings.clearScreen + strings.cursorTo(1, 1) +
           rowAsTerminalText(page, 1, columns, colours, strings) + "\r\n";
}
