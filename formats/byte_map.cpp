/*
 * Turns code-page bytes into UTF-8 or a format's own replacements through a 256-entry table, and
 * back again. mapByte keeps three views of a table in step: the replacement bytes, the plain flags
 * and the short list of ASCII exceptions. appendMapped relies on all three, copying runs of plain
 * bytes and looking up the rest, so a table is to be changed through mapByte alone. The way back
 * stops at the first character without a code.
 */
#include "formats/byte_map.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/cp437.h"
#include "console/utf8.h"

namespace {

// The bytes whose glyph reads back as another code.
std::vector<unsigned char> bytesNotGivenBack() {
    std::vector<unsigned char> codes;
    for (int code = 0; code < 256; ++code) {
        auto byte = static_cast<std::uint8_t>(code);
        // A code whose glyph has no way back compares unequal too, as an empty optional equals no
        // byte.
        if (unicodeToCp437(cp437ToUnicode(byte)) != byte) codes.push_back(byte);
    }
    return codes;
}

} // namespace

ByteMap glyphMap() {
    ByteMap map;
    for (int code = 0; code < 256; ++code) {
        std::string glyph;
        appendUtf8(glyph, cp437ToUnicode(static_cast<std::uint8_t>(code)));
        mapByte(map, static_cast<unsigned char>(code), glyph);
    }
    return map;
}

void mapByte(ByteMap& map, unsigned char code, std::string_view replacement) {
    // A replacement is cut at eight bytes; an empty one drops the byte from the output.
    std::size_t length = std::min(replacement.size(), map.to[code].size());
    std::copy_n(replacement.begin(), length, map.to[code].begin());
    map.length[code] = static_cast<std::uint8_t>(length);
    map.plain[code] = length == 1 && static_cast<unsigned char>(replacement[0]) == code;
    // Counted afresh at each call, so mapping a byte twice counts it once. The count runs on past
    // the eight places, which tells skipPlainAscii that the list is incomplete.
    map.asciiExceptionCount = 0;
    for (int ascii = 0x20; ascii < 0x7f; ++ascii) {
        if (map.plain[ascii]) continue;
        if (map.asciiExceptionCount < static_cast<int>(map.asciiExceptions.size()))
            map.asciiExceptions[map.asciiExceptionCount] = static_cast<char>(ascii);
        ++map.asciiExceptionCount;
    }
}

namespace {

// Past the run of printable ASCII bytes, none of them an exception, that starts at `at`: where
// the byte-by-byte look carries on.
const char* skipPlainAscii(const char* at, const char* end, const ByteMap& map) {
#if defined(__SSE2__)
    if (map.asciiExceptionCount > static_cast<int>(map.asciiExceptions.size())) return at;
    const __m128i belowBlank = _mm_set1_epi8(0x1f);
    const __m128i delete_ = _mm_set1_epi8(0x7f);
    while (end - at >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Signed compares: bytes from 0x80 up are negative, so below the blank too.
        __m128i plain =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, belowBlank), _mm_cmplt_epi8(bytes, delete_));
        for (int i = 0; i < map.asciiExceptionCount; ++i)
            plain = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(map.asciiExceptions[i])),
                                     plain);
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(plain));
        // Bit i of the mask is byte i, so the lowest clear bit is the first byte to stop at: with
        // bytes 0 to 4 plain and byte 5 an exception, the answer is at + 5.
        if (mask != 0xffff) return at + __builtin_ctz(~mask);
        at += 16;
    }
#else
    (void)end;
    (void)map;
#endif
    return at;
}

} // namespace

void appendMapped(std::string& out, std::string_view bytes, const ByteMap& map) {
    // Gathered in a buffer of our own and appended in large pieces: a text of short runs
    // between accented letters would otherwise cost an append a run.
    char buffer[16384];
    std::size_t used = 0;
    auto flush = [&] {
        out.append(buffer, used);
        used = 0;
    };
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    while (at < end) {
        const char* run = at;
        at = skipPlainAscii(at, end, map);
        while (at < end && map.plain[static_cast<unsigned char>(*at)])
            ++at;
        auto length = static_cast<std::size_t>(at - run);
        // A run that does not fit goes out after what is gathered, to keep the order; one of 16384
        // bytes or more skips the buffer, and its length of 0 makes the copy below do nothing.
        if (length > sizeof buffer - used) {
            flush();
            if (length >= sizeof buffer) {
                out.append(run, length);
                length = 0;
            }
        }
        std::memcpy(buffer + used, run, length);
        used += length;
        if (at == end) break;
        auto code = static_cast<unsigned char>(*at++);
        // Room is asked for the whole slot because all eight bytes are copied; only the length
        // counts, so after "&lt;" the next write starts four bytes on and covers the rest.
        if (used + map.to[code].size() > sizeof buffer) flush();
        std::memcpy(buffer + used, map.to[code].data(), map.to[code].size());
        used += map.length[code];
    }
    flush();
}

std::string glyphText(std::string_view bytes) {
    static const ByteMap glyphs = glyphMap();
    std::string text;
    appendMapped(text, bytes, glyphs);
    return text;
}

bool cp437FromUtf8(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    while (!utf8.empty()) {
        Utf8Char read = readUtf8(utf8);
        if (read.read != Utf8Read::character) return false;
        std::optional<std::uint8_t> code = unicodeToCp437(read.codePoint);
        if (!code) return false;
        bytes += static_cast<char>(*code);
        utf8.remove_prefix(read.length);
    }
    return true;
}

bool glyphsGiveBack(std::string_view bytes) {
    static const std::vector<unsigned char> lost = bytesNotGivenBack();
    // memchr may not be given the null pointer an empty view can hold.
    if (bytes.empty()) return true;
    return std::none_of(lost.begin(), lost.end(), [&](unsigned char code) {
        return std::memchr(bytes.data(), code, bytes.size()) != nullptr;
    });
}
