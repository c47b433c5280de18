// The matcher's rules: which letters fold, where each field ends, that no match runs across a
// CR, and matches at the very edges of what is searched.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cwctype>
#include <string>

#include "console/cp437.h"
#include "find/find_text.h"

namespace {

constexpr std::size_t none = std::string::npos;

MessageHeader headerWith(const std::string& from, const std::string& to,
                         const std::string& subject) {
    MessageHeader header;
    std::copy_n(from.begin(), std::min(from.size(), textFieldSize), header.fromName.begin());
    std::copy_n(to.begin(), std::min(to.size(), textFieldSize), header.toName.begin());
    std::copy_n(subject.begin(), std::min(subject.size(), textFieldSize), header.subject.begin());
    return header;
}

// Every pair the code page holds both cases of, checked against the C library's own case
// mapping of the glyphs rather than against a list: a pair missing from the fold shows here.
TEST(FindText, FoldsExactlyTheCodePagesUpperAndLowerPairs) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    int pairs = 0;
    for (int upper = 0; upper < 256; ++upper) {
        for (int lower = 0; lower < 256; ++lower) {
            wint_t upperGlyph = cp437ToUnicode(static_cast<std::uint8_t>(upper));
            wint_t lowerGlyph = cp437ToUnicode(static_cast<std::uint8_t>(lower));
            bool casePair = upper != lower && upperGlyph != lowerGlyph &&
                            std::towlower(upperGlyph) == lowerGlyph;
            if (!casePair) continue;
            ++pairs;
            EXPECT_EQ(foldCp437(static_cast<unsigned char>(upper)), lower) << "code " << upper;
            EXPECT_EQ(foldCp437(static_cast<unsigned char>(lower)), lower) << "code " << lower;
        }
    }
    EXPECT_EQ(pairs, 26 + 10);
    // Nothing else folds: a code that folds is the upper half of one of those pairs.
    for (int code = 0; code < 256; ++code) {
        unsigned char folded = foldCp437(static_cast<unsigned char>(code));
        if (folded == code) continue;
        EXPECT_EQ(std::towlower(cp437ToUnicode(static_cast<std::uint8_t>(code))),
                  static_cast<wint_t>(cp437ToUnicode(folded)))
            << "code " << code;
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(FindText, EachAccentedPairMatchesEitherWay) {
    const std::pair<unsigned char, unsigned char> pairs[] = {
        {0x9A, 0x81}, {0x8E, 0x84}, {0x90, 0x82}, {0x80, 0x87}, {0x99, 0x94},
        {0x8F, 0x86}, {0x92, 0x91}, {0xA5, 0xA4}, {0xE4, 0xE5}, {0xE8, 0xED}};
    for (auto [upper, lower] : pairs) {
        SCOPED_TRACE(int{upper});
        std::string upperText = std::string("x") + static_cast<char>(upper) + "y";
        std::string lowerText = std::string("X") + static_cast<char>(lower) + "Y";
        EXPECT_EQ(findMatch(makeFindText(upperText), "--" + lowerText, 0), 2u);
        EXPECT_EQ(findMatch(makeFindText(lowerText), "--" + upperText, 0), 2u);
    }
    // Accented letters whose other case the code page lacks stay apart from the plain letter.
    EXPECT_EQ(findMatch(makeFindText("\x85"), "a A \xB7", 0), none); // a grave
    EXPECT_EQ(findMatch(makeFindText("\xE1"), "ss SS", 0), none);    // sharp s
}

TEST(FindText, FindsTheFirstMatchAtOrAfterTheStart) {
    struct Case {
        std::string query;
        std::string bytes;
        std::size_t from;
        std::size_t expected;
    };
    const Case cases[] = {
        {"modem", "Modem init strings", 0, 0},    // at the very start
        {"STRINGS", "Modem init strings", 0, 11}, // at the very end
        {"s", "Modem init strings", 13, 17},      // the last byte
        {"modem", "modem MODEM", 1, 6},           // from a later start
        {"modem", "modem", 1, none},              // the only match begins earlier
        {"modem", "mode", 0, none},               // the bytes end inside the query
        {"line\rtwo", "line\rtwo", 0, none},      // a query with a CR matches nothing
        {"one\rt", "one\rtwo", 0, none},          // however it is placed
        {"onetwo", "one\rtwo", 0, none},          // and a CR is not skipped
        {"a\nb", "a\nb", 0, 0},                   // LF is part of a line
        {std::string("a\0b", 3), std::string("xa\0b", 4), 0, 1}, // NUL is a byte like any
        {"", "abc", 2, 2},                                       // the empty query, where it starts
        {"", "abc", 3, 3},
        {"", "abc", 4, none}, // a start past the end
        {"x", "", 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query + " in " + c.bytes);
        EXPECT_EQ(findMatch(makeFindText(c.query), c.bytes, c.from), c.expected);
    }
}

// The vector scan takes sixteen positions at a time: matches in every place relative to those
// blocks, and near the end where the scan goes on byte by byte, are all found.
TEST(FindText, FindsAMatchAtEveryPlaceInALongStretch) {
    for (std::size_t length : {1u, 2u, 3u, 7u, 17u, 40u}) {
        std::string query;
        for (std::size_t i = 0; i < length; ++i)
            query += static_cast<char>('a' + i % 26);
        FindText find = makeFindText(query);
        for (std::size_t at = 0; at + length <= 100; ++at) {
            std::string bytes(100, '.');
            bytes.replace(at, length, query);
            ASSERT_EQ(findMatch(find, bytes, 0), at) << "length " << length << " at " << at;
        }
    }
}

// Queries whose bytes are everywhere in the text make candidates at nearly every position that
// fail late; past a point the search goes over to its linear scan. Both must give the right
// answer, in either case, where a match overlaps the partial matches before it.
TEST(FindText, QueriesThatMakeManyCandidatesGiveTheRightAnswer) {
    std::string run = std::string(300, 'a') + "b";
    std::string text = std::string(100000, 'A') + "B";
    EXPECT_EQ(findMatch(makeFindText(run), text, 0), text.size() - run.size());
    EXPECT_EQ(findMatch(makeFindText(run), text.substr(0, text.size() - 1), 0), none);

    std::string query, pairs;
    for (int i = 0; i < 20; ++i)
        query += "qz";
    query += "qq";
    for (int i = 0; i < 1000; ++i)
        pairs += "QZ";
    FindText overlapping = makeFindText(query);
    EXPECT_EQ(findMatch(overlapping, pairs, 0), none);
    EXPECT_EQ(findMatch(overlapping, pairs + "QQ", 0), pairs.size() + 2 - 42);
    std::string twice = pairs + "QQ" + pairs + "QQ";
    EXPECT_EQ(findMatch(overlapping, twice, pairs.size()), twice.size() - 42);
}

// Runs of one letter a byte shorter than a query of that letter make a candidate at nearly every
// position, each failing late, so the scan goes over to its linear one part way through; wherever
// that happens relative to the runs, none of them is a match, and the first run long enough is.
TEST(FindText, ALinearScanTakingOverMidRunFindsNoRunShorterThanTheQuery) {
    for (std::size_t length = 12; length <= 23; ++length) {
        FindText find = makeFindText(std::string(length, 'e'));
        std::string run = std::string(length - 1, 'E') + "x";
        for (std::size_t offset = 0; offset < 16 + length; ++offset) {
            std::string bytes(offset, '.');
            while (bytes.size() < 20000)
                bytes += run;
            ASSERT_EQ(findMatch(find, bytes, 0), none) << "length " << length << " at " << offset;
            ASSERT_EQ(findMatch(find, bytes + std::string(length, 'E'), 0), bytes.size())
                << "length " << length << " at " << offset;
        }
    }
}

// Bytes that end where a page without access begins: a load past their end, which a
// std::string's terminator would hide, is a crash here in every build.
TEST(FindText, TheScanReadsNothingPastTheEndOfTheBytes) {
    auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* pages =
        mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + pageSize, pageSize, PROT_NONE), 0);
    char* end = static_cast<char*>(pages) + pageSize;
    const std::string queries[] = {"a", "ab", "modem", std::string(16, 'q') + "z",
                                   std::string(40, 'w')};
    for (const std::string& query : queries) {
        FindText find = makeFindText(query);
        // Every size near the vector scan's blocks of sixteen, the query's first bytes at the
        // very end (a candidate the scan must not look past), and one match just before them.
        for (std::size_t size = 0; size <= 100 + query.size(); ++size) {
            char* begin = end - size;
            std::fill(begin, end, '.');
            std::size_t partial = std::min(size, query.size() - 1);
            std::copy_n(query.begin(), partial, end - partial);
            std::string_view bytes(begin, size);
            ASSERT_EQ(findMatch(find, bytes, 0), none) << query << " in " << size;
            if (size < query.size() + partial) continue;
            std::size_t at = size - partial - query.size();
            std::copy(query.begin(), query.end(), begin + at);
            ASSERT_EQ(findMatch(find, bytes, 0), at) << query << " in " << size;
        }
    }
    munmap(pages, 2 * pageSize);
}

