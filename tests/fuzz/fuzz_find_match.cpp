// The matcher against the plainest matcher there is: every start position tried, byte by byte,
// through a fold written out pair by pair. The input is a query length, the query, a start
// offset and the bytes searched; the bytes also fill the header's three fields.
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
    if (size < 2) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t queryLength = std::min<std::size_t>(data[0] % 24, size - 2);
    std::string_view query = input.substr(1, queryLength);
    std::size_t from = data[1 + queryLength];
    std::string_view bytes = input.substr(2 + queryLength);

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
    bool expectedMatch = plainFind(query, text, 0) != std::string_view::npos;
    for (std::string_view field : fields)
        expectedMatch = expectedMatch || plainFind(query, field, 0) != std::string_view::npos;
    FUZZ_CHECK(messageMatches(find, header, text) == expectedMatch);
    return 0;
}
