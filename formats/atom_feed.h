#pragma once
// Atom feeds (RFC 4287) of the site's newest messages. Text from the board goes in as its glyphs
// with the markup characters as entities (formats/html_pages.h), so it is well-formed XML for any
// byte; a message's text goes in as HTML, a <pre> of its lines, inside a CDATA section, which no
// escaped text can end. URLs are the caller's, written with the five characters escaped.
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/date_stamp.h"

// The offset RFC 3339 writes for a time whose zone is unknown, as a board's stamps are.
inline constexpr std::string_view unknownZoneOffset = "-00:00";
// The earliest time a stamp names (two-digit years start at 1980): the date of an entry whose
// stamp names none, which so comes out as the oldest.
inline constexpr StampTime earliestStampTime{1980, 1, 1, 0, 0, 0};

// "2026-12-22T14:30:00-00:00": the time with the zone's offset at it.
std::string atomDate(const StampTime& time, std::string_view offset);

// A URL or any UTF-8 text of the caller's, in an attribute or an element.
void appendXmlText(std::string& out, std::string_view text);

struct FeedHead {
    std::string id;            // a URI that stays the feed's
    std::string_view title;    // the board's bytes
    std::string updated;       // atomDate
    std::string selfHref;      // the feed's own address; empty when it has no absolute one
    std::string alternateHref; // the page the feed is of
};
void appendFeedStart(std::string& out, const FeedHead& head);
void appendFeedEnd(std::string& out);

struct FeedEntry {
    std::string id;
    std::string_view title;    // the board's bytes
    std::string_view author;   // the board's bytes
    std::string_view category; // the board's bytes; empty: none
    std::string updated;
    std::string href; // the message's page
};
// The entry up to its content, which follows a piece at a time, as the text's bytes.
void appendEntryStart(std::string& out, const FeedEntry& entry);
void appendEntryTextPiece(std::string& out, std::string_view bytes);
// `cut`: the text went on past what the feed holds of it.
void appendEntryEnd(std::string& out, bool cut);
