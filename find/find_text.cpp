#include "find/find_text.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Upper-case codes and their lower-case partners: A-Z, and every pair the code page holds both
// halves of (its other accented letters and Greek letters have only one case in it).
constexpr std::pair<unsigned char, unsigned char> codePagePairs[] = {
    {0x80, 0x87}, // C cedilla
    {0x8E, 0x84}, // A diaeresis
    {0x8F, 0x86}, // A ring
    {0x90, 0x82}, // E acute
    {0x92, 0x91}, // AE
    {0x99, 0x94}, // O diaeresis
    {0x9A, 0x81}, // U diaeresis
    {0xA5, 0xA4}, // N tilde
    {0xE4, 0xE5}, // sigma
    {0xE8, 0xED}, // phi
};

struct FoldTables {
    std::array<unsigned char, 256> fold{};
    std::array<unsigned char, 256> other{}; // the code's partner in the other case, else itself
};

constexpr FoldTables makeFoldTables() {
    FoldTables tables;
    for (int code = 0; code < 256; ++code) {
        tables.fold[code] = static_cast<unsigned char>(code);
        tables.other[code] = static_cast<unsigned char>(code);
    }
    for (int upper = 'A'; upper <= 'Z'; ++upper) {
        tables.fold[upper] = static_cast<unsigned char>(upper - 'A' + 'a');
        tables.other[upper] = static_cast<unsigned char>(upper - 'A' + 'a');
        tables.other[upper - 'A' + 'a'] = static_cast<unsigned char>(upper);
    }
    for (auto [upper, lower] : codePagePairs) {
        tables.fold[upper] = lower;
        tables.other[upper] = lower;
        tables.other[lower] = upper;
    }
    return tables;
}

constexpr FoldTables foldTables = makeFoldTables();

// How common a folded byte is in a board's texts, roughly (English prose, quotes, numbers); the
// rarest bytes of a query make the fewest false candidates.
int commonness(char code) {
    auto folded = static_cast<unsigned char>(code);
    static constexpr const char* byFrequency = " etaoinshrdlcumwfgypb.,vk0>1'-2\"x9j35q4z687:";
    const char* at = std::strchr(byFrequency, code);
    if (folded != 0 && at != nullptr) return 100 - static_cast<int>(at - byFrequency);
    return folded < 128 ? 10 : 5;
}

void chooseProbes(FindText& find) {
    const std::string& folded = find.folded;
    std::size_t first = 0;
    for (std::size_t i = 1; i < folded.size(); ++i)
        if (commonness(folded[i]) < commonness(folded[first])) first = i;
    // The second probe is the next rarest; between equals, a byte other than the first filters
    // better than the same byte again.
    auto secondScore = [&](std::size_t i) {
        return 2 * commonness(folded[i]) + (folded[i] == folded[first] ? 1 : 0);
    };
    std::size_t second = first;
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (i != first && (second == first || secondScore(i) < secondScore(second))) second = i;
    find.firstProbe = first;
    find.secondProbe = second;
    auto bothCases = [](char code) {
        auto byte = static_cast<unsigned char>(code);
        return std::array<unsigned char, 2>{byte, foldTables.other[byte]};
    };
    find.firstBytes = bothCases(folded[first]);
    find.secondBytes = bothCases(folded[second]);
}

void computeBorders(FindText& find) {
    const std::string& folded = find.folded;
    find.borders.assign(folded.size() + 1, 0);
    std::size_t border = 0;
    for (std::size_t i = 1; i < folded.size(); ++i) {
        while (border > 0 && folded[i] != folded[border])
            border = find.borders[border];
        if (folded[i] == folded[border]) ++border;
        find.borders[i + 1] = border;
    }
}

// How many bytes at `at` agree with the query, up to its whole length.
std::size_t agreeingBytes(const FindText& find, const unsigned char* at) {
    const std::string& folded = find.folded;
    std::size_t i = 0;
    while (i < folded.size() && foldTables.fold[at[i]] == static_cast<unsigned char>(folded[i]))
        ++i;
    return i;
}

// The linear scan: every byte looked at once, whatever the query and the bytes.
std::size_t findByBorders(const FindText& find, std::string_view bytes, std::size_t from) {
    const std::string& folded = find.folded;
    std::size_t matched = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        unsigned char c = foldTables.fold[static_cast<unsigned char>(bytes[i])];
        while (matched > 0 && c != static_cast<unsigned char>(folded[matched]))
            matched = find.borders[matched];
        if (c == static_cast<unsigned char>(folded[matched])) ++matched;
        if (matched == folded.size()) return i + 1 - folded.size();
    }
    return std::string_view::npos;
}

// Candidates may cost at most this many compared bytes for each byte scanned (plus a start
// allowance) before the scan goes over to the linear one.
constexpr std::size_t verifyBudgetPerByte = 4;
constexpr std::size_t verifyAllowance = 4096;

struct CandidateScan {
    const FindText& find;
    const unsigned char* data;
    std::size_t last; // the last position a match may start at
    std::size_t verified = 0;

    bool overBudget(std::size_t from, std::size_t at) const {
        return verified > verifyAllowance + verifyBudgetPerByte * (at - from);
    }
    bool isCandidate(std::size_t at) const {
        unsigned char a = data[at + find.firstProbe];
        unsigned char b = data[at + find.secondProbe];
        return (a == find.firstBytes[0] || a == find.firstBytes[1]) &&
               (b == find.secondBytes[0] || b == find.secondBytes[1]);
    }
};

} // namespace

