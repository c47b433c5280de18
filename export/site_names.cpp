/*
 * Makes the names of the site's files and reads them back into the numbers they were made from.
 * The makers build a stem from its parts in a fixed order and add the extension; the parsers take
 * the same parts off from the end. Both sides share the constants below and must change together,
 * as a name the parsers refuse gives no key to judge its file by.
 */
#include "export/site_names.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

constexpr std::string_view pagePart = "-page-";
constexpr std::string_view recordPart = "-r";
constexpr std::string_view minusPart = "minus-";
constexpr std::string_view htmlExtension = ".html";

// The record list has no suffix of its own, so its pages are plain conference-N.html.
const char* listSuffix(SiteList list) {
    switch (list) {
    case SiteList::records: return "";
    case SiteList::threads: return "-threads";
    case SiteList::dates: return "-dates";
    case SiteList::senders: return "-senders";
    }
    return "";
}

// A whole number from 1 up in decimal without a leading zero, as the site writes them: the one
// spelling of each number, so a name parsed is the name made.
std::optional<std::int64_t> countingNumber(std::string_view text) {
    // Ten digits are enough for any 32-bit number and can't overflow the 64-bit value. "2049"
    // passes; "02049", "0" and an empty text do not.
    if (text.empty() || text.front() == '0' || text.size() > 10) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> countingInt(std::string_view text) {
    std::optional<std::int64_t> value = countingNumber(text);
    // Ten digits can exceed an int: 9999999999 is refused here, not wrapped to some other number.
    if (!value || *value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*value);
}

// The inverse of numberText. "0" is taken first because countingNumber refuses it, which also
// leaves "minus-0" without a meaning.
std::optional<std::int32_t> messageNumber(std::string_view text) {
    if (text == "0") return 0;
    bool negative = text.starts_with(minusPart);
    if (negative) text.remove_prefix(minusPart.size());
    std::optional<std::int64_t> value = countingNumber(text);
    if (!value) return std::nullopt;
    // The sign is applied in 64 bits before the range check, so "minus-2147483648" is accepted
    // while "2147483648" is not.
    std::int64_t number = negative ? -*value : *value;
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::string numberText(std::int32_t number) {
    if (number >= 0) return std::to_string(number);
    // Widened before it is negated: the lowest 32-bit number has no positive counterpart in 32
    // bits.
    return std::string(minusPart) + std::to_string(-static_cast<std::int64_t>(number));
}

// "-page-K" at the end of `stem`, taken off: K, or 1 when there is none.
std::optional<int> pageOf(std::string_view& stem) {
    std::size_t at = stem.rfind(pagePart);
    if (at == std::string_view::npos) return 1;
    std::optional<int> page = countingInt(stem.substr(at + pagePart.size()));
    // Page 1 is written without the part, so "-page-1" is a name listPageName never makes. `stem`
    // is shortened only when the page is good.
    if (!page || *page < 2) return std::nullopt;
    stem = stem.substr(0, at);
    return page;
}

} // namespace

std::string listPageName(int conference, SiteList list, int page) {
    std::string stem = "conference-" + std::to_string(conference) + listSuffix(list);
    if (page > 1) stem += std::string(pagePart) + std::to_string(page);
    return stem + std::string(htmlExtension);
}

std::string messageFolderName(int conference) {
    return "conference-" + std::to_string(conference);
}

std::string conferenceFeedName(int conference) {
    return "conference-" + std::to_string(conference) + ".atom";
}

// `record` matters only when `repeated` is true: 2049 with record 17 gives "2049-r17", otherwise
// "2049".
std::string messagePageStem(std::int32_t number, int record, bool repeated) {
    std::string stem = numberText(number);
    if (repeated) stem += std::string(recordPart) + std::to_string(record);
    return stem;
}

std::string messagePageName(std::int32_t number, int record, bool repeated) {
    return messagePageStem(number, record, repeated) + std::string(htmlExtension);
}

std::string messagePageStem(const ReplyMap& map, int record) {
    // Records count from 1, the table from 0; `record` must lie within 1 to map.count().
    std::int32_t number = map.numbers[static_cast<std::size_t>(record - 1)];
    // The number belongs to the record the map finds for it; another record carrying it needs the
    // "-r" part to keep its page apart.
    return messagePageStem(number, record, recordNumbered(map, number) != record);
}

std::vector<bool> repeatedNumbers(const ReplyMap& map) {
    std::vector<bool> repeated(map.numbers.size(), false);
    for (int record = 1; record <= map.count(); ++record) {
        std::int32_t number = map.numbers[static_cast<std::size_t>(record - 1)];
        repeated[static_cast<std::size_t>(record - 1)] = recordNumbered(map, number) != record;
    }
    return repeated;
}

std::string messagePageName(const ReplyMap& map, int record) {
    return messagePageStem(map, record) + std::string(htmlExtension);
}

std::optional<MessagePageKey> parseMessagePageName(std::string_view name) {
    if (!name.ends_with(htmlExtension)) return std::nullopt;
    std::string_view stem = name.substr(0, name.size() - htmlExtension.size());
    MessagePageKey key;
    std::size_t at = stem.rfind(recordPart);
    // "2049-r17" splits at 4 into "2049" and 17. A part at the very start leaves no number before
    // it, so that stem stays whole and messageNumber refuses it.
    if (at != std::string_view::npos && at > 0) {
        std::optional<int> record = countingInt(stem.substr(at + recordPart.size()));
        if (!record) return std::nullopt;
        key.record = *record;
        stem = stem.substr(0, at);
    }
    std::optional<std::int32_t> number = messageNumber(stem);
    if (!number) return std::nullopt;
    key.number = *number;
    return key;
}

// For "conference-3-threads-page-2.html" the prefix goes first, then the extension, page 2 and
// "-threads", which leaves "3". Whatever is left over makes countingInt refuse the name.
std::optional<ConferenceFileKey> parseConferenceFileName(std::string_view name) {
    constexpr std::string_view prefix = "conference-";
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    ConferenceFileKey key;
    std::string_view stem = name;
    if (name.ends_with(".atom")) {
        key.kind = ConferenceFileKey::Kind::feed;
        // 5 is the length of ".atom". Feeds and folders skip the page and list steps, so
        // "3-threads.atom" is refused and their page stays 0.
        stem = name.substr(0, name.size() - 5);
    } else if (name.ends_with(htmlExtension)) {
        stem = name.substr(0, name.size() - htmlExtension.size());
        // The page comes off before the list suffix, since listPageName writes it last; in the
        // other order "-threads" would not be at the stem's end.
        std::optional<int> page = pageOf(stem);
        if (!page) return std::nullopt;
        key.page = *page;
        // SiteList::records is left out: its empty suffix would match every stem, and it is the
        // key's default already.
        for (SiteList list : {SiteList::threads, SiteList::dates, SiteList::senders}) {
            std::string_view suffix = listSuffix(list);
            if (!stem.ends_with(suffix)) continue;
            key.list = list;
            stem.remove_suffix(suffix.size());
            break;
        }
    } else {
        key.kind = ConferenceFileKey::Kind::folder;
    }
    std::optional<int> conference = countingInt(stem);
    if (!conference) return std::nullopt;
    key.conference = *conference;
    return key;
}
