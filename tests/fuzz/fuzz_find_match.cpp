// The matcher against the plainest matcher there is: every start position tried, byte by byte,
// through a fold written out pair by pair. The input is a shape byte, the query, a start offset
// and the bytes searched; the bytes also fill the header's three fields, and are searched as a
// message's text given in pieces.
//
// The shape: its low five bits, modulo 24, are the query's length; bit 5 makes the query its
// first byte repeated, one letter over and over, and the bytes searched runs of that letter, one
// a byte; bits 6 and 7 repeat the bytes searched up to 1, 4 or 16 KiB. Runs of one letter a
// little shorter than such a query draw false candidates until the scan goes over to its linear
// one part way through a run, which the fuzzer would hardly reach from bytes of its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "find/find_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

unsigned char plainFold(unsigned char code) {
    if (code >= 'A' && code <= 'Z') return static_cast<unsigned char>(code + 32);
    switch (code) {
    case 0x80: return 0x87;
    case 0x8E: return 0x84;
    case 0x8F: return 0x86;
    case 0x90: return 0x82;
    case 0x92: return 0x91;
    case 0x99: return 0x94;
    case 0x9A: return 0x81;
    case 0xA5: return 0xA4;
    case 0xE4: return 0xE5;
    case 0xE8: return 0xED;
    default: return code;
    }
}

std::size_t plainFind(std::string_view query, std::string_view bytes, std::size_t from) {
    if (query.find('\r') != std::string_view::npos) return std::string_view::npos;
    for (std::size_t at = from; at + query.size() <= bytes.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < query.size() && same; ++i)
            same = plainFold(static_cast<unsigned char>(bytes[at + i])) ==
                   plainFold(static_cast<unsigned char>(query[i]));
        if (same) return at;
    }
    return std::string_view::npos;
}

// The text as the reader shows it: its lines, the bytes after its last CR dropped.
std::string_view textLines(std::string_view text) {
    std::size_t lastCr = text.rfind('\r');
    return lastCr == std::string_view::npos ? std::string_view() : text.substr(0, lastCr + 1);
}

bool plainTextHolds(std::string_view query, std::string_view text) {
    std::string_view lines = textLines(text);
    return !lines.empty() && plainFind(query, lines, 0) != std::string_view::npos;
}

// Each byte of `lengths` a run of up to 31 of `letter`, in the other case when its bit 5 is set,
// and a '.' after it unless its top bit is set.
std::string runsOf(char letter, std::string_view lengths) {
    bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    char otherCase = isLetter ? static_cast<char>(letter ^ 0x20) : letter;
    std::string bytes;
    for (unsigned char length : lengths) {
        bytes.append(length & 0x1F, (length & 0x20) != 0 ? otherCase : letter);
        if ((length & 0x80) == 0) bytes += '.';
    }
    return bytes;
}

std::string repeatedTo(std::string_view unit, std::size_t size) {
    std::string bytes(unit);
    while (!unit.empty() && bytes.size() < size)
        bytes.append(unit);
    return bytes;
}

std::string_view upToNul(std::string_view field) {
    return field.substr(0, field.find('\0'));
}

TextField fieldFrom(std::string_view bytes, std::size_t offset) {
    TextField field{};
    if (offset < bytes.size())
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    std::min(textFieldSize, bytes.size() - offset), field.begin());
    return field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    unsigned shape = data[0];
    bool oneLetter = (shape & 0x20) != 0;
    std::size_t queryLength = (shape & 0x1F) % 24;
    std::size_t queryBytes = std::min(oneLetter ? std::size_t{1} : queryLength, size - 2);
    std::string query =
        oneLetter ? std::string(queryLength, input[1]) : std::string(input.substr(1, queryBytes));
    std::size_t from = data[1 + queryBytes];
    constexpr std::size_t repeatedSizes[] = {0, 1 << 10, 4 << 10, 16 << 10};
    std::string_view rest = input.substr(2 + queryBytes);
    std::string unit = oneLetter ? runsOf(input[1], rest) : std::string(rest);
    std::string searched = repeatedTo(unit, repeatedSizes[shape >> 6]);
    std::string_view bytes(searched);

    FindText find = makeFindText(query);
    for (int code = 0; code < 256; ++code)
        FUZZ_CHECK(foldCp437(static_cast<unsigned char>(code)) ==
                   plainFold(static_cast<unsigned char>(code)));

    // Every match in turn, not only the first, so positions after a match are searched too.
    std::size_t expected = plainFind(query, bytes, std::min(from, bytes.size() + 1));
    std::size_t found = findMatch(find, bytes, from);
    if (from > bytes.size())
        FUZZ_CHECK(found == std::string_view::npos);
    else
        FUZZ_CHECK(found == expected);
    for (int rounds = 0; found != std::string_view::npos && rounds < 64; ++rounds) {
        std::size_t next = found + 1;
        found = findMatch(find, bytes, next);
        FUZZ_CHECK(found == plainFind(query, bytes, next));
    }

    MessageHeader header;
    header.fromName = fieldFrom(bytes, 0);
    header.toName = fieldFrom(bytes, textFieldSize);
    header.subject = fieldFrom(bytes, 2 * textFieldSize);
    std::string_view fields[] = {upToNul(std::string_view(header.fromName.data(), textFieldSize)),
                                 upToNul(std::string_view(header.toName.data(), textFieldSize)),
                                 upToNul(std::string_view(header.subject.data(), textFieldSize))};
    std::string_view text = bytes.substr(std::min(bytes.size(), std::size_t{7}));
    bool expectedMatch = plainTextHolds(query, text);
    for (std::string_view field : fields)
        expectedMatch = expectedMatch || plainFind(query, field, 0) != std::string_view::npos;
    FUZZ_CHECK(messageMatches(find, header, text) == expectedMatch);

    // The text in pieces of one size, as a long text is read.
    std::size_t pieceSize = from % 61 + 1;
    TextSearch search;
    for (std::size_t at = 0; at < text.size(); at += pieceSize)
        searchTextPiece(find, search, text.substr(at, pieceSize));
    FUZZ_CHECK(search.found == plainTextHolds(query, text));
    return 0;
}
