#pragma once
// The pages of the board as a static site: the conference index, a conference's lists of its
// messages (by record, by thread, by date, by sender: formats/index_rows.h) and a page per
// message in the reader's look: the header box with its fields and flags in the reader's
// colours, then the text, each line in the reader's quote colour (formats/quote_colour.h), all
// in the code page's glyphs, monospaced, on black.
//
// Every byte of the board reaches a page as its glyph (cp437ToUnicode), and the five characters
// that could make markup (& < > " ') as entities, so nothing stored in a base can open a tag, a
// script or a link. Pages carry their style inline and no script, and link only to one another
// by the relative names the caller gives. A message's text is made a piece at a time.
//
// Every page reads on any screen: it lays out to the width of the window (a viewport tag), the
// text, the header box and the tables scroll sideways inside their own boxes when they are wider,
// and headings and links wrap, so the page itself never does. Each page has one h1 in its main
// part, after the lines of links.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

inline constexpr int listPageRowLimit = 1000;

// The glyphs of `bytes` with the markup characters as entities.
void appendHtmlText(std::string& out, std::string_view bytes);

struct PageHead {
    std::string_view title; // the board's bytes
    std::string_view lang;  // a language tag, checked by the caller
    std::string feedHref;   // the feed the page belongs to; empty: none
    std::string_view feedTitle;
};

// The document up to the start of its body.
void appendPageStart(std::string& out, const PageHead& head);
// The start of the page's main part with its heading (the board's bytes), after the navigation.
void appendMainStart(std::string& out, std::string_view heading);
// The end of the main part and of the document.
void appendPageEnd(std::string& out);

struct Link {
    std::string text; // the board's bytes
    std::string href; // empty: the text alone, not a link
};
// One link, or its text alone when it has no href; `cssClass` colours it.
void appendLink(std::string& out, const Link& link, const char* cssClass = nullptr);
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

// A table of messages: its head, its rows (appendListRow, formats/index_rows.h), its end. Wide
// tables scroll inside their own box.
void appendTableStart(std::string& out, const std::vector<std::string_view>& columns,
                      const std::vector<bool>& numeric);
void appendTableEnd(std::string& out);

// The message list by record: its head, a row a message.
void appendListTableStart(std::string& out);
void appendListRow(std::string& out, const MessageHeader& header, const std::string& href);

struct MessagePage {
    std::string_view conferenceName;
    const MessageHeader* header = nullptr;
    std::string replyToHref; // the page of the message it answers; empty: none exported
};

// The header box of the message, as the reader draws it when it opens the message for the first
// time (formats/header_box.h), but for the message's place in the conference ("2 of 40"), which
// changes as the board grows: the page stays the same for as long as its message does.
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
