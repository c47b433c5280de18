// The colours a cell is drawn in on a curses terminal, read back through the pair it is given:
// DOS colours on sixteen ANSI ones, on eight with bold for the bright half, and without colour.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "console/terminal_colours.h"

namespace {

// 256 colours and 32767 pairs are far above the 16 and 128 that bright colours need, so this
// terminal gets both flags.
const TerminalColours sixteen = terminalColours(true, 256, 32767);
// Eight colours with 64 pairs is the least that still counts as a colour terminal; one pair fewer
// gives none.
const TerminalColours eight = terminalColours(true, 8, 64);
const TerminalColours none = terminalColours(false, 0, 0);

// What a cell ends up as on the terminal: the ANSI colours of its pair and its attributes.
struct Drawn {
    // No expected value uses -1, so a cell whose pair was never defined cannot match a case by
    // accident.
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool operator==(const Drawn&) const = default;
};

// Comparing this text rather than the structs makes a failure readable: {3, 4, true} prints as "3
// on 4 bold".
std::string show(const Drawn& drawn) {
    return std::to_string(drawn.fg) + " on " + std::to_string(drawn.bg) +
           (drawn.bold ? " bold" : "");
}

// Follows the route a cell takes to the screen: cellLook picks a pair number, and the table from
// colourPairs says which ANSI colours that number holds. DOS yellow on blue, 14 on 1, comes back
// on eight colours as 3 on 4 with bold.
Drawn drawnAs(int fg, int bg, const TerminalColours& terminal) {
    std::map<short, ColourPair> pairs;
    for (const ColourPair& pair : colourPairs(terminal))
        pairs[pair.number] = pair;
    // The casts are needed because brace initialisation refuses to narrow an int to a byte.
    CellLook look = cellLook(
        Cell{'x', static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), false}, terminal);
    auto pair = pairs.find(look.pair);
    if (pair == pairs.end()) return Drawn{-1, -1, look.bold};
    return Drawn{pair->second.fg, pair->second.bg, look.bold};
}

} // namespace

