#pragma once
// The names of the site's files, which its links, and an update's removals, go by.
//
// At the top: index.html and index.atom (the board), and for conference N its list pages
// (conference-N.html, conference-N-page-2.html ...), its indexes by thread, date and sender
// (conference-N-threads.html, conference-N-threads-page-2.html ...) and its feed
// (conference-N.atom). Its messages' pages lie in the folder conference-N, each named by the
// message's number, which stays with the message when the board is packed and its records
// renumbered: 2049.html. A number that several records carry names the first of them; each
// later one adds its record index, 2049-r17.html. A negative number is written minus-5.html, so
// no name starts with a hyphen that a shell would read as an option; 0 is 0.html. Decimal numbers
// without leading zeros are one name each, so no two messages share a page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/reply_map.h"

inline constexpr const char* siteIndexName = "index.html";
inline constexpr const char* boardFeedName = "index.atom";

// A conference's ways of listing its messages, each paged at listPageRowLimit rows.
enum class SiteList { records, threads, dates, senders };

std::string listPageName(int conference, SiteList list, int page);
std::string messageFolderName(int conference);
std::string conferenceFeedName(int conference);

// The stem of the page of message `record` in `map`: "2049", "2049-r17", "minus-5". Its page is
// the stem and ".html", its anchor in the indexes "m" and the stem.
std::string messagePageStem(const ReplyMap& map, int record);
std::string messagePageName(const ReplyMap& map, int record);
// The same of a record known to carry `number`, `repeated` when an earlier record carries it too.
std::string messagePageStem(std::int32_t number, int record, bool repeated);
std::string messagePageName(std::int32_t number, int record, bool repeated);
// For each record (by index - 1), whether an earlier record carries its number: a table to name
// many pages by, each without a search of the map.
std::vector<bool> repeatedNumbers(const ReplyMap& map);

// What a name in a conference's folder says of the message it was made for: its number, and the
// record it adds (0 for none). Nothing for a name the site never makes.
struct MessagePageKey {
    std::int32_t number = 0;
    int record = 0;
};
std::optional<MessagePageKey> parseMessagePageName(std::string_view name);

// What a name at the top of the site says: a conference's list page, index page, feed or folder.
// Nothing for any other name (index.html among them).
struct ConferenceFileKey {
    enum class Kind { listPage, feed, folder } kind = Kind::listPage;
    int conference = 0;
    SiteList list = SiteList::records;
    int page = 0;
};
std::optional<ConferenceFileKey> parseConferenceFileName(std::string_view name);