// The bytes after a text's last CR are no line: the reader drops them, so nothing is found
// there, and a text without any CR has no line at all.
TEST(FindText, NothingIsFoundAfterTheTextsLastCr) {
    struct Case {
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"visible line\rhiddentail", false}, {"hiddentail", false},     {"hiddentail\r", true},
        {"a\rHIDDENTAIL\rrest", true},       {"\r\rhiddentail", false}, {"", false},
    };
    FindText find = makeFindText("hiddentail");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textHolds(find, c.text), c.found);
        EXPECT_EQ(messageMatches(find, headerWith("All", "All", "Hello"), c.text), c.found);
    }
}

// A text given in pieces finds what the text holds wherever it is cut: a match across a cut,
// and one whose line only a later piece ends.
TEST(FindText, ATextSearchedInPiecesFindsWhatItsLinesHold) {
    const std::string texts[] = {"ab\rxxMoDeMyy\rzz", "modem",   "modem\r",      "xmode\rm\r",
                                 "mo\rdem\r",         "zmodemz", "\rmodemmodem", "modemz\r"};
    const std::string queries[] = {"modem", "mode", "ModemModem", "m"};
    for (const std::string& query : queries) {
        FindText find = makeFindText(query);
        std::string lowerQuery;
        for (char c : query)
            lowerQuery += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& text : texts) {
            std::string lower;
            for (char c : text.substr(0, text.rfind('\r') == none ? 0 : text.rfind('\r')))
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool expected = lower.find(lowerQuery) != none;
            for (std::size_t first = 0; first <= text.size(); ++first) {
                for (std::size_t second = first; second <= text.size(); ++second) {
                    TextSearch search;
                    searchTextPiece(find, search, std::string_view(text).substr(0, first));
                    searchTextPiece(find, search,
                                    std::string_view(text).substr(first, second - first));
                    searchTextPiece(find, search, std::string_view(text).substr(second));
                    ASSERT_EQ(search.found, expected)
                        << query << " in " << text << " cut at " << first << ", " << second;
                }
            }
            TextSearch byteByByte;
            startTextSearch(byteByByte);
            for (char c : text)
                searchTextPiece(find, byteByByte, std::string_view(&c, 1));
            EXPECT_EQ(byteByByte.found, expected) << query << " in " << text << " byte by byte";
        }
    }
}

