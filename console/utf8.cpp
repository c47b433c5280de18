/*
 * Converts between code points and UTF-8. For reading, the lead byte fixes the sequence length,
 * each continuation byte adds six bits, and the finished value is then checked for range and
 * shortest form. Input that ends too early is reported as incomplete, apart from bytes that break
 * the pattern, so a caller can tell when more bytes might help. The text overload widens its bytes
 * to ints and uses the span overload.
 */
#include "console/utf8.h"

#include <algorithm>

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // For example, 0x2588 becomes E2 96 88.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

namespace {

bool isContinuationByte(int c) {
    return c >= 0x80 && c <= 0xBF;
}

// 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards would pass 0x10FFFF, so they
// give 0, as do stray continuation bytes and negative values.
std::size_t sequenceLength(int lead) {
    if (lead >= 0 && lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The table is indexed by length. E0 80 80 decodes to 0, below the 0x800 that three bytes require,
// so it fails; surrogates fail too.
bool isShortestForm(char32_t value, std::size_t length) {
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return value >= smallest[length] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

} // namespace

Utf8Char readUtf8(std::span<const int> bytes) {
    if (bytes.empty()) return {Utf8Read::incomplete, 0, 0};
    std::size_t length = sequenceLength(bytes[0]);
    if (length == 0) return {};
    if (length == 1) return {Utf8Read::character, 1, static_cast<char32_t>(bytes[0])};
    // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t value = static_cast<char32_t>(bytes[0]) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // Tested before bytes[i] is read. A wrong byte earlier in the sequence has already ended
        // the loop, so only a valid prefix counts as incomplete.
        if (i == bytes.size()) return {Utf8Read::incomplete, 0, 0};
        if (!isContinuationByte(bytes[i])) return {};
        value = (value << 6) | (static_cast<char32_t>(bytes[i]) & 0x3F);
    }
    if (!isShortestForm(value, length)) return {Utf8Read::notShortest, length, value};
    return {Utf8Read::character, length, value};
}

Utf8Char readUtf8(std::string_view bytes) {
    int codes[4];
    // No sequence is longer than four bytes, so later text is not needed.
    std::size_t size = std::min<std::size_t>(bytes.size(), 4);
    // Going through unsigned char keeps bytes from 0x80 up positive where char is signed; negative
    // ones would be refused as lead bytes.
    for (std::size_t i = 0; i < size; ++i)
        codes[i] = static_cast<unsigned char>(bytes[i]);
    return readUtf8(std::span<const int>(codes, size));
}
