#pragma once
// The page model: four 80 x 25 pages of code-page-437 cells that the screens draw into. Only the
// backend ever turns a page into terminal output, so drawing never touches the terminal directly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class ConsoleBackend;

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr int pageCount = 4;

// A cell holds a foreground of 0 to 15, a background of 0 to 7 and whether it blinks. The write
// functions below take the screens' colour numbers, where a foreground of 16 to 31 is the colour
// 16 lower, blinking.
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

struct Page {
    std::array<Cell, screenRows * screenColumns> cells{};
    // row and column count from 1, as everywhere on screen
    Cell& at(int row, int column) { return cells[offsetOf(row, column)]; }
    const Cell& at(int row, int column) const { return cells[offsetOf(row, column)]; }
    static std::size_t offsetOf(int row, int column) {
        return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
    }
    bool operator==(const Page&) const = default;
};

struct CursorState {
    int row = 1;
    int column = 1;
    bool visible = false;
    bool operator==(const CursorState&) const = default;
};

// One page is both shown and written to; the others hold what lies beneath the overlays.
struct Console {
    std::array<Page, pageCount> pages{};
    int activePage = 0;
    CursorState cursor;
    ConsoleBackend* backend = nullptr;
    // Whether the key waits hand over keyUntypable: only while a field that answers it is edited.
    bool untypableWanted = false;
};

Console makeConsole(ConsoleBackend& backend);

// The pages carry the screens in layers, each drawn over a copy of the one below: the bare
// background; a list (the conference list, the message list, or a list of search results) or
// the notice over it; the reader, or a window over a list; a window over the reader. Showing a
// lower layer again brings back what it held, with no redraw.
enum class Layer { background, list, reader, readerOverlay };

// The page that carries a layer, and the layer of the page shown, for what looks at the pages
// from outside the screens (the tests, the benchmarks) without knowing their order.
Page& pageOf(Console& console, Layer layer);
const Page& pageOf(const Console& console, Layer layer);
Layer layerShown(const Console& console);

Page& activePage(Console& console);
const Page& activePage(const Console& console);
void clearActivePage(Console& console);

// Shows a layer as it was left; the layers above it stop showing.
void showLayer(Console& console, Layer layer);
// Starts the layer above `below` as a copy of it and shows it: a screen or window is drawn over
// what `below` shows, whatever is shown now.
void layOver(Console& console, Layer below);

// Overlays stack one layer up from the one shown: opening copies it to the next and shows that;
// closing shows the one below again, which was never written meanwhile, so nothing needs
// redrawing.
void openOverlay(Console& console);
void closeOverlay(Console& console);

// A colour as the screens give it: a foreground of 0 to 15 (16 to 31: the same, blinking) on a
// background of 0 to 7.
struct Colour {
    int fg;
    int bg;
};

// Writes clip at the screen's edge: nothing wraps, nothing scrolls.
void writeText(Console& console, int row, int column, std::string_view text, Colour colour);
void writeRepeated(Console& console, int row, int column, std::uint8_t ch, int count,
                   Colour colour);
void setCellColour(Console& console, int row, int column, Colour colour);
// The same with the two numbers apart.
void writeText(Console& console, int row, int column, std::string_view text, int fg, int bg);
void writeRepeated(Console& console, int row, int column, std::uint8_t ch, int count, int fg,
                   int bg);
void setCellColour(Console& console, int row, int column, int fg, int bg);
std::uint8_t readCharacter(const Console& console, int row, int column);

void moveCursor(Console& console, int row, int column);
void setCursorVisible(Console& console, bool visible);

// Hands the visible page to the terminal: called before every key wait and before slow work.
void presentScreen(Console& console);