TEST(FindText, MatchesInEachFieldUpToItsNulAndInTheText) {
    struct Case {
        const char* what;
        MessageHeader header;
        std::string text;
        bool matches;
    };
    const Case cases[] = {
        {"sender", headerWith("Dana Whitlock", "All", "Hello"), "", true},
        {"addressee", headerWith("All", "dana whitlock", "Hello"), "", true},
        {"subject", headerWith("All", "All", "Re: DANA WHITLOCK"), "", true},
        {"text", headerWith("All", "All", "Hello"), "line one\rsigned, Dana Whitlock\r", true},
        {"nowhere", headerWith("All", "All", "Hello"), "Dana\rWhitlock\r", false},
        {"after the sender's NUL", headerWith(std::string("Dana\0 Whitlock", 14), "", ""), "",
         false},
        {"after the subject's NUL", headerWith("", "", std::string("x\0Dana Whitlock", 15)), "",
         false},
        // The three fields lie one after the other in the record: no match runs from one to
        // the next, even when the first fills its slot.
        {"across two fields", headerWith(std::string(57, 'x') + "Dana", " Whitlock", ""), "",
         false},
        {"a field without NUL, at its end",
         headerWith(std::string(48, 'x') + "Dana Whitlock", "", ""), "", true},
    };
    FindText find = makeFindText("dana whitlock");
    for (const Case& c : cases)
        EXPECT_EQ(messageMatches(find, c.header, c.text), c.matches) << c.what;
    EXPECT_TRUE(messageMatches(makeFindText(""), MessageHeader{}, ""));
}

} // namespace
