#include "console/terminal_colours.h"

#include "console/terminal_text.h"

namespace {

constexpr int statusLineFg = 15; // the clock's colour, 15 on 0

// The foreground of pair 0, on black.
int homeForeground(const TerminalColours& terminal) {
    return terminal.bright ? statusLineFg : statusLineFg & 7;
}

// Pair numbers are fg * 8 + bg, except that the status line's colour takes pair 0 (set
// explicitly, never the terminal's default) and black on black takes its number. ncurses returns
// to pair 0 after every update, so the clock, redrawn each second, costs no colour changes; and
// eight colours fit in the 64 pairs such terminals offer. With eight colours the bright
// foregrounds share the pair of their base colour and are drawn bold.
short pairNumber(int fg, int bg, int homeFg) {
    int number = fg * 8 + bg;
    if (number == homeFg * 8) return 0;
    if (number == 0) return static_cast<short>(homeFg * 8);
    return static_cast<short>(number);
}

} // namespace

TerminalColours terminalColours(bool hasColours, int colourCount, int pairCount) {
    TerminalColours terminal;
    terminal.colours = hasColours && colourCount >= 8 && pairCount >= 64;
    terminal.bright = terminal.colours && colourCount >= 16 && pairCount >= 128;
    return terminal;
}

std::vector<ColourPair> colourPairs(const TerminalColours& terminal) {
    if (!terminal.colours) return {};
    int homeFg = homeForeground(terminal);
    std::vector<ColourPair> pairs = {{0, ansiColour(homeFg), ansiColour(0)}};
    int foregrounds = terminal.bright ? 16 : 8;
    for (int fg = 0; fg < foregrounds; ++fg)
        for (int bg = 0; bg < 8; ++bg)
            if (short number = pairNumber(fg, bg, homeFg); number != 0)
                pairs.push_back({number, ansiColour(fg), ansiColour(bg)});
    return pairs;
}

CellLook cellLook(const Cell& cell, const TerminalColours& terminal) {
    CellLook look;
    int fg = cell.fg & 15;
    int bg = cell.bg & 7;
    if (terminal.colours) {
        look.pair = pairNumber(terminal.bright ? fg : fg & 7, bg, homeForeground(terminal));
        look.bold = fg >= 8 && !terminal.bright;
    } else {
        look.bold = fg >= 8;
        look.reverse = bg != 0; // keeps highlight bars visible without colour
    }
    look.blink = cell.blink;
    return look;
}
