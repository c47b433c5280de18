#pragma once
// The site's Atom feeds: one a conference of its newest messages by record, and one of the
// board's newest by date (formats/atom_feed.h).
//
// Ids stay the same from run to run and from one site address to another of the same board:
// tag URIs (RFC 4151) under ondrel.invalid, the name the mbox's Message-IDs are made under, with
// the message's identity, its conference and its page's name: tag:ondrel.invalid,2026:c1/2049,
// tag:ondrel.invalid,2026:c1/2049-r17. Given the site's address, its host and path (not its
// scheme) name the board first, so two boards' feeds never share an id:
// tag:ondrel.invalid,2026:bbs.example.org/archive/c1/2049. The feeds themselves are
// tag:...:c1 and tag:...:board.
//
// Links are relative to the feed, which lies at the top of the site, unless the site's address
// is given: then they are that address and the page's path.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "export/board_walk.h"
#include "export/export_output.h"
#include "export/mail_time_zone.h"

inline constexpr int feedEntryLimit = 50;
// The most of a text a feed holds; a longer one is cut there, the rest on the message's page.
inline constexpr std::int64_t feedTextLimit = 64 << 10;

struct SiteAddress {
    std::string url;    // ends in '/'; empty: links relative to the feed
    std::string idPart; // the board's part of every id: "" or "bbs.example.org/archive/"
};
SiteAddress siteAddressOf(const std::optional<std::string>& siteUrl);

std::string feedLink(const SiteAddress& address, const std::string& path);
std::string messageEntryId(const SiteAddress& address, int conference, std::string_view stem);
std::string conferenceFeedId(const SiteAddress& address, int conference);
std::string boardFeedId(const SiteAddress& address);

// The entry's date: the time its stamp names, or the earliest one a stamp can name when it
// names none, with the offset of the board's zone there when one is given.
std::string entryDate(std::string_view stamp, const std::optional<MailTimeZone>& zone);

// One message as an entry: its subject, sender, date and page, and its text (up to
// feedTextLimit) as the entry's content, read a piece at a time into `output`.
struct EntryMessage {
    const MessageHeader* header = nullptr;
    std::string id;
    std::string href;
    std::string_view category; // the conference, in the board's feed
    std::string date;          // entryDate
};
void appendFeedEntry(ExportOutput& output, const EntryMessage& entry, const TextFile& text,
                     MessageText& message);
