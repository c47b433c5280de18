#pragma once
// One message of the board as a message of an mbox file, in the mboxrd form: a "From " line, the
// header, a blank line, the body, and a blank line after it. A body line that starts with
// "From " after any run of '>' gets one more '>', so a reader that takes one away from every
// such line gets the text back.
//
// A maildir's message is a file of its own, which no line can end: the same header and body
// without the "From " line, the quoting and the blank line after it, so a mail reader that never
// takes a '>' away (mutt, neomutt) shows the text as it is.
//
// The body is the message's text in UTF-8: each CR ends a line (an LF right after a CR belongs
// to that line end and is dropped), every other byte is its glyph, control codes included, as
// the reader draws them. The bytes after the last CR, which the reader does not show, are kept as
// a last line. The body is made a piece at a time, so a text of any length passes through a
// small buffer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

struct MboxMessage {
    int conferenceNumber = 0;
    std::string_view conferenceName;
    const MessageHeader* header = nullptr;
    std::string messageId; // without the angle brackets
    std::vector<std::string>
        references{}; // the messages it answers, the first first; its parent last
    // Of its date in the zone the export was given, in minutes east of UTC; none: -0000.
    std::optional<int> utcOffsetMinutes{};
};

// The "From " line and the header, up to and including the blank line before the body.
void appendMboxHeader(std::string& out, const MboxMessage& message);
// The header alone, up to and including the blank line: a maildir's message starts with it.
void appendMailHeader(std::string& out, const MboxMessage& message);

// A line's first bytes are held while they may yet spell ">...>From ": `headQuotes` '>'s, then
// the first `headFrom` letters of "From".
struct MboxBody {
    // An mbox's message; false for a file of its own, whose "From " lines stay as they are and
    // which ends with its last line.
    bool inMbox = true;
    bool atLineStart = true;
    bool afterCr = false;
    std::size_t headQuotes = 0;
    std::size_t headFrom = 0;
};

void appendMboxBody(std::string& out, MboxBody& body, std::string_view text);
// Ends the last line and, in an mbox, the message; the body is then ready for another.
void finishMboxBody(std::string& out, MboxBody& body);
