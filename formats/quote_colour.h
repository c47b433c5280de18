#pragma once
// The colour the reader draws a text line in, for pages that show it the same way: 15 (white)
// for a quoted line, one with '>' or '}' among its first six bytes (a '>' only when no '<'
// stands among the first three, so "<g> reply" and HTML-ish text stay plain), 11 (light cyan)
// otherwise. Only a line's first six bytes count.
#include <string_view>

inline constexpr std::size_t quoteColourBytes = 6;

int quoteLineColour(std::string_view line);
