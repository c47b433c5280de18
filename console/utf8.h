#pragma once
// UTF-8, the terminal's encoding: the program sets a UTF-8 character type at start-up whatever
// the session's locale, so glyphs, typed characters, the names of saved files and error lines all
// use it. Decoding is one check for every place that reads it: what the terminal sends, and the
// bytes an error line may show as they are.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

void appendUtf8(std::string& out, char32_t codePoint);

enum class Utf8Read {
    character,   // a well-formed character, `length` bytes
    incomplete,  // well formed so far, but the bytes end before the character does
    malformed,   // no lead byte, or a byte that cannot continue the character
    notShortest, // a complete sequence that no encoder may write: overlong, a surrogate, or past
                 // U+10FFFF; `length` bytes
};

struct Utf8Char {
    Utf8Read read = Utf8Read::malformed;
    std::size_t length = 0;
    char32_t codePoint = 0;
};

// The character at the start of `bytes`; values above 255 (keypad codes) are no byte of one.
Utf8Char readUtf8(std::span<const int> bytes);
Utf8Char readUtf8(std::string_view bytes);