unsigned char foldCp437(unsigned char code) {
    return foldTables.fold[code];
}

FindText makeFindText(std::string_view query) {
    FindText find;
    find.folded.reserve(query.size());
    for (unsigned char code : query)
        find.folded += static_cast<char>(foldCp437(code));
    find.matchesNothing = query.find('\r') != std::string_view::npos;
    if (!find.folded.empty()) chooseProbes(find);
    computeBorders(find);
    return find;
}

std::size_t findMatch(const FindText& find, std::string_view bytes, std::size_t from) {
    constexpr std::size_t none = std::string_view::npos;
    std::size_t length = find.folded.size();
    if (find.matchesNothing || from > bytes.size() || bytes.size() - from < length) return none;
    if (length == 0) return from;

    CandidateScan scan{find, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size() - length};
    std::size_t at = from;
    auto verify = [&](std::size_t candidate) {
        std::size_t agreeing = agreeingBytes(find, scan.data + candidate);
        scan.verified += agreeing + 1;
        return agreeing == length;
    };
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(find.firstBytes[0]));
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(find.firstBytes[1]));
    const __m128i second0 = _mm_set1_epi8(static_cast<char>(find.secondBytes[0]));
    const __m128i second1 = _mm_set1_epi8(static_cast<char>(find.secondBytes[1]));
    // Sixteen starting positions at a time: both probes loaded at their offsets from them.
    while (at + 16 <= scan.last + 1) {
        auto load = [&](std::size_t offset) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(scan.data + at + offset));
        };
        __m128i a = load(find.firstProbe);
        __m128i b = load(find.secondProbe);
        __m128i hits =
            _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, first0), _mm_cmpeq_epi8(a, first1)),
                          _mm_or_si128(_mm_cmpeq_epi8(b, second0), _mm_cmpeq_epi8(b, second1)));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (mask != 0) {
            std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (verify(candidate)) return candidate;
            mask &= mask - 1;
        }
        at += 16;
        if (scan.overBudget(from, at)) return findByBorders(find, bytes, at);
    }
#endif
    for (; at <= scan.last; ++at) {
        if (scan.isCandidate(at) && verify(at)) return at;
        if (scan.overBudget(from, at)) return findByBorders(find, bytes, at + 1);
    }
    return none;
}

namespace {

bool lineEndsAfter(std::string_view bytes, std::size_t at) {
    return at < bytes.size() && std::memchr(bytes.data() + at, '\r', bytes.size() - at) != nullptr;
}

// What of one piece a match may still need from the next: a byte less than the query.
std::size_t carriedBytes(const FindText& find) {
    return find.folded.empty() ? 0 : find.folded.size() - 1;
}

// Where in `piece` the first match of the text so far ends that the pieces before had not
// shown: one that starts in the tail carried from them, else one within the piece.
std::size_t firstMatchEnd(const FindText& find, TextSearch& search, std::string_view piece) {
    constexpr std::size_t none = std::string_view::npos;
    std::size_t length = find.folded.size();
    if (!search.tail.empty()) {
        // A match lying wholly in the tail was seen with the piece before, so one found here
        // ends in this piece.
        std::size_t carried = search.tail.size();
        search.tail.append(piece.substr(0, carriedBytes(find)));
        std::size_t at = findMatch(find, search.tail, 0);
        search.tail.resize(carried);
        if (at != none) return at + length - carried;
    }
    std::size_t at = findMatch(find, piece, 0);
    return at == none ? none : at + length;
}

void carryTail(const FindText& find, TextSearch& search, std::string_view piece) {
    std::size_t carried = carriedBytes(find);
    if (piece.size() >= carried) {
        search.tail.assign(piece.substr(piece.size() - carried));
        return;
    }
    search.tail.append(piece);
    search.tail.erase(0, search.tail.size() - std::min(search.tail.size(), carried));
}

} // namespace

void startTextSearch(TextSearch& search) {
    search.tail.clear();
    search.matchOnOpenLine = false;
    search.found = false;
}

void searchTextPiece(const FindText& find, TextSearch& search, std::string_view piece) {
    if (search.found || piece.empty()) return;
    // Only a line end is wanted now: the first match lies before it, whatever else comes.
    if (search.matchOnOpenLine) {
        search.found = lineEndsAfter(piece, 0);
        return;
    }
    std::size_t matchEnd = firstMatchEnd(find, search, piece);
    if (matchEnd != std::string_view::npos) {
        // No CR after the first match of a piece means none after any later match either.
        search.found = lineEndsAfter(piece, matchEnd);
        search.matchOnOpenLine = !search.found;
        return;
    }
    carryTail(find, search, piece);
}

bool textHolds(const FindText& find, std::string_view text) {
    TextSearch search;
    searchTextPiece(find, search, text);
    return search.found;
}

namespace {

bool contains(const FindText& find, std::string_view bytes) {
    return findMatch(find, bytes, 0) != std::string_view::npos;
}

} // namespace

bool messageMatches(const FindText& find, const MessageHeader& header, std::string_view text) {
    return contains(find, fieldValue(header.fromName)) ||
           contains(find, fieldValue(header.toName)) ||
           contains(find, fieldValue(header.subject)) || textHolds(find, text);
}
