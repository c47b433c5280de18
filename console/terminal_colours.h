#pragma once
// How the page's DOS colours are drawn with curses colour pairs: which pairs exist, and the pair
// and attributes each cell is drawn with. Nothing here calls curses; the terminal backend
// defines the pairs and draws the cells as told.
#include <vector>

#include "console/page.h"

struct TerminalColours {
    bool colours = false; // colour pairs are used at all
    bool bright = false;  // sixteen foregrounds; with eight the bright ones are drawn bold
};

// What a terminal with these curses values (has_colors, COLORS, COLOR_PAIRS) is drawn with.
TerminalColours terminalColours(bool hasColours, int colourCount, int pairCount);

struct ColourPair {
    short number = 0;
    int fg = 7; // ANSI colour numbers, 0 to 15
    int bg = 0;
    bool operator==(const ColourPair&) const = default;
};

// Every pair the cells are drawn with, pair 0 first: pair 0 is the terminal's default colours,
// which the backend sets to the values given here rather than init_pair.
std::vector<ColourPair> colourPairs(const TerminalColours& terminal);

struct CellLook {
    short pair = 0;
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    bool operator==(const CellLook&) const = default;
};

CellLook cellLook(const Cell& cell, const TerminalColours& terminal);
