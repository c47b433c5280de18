#include <gtest/gtest.h>

#include <iconv.h>

#include <cstddef>

#include "console/cp437.h"

namespace {

struct GlyphCase {
    int code;
    char32_t glyph;
};

TEST(Cp437, CodesShowTheirClassicGlyphs) {
    const GlyphCase cases[] = {
        {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {7, U'\u2022'},
        {13, U'\u266A'},  {16, U'\u25BA'},  {17, U'\u25C4'},  {24, U'\u2191'},  {25, U'\u2193'},
        {26, U'\u2192'},  {27, U'\u2190'},  {32, U' '},       {65, U'A'},       {126, U'~'},
        {127, U'\u2302'}, {128, U'\u00C7'}, {129, U'\u00FC'}, {130, U'\u00E9'}, {158, U'\u20A7'},
        {176, U'\u2591'}, {177, U'\u2592'}, {178, U'\u2593'}, {179, U'\u2502'}, {180, U'\u2524'},
        {191, U'\u2510'}, {192, U'\u2514'}, {195, U'\u251C'}, {196, U'\u2500'}, {217, U'\u2518'},
        {218, U'\u250C'}, {219, U'\u2588'}, {225, U'\u00DF'}, {227, U'\u03C0'}, {254, U'\u25A0'},
        {255, U'\u00A0'},
    };
    for (const GlyphCase& c : cases)
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
}

// Every byte of a message base is drawn through this table, so no entry may be a control code
// the terminal would act on.
TEST(Cp437, NoCodeShowsAsATerminalControlCode) {
    for (int code = 0; code < 256; ++code) {
        char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
        EXPECT_GE(glyph, U' ') << "code " << code;
        EXPECT_FALSE(glyph >= 0x7F && glyph <= 0x9F) << "code " << code;
    }
}

// Code 0 and code 32 share the blank, so a typed blank comes back as 32; all other glyphs are
// unique and lead back to their code.
TEST(Cp437, EveryGlyphLeadsBackToItsCode) {
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code))), code)
            << "code " << code;
    EXPECT_EQ(unicodeToCp437(U' '), 32);
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    for (char32_t outside : {U'\u20AC', U'\u0080', U'\u00E3', U'\U0001F600', U'\0'})
        EXPECT_EQ(unicodeToCp437(outside), std::nullopt) << static_cast<unsigned>(outside);
}

} // namespace

// The upper half is checked against glibc's own CP437 table, written by other hands than ours,
// so a glyph entered at the wrong code cannot hide behind a test written from the same list.
TEST(Cp437, UpperHalfAgreesWithTheSystemsCodePageTable) {
    iconv_t converter = iconv_open("UTF-32LE", "CP437");
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "glibc's CP437 converter is missing";
    for (int code = 128; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char out[4] = {};
        char* inPointer = &in;
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft),
                  static_cast<std::size_t>(-1))
            << "code " << code;
        char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t{out[3]} << 24);
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(code)), expected) << "code " << code;
    }
    iconv_close(converter);
}
