#pragma once
// The pages of the board as a static site: the conference index, a conference's message list (a
// page per 1,000 messages) and a page per message in the reader's look: the header box with its
// fields and flags in the reader's colours, then the text, each line in the reader's quote colour
// (formats/quote_colour.h), all in the code page's glyphs, monospaced, on black.
//
// Every byte of the board reaches a page as its glyph (cp437ToUnicode), and the five characters
// that could make markup (& < > " ') as entities, so nothing stored in a base can open a tag, a
// script or a link. Pages carry their style inline and no script, and link only to one another
// by the relative names the caller gives. A message's text is made a piece at a time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

inline constexpr int listPageRowLimit = 1000;

// The glyphs of `bytes` with the markup characters as entities.
void appendHtmlText(std::string& out, std::string_view bytes);

// The document up to the start of its body, and its end. `title` is the board's bytes.
void appendPageStart(std::string& out, std::string_view title);
void appendPageEnd(std::string& out);

struct Link {
    std::string text; // the board's bytes
    std::string href; // empty: the text alone, not a link
};
// A line of links, separated by bars.
void appendNavigation(std::string& out, const std::vector<Link>& links);
// A line of links after a label, separated by blanks ("Replies: 102 104").
void appendLinkList(std::string& out, std::string_view label, const std::vector<Link>& links);

struct IndexRow {
    int number = 0;
    std::string name;
    int messageCount = 0;
    std::int32_t highNumber = 0;
    int foundCount = -1; // the messages a search kept; -1 when there was no search
    std::string href;
};
void appendIndexTable(std::string& out, const std::vector<IndexRow>& rows);

// The message list: the table's head, a row a message, the table's end.
void appendListTableStart(std::string& out);
void appendListRow(std::string& out, const MessageHeader& header, const std::string& href);
void appendListTableEnd(std::string& out);

struct MessagePage {
    std::string_view conferenceName;
    const MessageHeader* header = nullptr;
    int record = 0;
    int recordCount = 0;
    std::string replyToHref; // the page of the message it answers; empty: none exported
};

// The header box of the message, as the reader draws it when it opens the message for the first
// time (formats/header_box.h).
void appendHeaderBox(std::string& out, const MessagePage& page);

// The text, as lines in their quote colours. A line's first bytes wait until its colour is known.
struct HtmlText {
    bool atLineStart = true;
    std::string head;
};
void appendTextStart(std::string& out);
void appendTextPiece(std::string& out, HtmlText& text, std::string_view bytes);
// Ends the text; the bytes after the last CR, which the reader does not show, are its last line.
void finishText(std::string& out, HtmlText& text);
