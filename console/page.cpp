/*
 * Keeps the stack of pages and the clipped drawing on it. Text and colour writes go to whichever
 * page the activePage index picks, and none of them reaches the terminal until presentScreen hands
 * that page and the cursor to the backend. Opening a layer copies a page upward and moves the
 * index; closing only lowers the index. The Colour overloads unpack into those taking two numbers,
 * where makeCell builds the cell.
 */
#include "console/page.h"

#include "console/backend.h"

#include <stdexcept>

namespace {

bool onScreen(int row, int column) {
    return row >= 1 && row <= screenRows && column >= 1 && column <= screenColumns;
}

// Bit 16 of fg becomes blink and the low four bits the colour, so 30 gives 14, blinking. The
// background keeps three bits.
Cell makeCell(std::uint8_t ch, int fg, int bg) {
    return Cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 7),
                (fg & 16) != 0};
}

} // namespace

Console makeConsole(ConsoleBackend& backend) {
    Console console;
    // Only the address is kept, so the backend must outlive the console.
    console.backend = &backend;
    return console;
}

Page& activePage(Console& console) {
    return console.pages[console.activePage];
}
const Page& activePage(const Console& console) {
    return console.pages[console.activePage];
}

namespace {

int pageIndex(Layer layer) {
    return static_cast<int>(layer);
}

} // namespace

Page& pageOf(Console& console, Layer layer) {
    return console.pages[pageIndex(layer)];
}
const Page& pageOf(const Console& console, Layer layer) {
    return console.pages[pageIndex(layer)];
}

Layer layerShown(const Console& console) {
    return static_cast<Layer>(console.activePage);
}

void showLayer(Console& console, Layer layer) {
    console.activePage = pageIndex(layer);
}

void layOver(Console& console, Layer below) {
    int page = pageIndex(below);
    // Layer readerOverlay is page 3, so nothing can be laid over it.
    if (page + 1 >= pageCount) throw std::logic_error("no layer above the top one");
    console.pages[page + 1] = console.pages[page];
    console.activePage = page + 1;
}

void clearActivePage(Console& console) {
    activePage(console) = Page{};
}

void openOverlay(Console& console) {
    // Only four pages exist: an overlay past the top one is a fault in the program itself.
    if (console.activePage + 1 >= pageCount) throw std::logic_error("no page for another overlay");
    // Copied before the index moves; whatever an earlier overlay left on that page is replaced.
    console.pages[console.activePage + 1] = console.pages[console.activePage];
    ++console.activePage;
}

void closeOverlay(Console& console) {
    if (console.activePage == 0) throw std::logic_error("no overlay to close");
    --console.activePage;
}

void writeText(Console& console, int row, int column, std::string_view text, int fg, int bg) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each column is tested on its own, so text starting left of the screen still shows its
        // tail: from column -1, the third character lands in column 1.
        int c = column + static_cast<int>(i);
        if (onScreen(row, c))
            activePage(console).at(row, c) = makeCell(static_cast<std::uint8_t>(text[i]), fg, bg);
    }
}

void writeRepeated(Console& console, int row, int column, std::uint8_t ch, int count, int fg,
                   int bg) {
    for (int i = 0; i < count; ++i)
        if (onScreen(row, column + i))
            activePage(console).at(row, column + i) = makeCell(ch, fg, bg);
}

void setCellColour(Console& console, int row, int column, int fg, int bg) {
    if (!onScreen(row, column)) return;
    Cell& cell = activePage(console).at(row, column);
    // The character stays, but blink is set anew along with the colours.
    cell = makeCell(cell.ch, fg, bg);
}

void writeText(Console& console, int row, int column, std::string_view text, Colour colour) {
    writeText(console, row, column, text, colour.fg, colour.bg);
}

void writeRepeated(Console& console, int row, int column, std::uint8_t ch, int count,
                   Colour colour) {
    writeRepeated(console, row, column, ch, count, colour.fg, colour.bg);
}

void setCellColour(Console& console, int row, int column, Colour colour) {
    setCellColour(console, row, column, colour.fg, colour.bg);
}

// A position off the screen reads as a blank.
std::uint8_t readCharacter(const Console& console, int row, int column) {
    return onScreen(row, column) ? activePage(console).at(row, column).ch : ' ';
}

// Stored as given, without a range check; the terminal backend clamps a visible cursor when it
// places it.
void moveCursor(Console& console, int row, int column) {
    console.cursor.row = row;
    console.cursor.column = column;
}

void setCursorVisible(Console& console, bool visible) {
    console.cursor.visible = visible;
}

void presentScreen(Console& console) {
    console.backend->present(activePage(console), console.cursor);
}
