#pragma once
// Code page 437 as the terminal shows it: every one of the 256 codes has a printable glyph, so a
// byte from a message base can never reach the terminal as a control code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Code 0 is a blank; the C0 range and 127 are the classic glyphs (16 a right-pointing triangle,
// 24 to 27 arrows); 255 is a no-break space.
char32_t cp437ToUnicode(std::uint8_t code);

// The code whose glyph is `codePoint`, for typed input. A blank gives 32, not 0.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

// Code-page-437 text in the terminal's encoding, each code as its glyph.
std::string cp437ToUtf8(std::string_view codes);