// DOS and ANSI swap the bits for red and blue, so 1 and 4 change places, as do 3 and 6, while 0,
// 2, 5 and 7 stay. The bright half adds 8: yellow 14 is 6 + 8, which becomes 3 + 8 = 11 on sixteen
// colours, and 3 with bold on eight.
TEST(TerminalColours, DosColoursBecomeTheirAnsiColoursOnSixteenAndBoldOnEight) {
    // ANSI numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, and
    // 8 to 15 their bright forms.
    struct Case {
        const char* name;
        int fg;
        int bg;
        Drawn onSixteen;
        Drawn onEight;
    } cases[] = {
        {"dark grey, the shadow's colour", 8, 0, {8, 0, false}, {0, 0, true}},
        {"white on black, the status line", 15, 0, {15, 0, false}, {7, 0, true}},
        {"light grey on black", 7, 0, {7, 0, false}, {7, 0, false}},
        {"black on black", 0, 0, {0, 0, false}, {0, 0, false}},
        {"blue on red", 1, 4, {4, 1, false}, {4, 1, false}},
        {"cyan on brown", 3, 6, {6, 3, false}, {6, 3, false}},
        {"yellow on blue", 14, 1, {11, 4, false}, {3, 4, true}},
        {"light red on cyan", 12, 3, {9, 6, false}, {1, 6, true}},
        {"light blue on light grey", 9, 7, {12, 7, false}, {4, 7, true}},
        {"black on light grey, a highlight bar", 0, 7, {0, 7, false}, {0, 7, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(drawnAs(c.fg, c.bg, sixteen)), show(c.onSixteen)) << c.name;
        EXPECT_EQ(show(drawnAs(c.fg, c.bg, eight)), show(c.onEight)) << c.name;
    }
}

// Both cases offer exactly as many pairs as the terminal's colours need, 16 x 8 = 128 and 8 x 8 =
// 64, so a numbering that wastes or skips a number runs past the limit.
TEST(TerminalColours, EveryCellGetsADefinedPairWithinWhatTheTerminalOffers) {
    struct Case {
        const char* name;
        TerminalColours terminal;
        int pairsOffered;
    } cases[] = {{"sixteen colours", terminalColours(true, 16, 128), 128},
                 {"eight colours", eight, 64}};
    for (const Case& c : cases) {
        std::set<short> defined;
        for (const ColourPair& pair : colourPairs(c.terminal)) {
            // The insert fails on a number seen before; a second definition would replace the
            // first and recolour the cells using it.
            EXPECT_TRUE(defined.insert(pair.number).second) << c.name << ": pair " << pair.number;
            EXPECT_GE(pair.number, 0) << c.name;
            EXPECT_LT(pair.number, c.pairsOffered) << c.name;
        }
        // On eight colours two foregrounds share each pair, such as 1 and 9, and bold tells them
        // apart.
        for (int fg = 0; fg < 16; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                EXPECT_TRUE(defined.count(cellLook(Cell{'x', static_cast<std::uint8_t>(fg),
                                                        static_cast<std::uint8_t>(bg), false},
                                                   c.terminal)
                                              .pair))
                    << c.name << ": " << fg << " on " << bg;
    }
}

TEST(TerminalColours, TheStatusLineColourIsTheDefaultPair) {
    // ncurses falls back to pair 0 after each update; the clock redrawn every second then needs
    // no colour change.
    EXPECT_EQ(cellLook(Cell{'1', 15, 0, false}, sixteen).pair, 0);
    // Bright white is 7 with bold here, so pair 0 holds 7 on 0 instead of 15 on 0.
    EXPECT_EQ(cellLook(Cell{'1', 15, 0, false}, eight).pair, 0);
    EXPECT_EQ(colourPairs(sixteen).front(), (ColourPair{0, 15, 0}));
    EXPECT_EQ(colourPairs(eight).front(), (ColourPair{0, 7, 0}));
}

// With no pairs to choose from, the look stays at pair 0 and only attributes differ. The expected
// values list pair, bold, reverse and blink, so 15 on 1 is both bold and reverse.
TEST(TerminalColours, WithoutColourBrightIsBoldAndABackgroundIsReverse) {
    EXPECT_TRUE(colourPairs(none).empty());
    struct Case {
        int fg;
        int bg;
        CellLook look;
    } cases[] = {
        {7, 0, {0, false, false, false}},
        {8, 0, {0, true, false, false}},
        {15, 1, {0, true, true, false}},
        {0, 7, {0, false, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellLook(Cell{'x', static_cast<std::uint8_t>(c.fg),
                                static_cast<std::uint8_t>(c.bg), false},
                           none),
                  c.look)
            << c.fg << " on " << c.bg;
}

TEST(TerminalColours, BlinkingIsDrawnAsBlinkOnEveryTerminal) {
    for (const TerminalColours& terminal : {sixteen, eight, none}) {
        EXPECT_TRUE(cellLook(Cell{'x', 14, 0, true}, terminal).blink);
        EXPECT_FALSE(cellLook(Cell{'x', 14, 0, false}, terminal).blink);
        CellLook steady = cellLook(Cell{'x', 14, 0, false}, terminal);
        CellLook blinking = cellLook(Cell{'x', 14, 0, true}, terminal);
        // With blink cleared, the whole look is compared, so a change of pair, bold or reverse
        // would show.
        blinking.blink = false;
        EXPECT_EQ(blinking, steady) << "blinking changes nothing else";
    }
}

// The cases sit on either side of each limit. Sixteen colours with 127 pairs fall back to plain
// colours, since 127 still covers the 64 needed there; 63 pairs or 7 colours leave none. Without
// hasColours the counts do not matter.
TEST(TerminalColours, BrightColoursNeedSixteenColoursAndTheirPairs) {
    struct Case {
        bool hasColours;
        int colours;
        int pairs;
        TerminalColours expected;
    } cases[] = {
        {true, 256, 65536, {true, true}},    {true, 16, 128, {true, true}},
        {true, 16, 127, {true, false}},      {true, 8, 64, {true, false}},
        {true, 8, 63, {false, false}},       {true, 7, 64, {false, false}},
        {false, 256, 65536, {false, false}},
    };
    for (const Case& c : cases) {
        TerminalColours got = terminalColours(c.hasColours, c.colours, c.pairs);
        EXPECT_EQ(got.colours, c.expected.colours) << c.colours << " colours, " << c.pairs;
        EXPECT_EQ(got.bright, c.expected.bright) << c.colours << " colours, " << c.pairs;
    }
}
