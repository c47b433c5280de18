#pragma once
// The colours of the screen kit's pieces, by what they colour.
#include "console/page.h"

namespace colour {

inline constexpr Colour frame{15, 0}; // windows on black, and their bright texts
inline constexpr Colour shadow{8, 0}; // what a window's shadow darkens
inline constexpr Colour rule{1, 0};   // the background's lines and the tabs set into them
inline constexpr Colour backgroundFill{7, 0};
inline constexpr Colour field{14, 0};         // a prompt's field, and values the user reads
inline constexpr Colour selectedField{15, 3}; // a text offered again, selected
inline constexpr Colour programName{11, 0};   // the program's name where a text names it
inline constexpr Colour blinkingTitle{30, 0};
inline constexpr Colour blank{0, 0};
inline constexpr Colour plain{7, 0}; // grey on black: the shell's page, labels

inline constexpr Colour statusHelp{15, 4}; // " F1 for help " on the status line

// Help windows and notices: white on red.
inline constexpr Colour helpFrame{15, 4};
inline constexpr Colour helpTitle{4, 7}; // on a frame line: the title, " Press any key "
inline constexpr Colour helpHeading{14, 4};
inline constexpr Colour helpKey{15, 4};
inline constexpr Colour helpText{11, 4};
inline constexpr Colour noticeReason{14, 4};

} // namespace colour
