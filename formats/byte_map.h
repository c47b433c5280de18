#pragma once
// Code-page-437 bytes turned into UTF-8 text for the export's formats, a byte at a time through a
// table: each byte becomes its glyph as the reader draws it (cp437ToUnicode, so control codes
// show as their classic glyphs and never act), or what the format needs in its place (an entity,
// an escape, a line end). The bytes that stand for themselves are copied in runs, which is what
// makes a board of hundreds of megabytes convert at memory speed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct ByteMap {
    std::array<bool, 256> plain{};             // copied as it is
    std::array<std::array<char, 8>, 256> to{}; // otherwise these bytes,
    std::array<std::uint8_t, 256> length{};    // this many of them
    // The printable ASCII bytes that are not plain (quotes, '<'): the runs of the others are
    // found sixteen bytes at a time. More than eight of them and the runs go byte by byte.
    std::array<char, 8> asciiExceptions{};
    int asciiExceptionCount = 0;
};

// Every byte to its glyph in UTF-8: printable ASCII stays as it is.
ByteMap glyphMap();

// Puts `replacement` (at most 8 bytes) in place of `code`.
void mapByte(ByteMap& map, unsigned char code, std::string_view replacement);

void appendMapped(std::string& out, std::string_view bytes, const ByteMap& map);

// The glyphs of `bytes` in UTF-8.
std::string glyphText(std::string_view bytes);

// The code-page-437 bytes of UTF-8 text whose every character is a glyph of the code page (a blank
// gives 32); false for text that is not UTF-8 or holds a character the code page lacks.
bool cp437FromUtf8(std::string_view utf8, std::string& bytes);

// Whether the glyphs of `bytes`, read back through the code page, give `bytes` again. They do
// unless a NUL is among them: code 0 and code 32 share the blank, every other glyph is its own.
bool glyphsGiveBack(std::string_view bytes);
