#pragma once
// Finding a piece of text in a message the way a person means it: a substring, letter case
// ignored (A-Z and the code page's own upper/lower pairs), over the sender, the addressee, the
// subject and the text. The query and the message are code-page-437 bytes; nothing is a pattern.
//
// A match never runs across a CR, the text's line end, so a query holding a CR matches nothing.
// In a message's text a match counts only on a line, one that a CR ends: the bytes after the
// last CR are no line, the reader never shows them, and a hit there would open a message with
// nothing to see. An empty query matches everywhere: it is the caller's choice to refuse one.
//
// The board-wide search streams text files in large blocks, so findMatch works on any stretch of
// bytes and runs at memory speed: candidates come from a vector scan for two of the query's
// rarest bytes (either case), and a query that draws too many false candidates (long runs of one
// letter) goes over to a Knuth-Morris-Pratt scan, so the cost stays linear whatever the bytes.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

// The lower-case partner of an upper-case letter of the code page, else the code itself.
unsigned char foldCp437(unsigned char code);

// A query made ready for searching, once, before a search of any length.
struct FindText {
    std::string folded;          // the query, every byte folded
    bool matchesNothing = false; // the query holds a CR
    // The two positions of the query the vector scan looks at, and their bytes in either case.
    std::size_t firstProbe = 0;
    std::size_t secondProbe = 0;
    std::array<unsigned char, 2> firstBytes{};
    std::array<unsigned char, 2> secondBytes{};
    // The Knuth-Morris-Pratt fallback: for each prefix of `folded`, the length of its longest
    // proper prefix that is also its suffix.
    std::vector<std::size_t> borders;
};

FindText makeFindText(std::string_view query);

// The position of the first match that starts at or after `from`, or npos.
std::size_t findMatch(const FindText& find, std::string_view bytes, std::size_t from);

// A message's text searched piece by piece as it is read, in order: a match may run across two
// pieces, and it is found once a CR after it shows that it lies on a line.
struct TextSearch {
    std::string tail;             // the end of what came so far, a byte short of the query
    bool matchOnOpenLine = false; // a match came, and no CR after it yet
    bool found = false;
};

// A new text, the storage of the last one kept.
void startTextSearch(TextSearch& search);
void searchTextPiece(const FindText& find, TextSearch& search, std::string_view piece);

// Whether the query is on one of the lines of `text`, a message's bytes in the text file.
bool textHolds(const FindText& find, std::string_view text);

// Whether the query is in the sender, the addressee or the subject (each up to its first NUL, as
// the lists show them) or on a line of `text`.
bool messageMatches(const FindText& find, const MessageHeader& header, std::string_view text);
