#pragma once
// Turns what the terminal sends into the program's keys. Input is a run of ints exactly as
// ncurses' wgetch returns them in keypad mode: bytes 0 to 255, and codes from 256 up for the keys
// ncurses recognised itself. Escape sequences ncurses does not know (another terminal's forms,
// keys with modifiers) and UTF-8 arrive as bytes and are decoded here. The decoder holds no
// state and never waits: when the input so far could be the start of something longer it says
// so, and the caller decides how long to wait for the rest.
#include <cstddef>
#include <span>

#include "console/keys.h"

// ncurses' keypad codes for the keys the program reads; the terminal backend checks every one
// against <curses.h> at compile time, so this file needs no curses.
namespace keypadCode {
constexpr int down = 0402;
constexpr int up = 0403;
constexpr int left = 0404;
constexpr int right = 0405;
constexpr int home = 0406;
constexpr int backspace = 0407;
constexpr int f1 = 0411;
constexpr int f3 = 0413;
constexpr int del = 0512;
constexpr int scrollForward = 0520; // shifted down
constexpr int scrollReverse = 0521; // shifted up
constexpr int pageDown = 0522;
constexpr int pageUp = 0523;
constexpr int enter = 0527;
constexpr int keypadUpperLeft = 0534;
constexpr int keypadUpperRight = 0535;
constexpr int keypadLowerLeft = 0537;
constexpr int keypadLowerRight = 0540;
constexpr int end = 0550;
constexpr int find = 0552;   // the vt220 key above Insert, where others have Home
constexpr int select = 0601; // the vt220 key above Delete's row, where others have End
constexpr int shiftedDel = 0577;
constexpr int shiftedEnd = 0602;
constexpr int shiftedHome = 0607;
constexpr int shiftedLeft = 0611;
constexpr int shiftedPageDown = 0614;
constexpr int shiftedPageUp = 0616;
constexpr int shiftedRight = 0622;
} // namespace keypadCode

enum class DecodeStatus {
    key,      // `key` holds the key; `consumed` inputs make it up
    ignored,  // `consumed` inputs mean nothing to the program and are dropped
    needMore, // the input may be the start of a longer sequence; nothing is consumed
};

struct DecodedInput {
    DecodeStatus status = DecodeStatus::needMore;
    std::size_t consumed = 0;
    Key key;
};

// Decodes the first key of `input`. With `moreMayFollow` false (the terminal has been quiet for
// the escape delay) it never answers needMore: a lone Esc is then the Esc key.
DecodedInput decodeKey(std::span<const int> input, bool moreMayFollow);

// The DOS scan code of Alt with this letter, in either case; 0 for anything else.
unsigned char altLetterScanCode(int letter);
