/*
 * Builds the ids, links and dates of the site's feeds and writes one message out as an entry.
 * siteAddressOf splits the site's address once: links put its url before a path, and ids put its
 * encoded idPart between the fixed start and the conference or board. Without an address both
 * parts stay empty, so the same code gives relative links and ids that name no board.
 */
#include "export/site_feeds.h"

#include <cstdio>

#include "formats/atom_feed.h"
#include "formats/date_stamp.h"

namespace {

constexpr std::string_view idStart = "tag:ondrel.invalid,2026:";

// The characters a tag URI takes as they are (RFC 3986's pchar and '/'); any other byte of the
// site's address is percent-encoded in the board's part of an id.
bool staysInTag(unsigned char c) {
    // '%' is among them, so an address that is already percent-encoded is not encoded a second
    // time.
    static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/%";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        // Where char is signed, a byte above 127 would be negative and index outside `hex`; 0xE9
        // has to give 14 and 9, "%E9".
        auto byte = static_cast<unsigned char>(c);
        if (staysInTag(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

// "+01:00" for the zone's offset at `time`; without a zone the feeds say it is unknown,
// "-00:00".
std::string stampZoneOffset(const std::optional<MailTimeZone>& zone, const StampTime& time) {
    if (!zone) return std::string(unknownZoneOffset);
    int minutes = utcOffsetMinutes(*zone, time);
    // The sign is written apart from the hours, since -30 minutes has 0 hours to carry it. -210
    // gives 210, then 3 and 30: "-03:30".
    int away = minutes < 0 ? -minutes : minutes;
    char text[8];
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', away / 60 % 100,
                  away % 60);
    return text;
}

} // namespace

SiteAddress siteAddressOf(const std::optional<std::string>& siteUrl) {
    SiteAddress address;
    if (!siteUrl) return address;
    address.url = *siteUrl;
    if (address.url.back() != '/') address.url += '/';
    std::string_view rest = address.url;
    rest.remove_prefix(rest.find("//") + 2);
    address.idPart = percentEncoded(rest);
    return address;
}

std::string feedLink(const SiteAddress& address, const std::string& path) {
    return address.url + path;
}

std::string messageEntryId(const SiteAddress& address, int conference, std::string_view stem) {
    return std::string(idStart) + address.idPart + "c" + std::to_string(conference) + "/" +
           std::string(stem);
}

std::string conferenceFeedId(const SiteAddress& address, int conference) {
    return std::string(idStart) + address.idPart + "c" + std::to_string(conference);
}

std::string boardFeedId(const SiteAddress& address) {
    return std::string(idStart) + address.idPart + "board";
}

std::string entryDate(std::string_view stamp, const std::optional<MailTimeZone>& zone) {
    std::optional<StampTime> time = parseDateStamp(stamp);
    StampTime at = time.value_or(earliestStampTime);
    // Date and offset share one `at`, so the offset is the zone's at that time, not today's.
    return atomDate(at, stampZoneOffset(zone, at));
}

void appendFeedEntry(ExportOutput& output, const EntryMessage& entry, const TextFile& text,
                     MessageText& message) {
    const MessageHeader& header = *entry.header;
    appendEntryStart(output.bytes,
                     {entry.id, fieldValue(header.subject), fieldValue(header.fromName),
                      entry.category, entry.date, entry.href});
    // A longer text is read only as far as the feed holds it.
    MessageHeader held = header;
    TextRange range = textRangeOf(header, text.length);
    // A text of exactly 65536 bytes goes out whole; one of 65537 is cut.
    bool cut = range.end - range.begin > feedTextLimit;
    if (cut) {
        // Only the copy is narrowed, so the caller's header keeps the message's full range.
        held.textOffset = static_cast<std::int32_t>(range.begin);
        held.textLength = static_cast<std::int32_t>(feedTextLimit);
    }
    loadMessageText(text, held, message);
    forEachTextPiece(text, message,
                     [&](std::string_view piece) { appendEntryTextPiece(output.bytes, piece); });
    appendEntryEnd(output.bytes, cut);
}
