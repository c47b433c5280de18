#pragma once
// The colours of the screens' own pieces, by what they colour.
#include "console/colours.h"

namespace colour {

// The lists.
inline constexpr Colour listRow{11, 0};
inline constexpr Colour bar{15, 3};
inline constexpr Colour columnHead{14, 0};
inline constexpr Colour selectMark{14, 0};
inline constexpr Colour readMark{10, 0};
inline constexpr Colour clearedMark{3, 0};    // where Alt-C has just cleared a mark
inline constexpr Colour clearedBarMark{0, 3}; // the same cell under the bar
inline constexpr Colour counterZeros{0, 1};   // a counter's leading zeros, dark on the tab
inline constexpr Colour counterDigits{11, 1};
inline constexpr Colour counterTab{15, 1};

// The reader.
inline constexpr Colour boxLabel{7, 0};
inline constexpr Colour boxValue{14, 0};

} // namespace colour
