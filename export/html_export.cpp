// The static site (export/site_names.h names its files): index.html, and for each conference its
// lists of messages by record, thread, date and sender, a page a thousand rows, and a page per
// message, named by its number.
//
// A site is a file per message, so several conferences are written at once, each by a thread of
// its own into its own directory (export/conference_threads.h).
//
// A conference's pages are written in record order, each message's list row beside its page, so
// its header records and texts are read once, in order. The other lists are written after, from
// numbers kept meanwhile (the thread tree, a date key and a sender key a message) and the rows'
// records read again, so a conference costs a few dozen bytes a message, never its names.
#include <algorithm>
#include <cstring>
#include <functional>

#include "export/conference_threads.h"
#include "export/destination.h"
#include "export/export_output.h"
#include "export/export_run.h"
#include "export/held_headers.h"
#include "export/page_sums.h"
#include "export/site_feeds.h"
#include "export/site_names.h"
#include "export/site_orders.h"
#include "export/site_update.h"
#include "find/find_text.h"
#include "formats/atom_feed.h"
#include "formats/html_pages.h"
#include "formats/index_rows.h"
#include "msgbase/file_error.h"
#include "msgbase/thread_tree.h"

namespace {

int pageOfRow(std::size_t row) {
    return static_cast<int>(row / listPageRowLimit) + 1;
}

int pageCountOf(std::size_t rows) {
    return rows == 0 ? 1 : pageOfRow(rows - 1);
}

// What a conference's pages link by: its reply map, the messages the export keeps in record
// order, and their threads. Record indexes only.
struct ConferenceLinks {
    std::vector<int> kept;    // record indexes
    std::vector<char> isKept; // by record index - 1
    // The threads of the messages kept, each row's record a record index.
    ThreadTree threads;
    std::vector<std::int32_t> threadRowOf; // by record index - 1; -1 for a message not kept
    std::vector<bool> repeatsNumber;       // by record index - 1 (export/site_names.h)
};

void keepFound(const ExportRun& run, const ExportConference& conference, RecordScan& scan,
               const TextFile& text, SharedWork& work, ConferenceLinks& links) {
    links.isKept.assign(static_cast<std::size_t>(conference.recordCount), 1);
    if (run.find) {
        MessageText message;
        for (int record = 1; record <= conference.recordCount; ++record) {
            checkGoing(work);
            MessageHeader header = scanRecord(scan, record);
            loadMessageText(text, header, message);
            bool kept = messageFound(*run.find, header, text, message);
            links.isKept[static_cast<std::size_t>(record - 1)] = kept ? 1 : 0;
            // A kept message's work is counted once its page is written.
            if (!kept) work.bytes += headerRecordSize + message.range.end - message.range.begin;
        }
    }
    for (int record = 1; record <= conference.recordCount; ++record)
        if (links.isKept[static_cast<std::size_t>(record - 1)]) links.kept.push_back(record);
}

// The threads of the messages kept. After a search they are the threads of those messages alone,
// by the same rules, as if the board held no others, but for a reply to a message not kept:
// that starts a thread of its own, as its page links to no message it answers, even when
// another record of the same number is kept.
ThreadTree threadsOfKept(const ReplyMap& map, const ConferenceLinks& links) {
    const std::vector<int>& kept = links.kept;
    if (kept.size() == static_cast<std::size_t>(map.count())) return makeThreadTree(map);
    std::vector<std::int32_t> numbers, replyTo;
    numbers.reserve(kept.size());
    replyTo.reserve(kept.size());
    for (int record : kept) {
        auto at = static_cast<std::size_t>(record - 1);
        int answered = answeredRecord(map, record);
        numbers.push_back(map.numbers[at]);
        replyTo.push_back(answered != 0 && links.isKept[static_cast<std::size_t>(answered - 1)]
                              ? map.replyTo[at]
                              : 0);
    }
    ThreadTree tree = makeThreadTree(makeReplyMap(std::move(numbers), std::move(replyTo)));
    for (ThreadRow& row : tree.rows)
        row.record = kept[static_cast<std::size_t>(row.record - 1)];
    return tree;
}

ConferenceLinks linksOf(const ExportRun& run, const ExportConference& conference,
                        const ReplyMap& map, RecordScan& scan, const TextFile& text,
                        SharedWork& work) {
    ConferenceLinks links;
    keepFound(run, conference, scan, text, work, links);
    links.threads = threadsOfKept(map, links);
    links.repeatsNumber = repeatedNumbers(map);
    links.threadRowOf.assign(static_cast<std::size_t>(conference.recordCount), -1);
    for (std::size_t row = 0; row < links.threads.rows.size(); ++row)
        links.threadRowOf[static_cast<std::size_t>(links.threads.rows[row].record - 1)] =
            static_cast<std::int32_t>(row);
    return links;
}

bool isKept(const ConferenceLinks& links, int record) {
    return record != 0 && links.isKept[static_cast<std::size_t>(record - 1)];
}

// What every page of the site shares.
struct SiteSettings {
    std::string_view lang;
    SiteAddress address;
    std::string pageRevision; // the first line of a record of pages this program draws
    // How many threads may write one conference's message pages: the cores the conferences
    // written side by side leave.
    std::size_t conferenceThreads = 1;
};

// A conference and what every page of it shares.
struct ConferenceSite {
    const ExportRun& run;
    const SiteSettings& settings;
    const ExportDirectory& site;
    const ExportConference& conference;
    const ReplyMap& map;
    const ConferenceLinks& links;
};

// A message's page named by the conference's table of repeated numbers, not by a search.
std::string messagePageStem(const ConferenceSite& at, int record) {
    auto index = static_cast<std::size_t>(record - 1);
    return ::messagePageStem(at.map.numbers[index], record, at.links.repeatsNumber[index]);
}

std::string messagePageName(const ConferenceSite& at, int record) {
    auto index = static_cast<std::size_t>(record - 1);
    return ::messagePageName(at.map.numbers[index], record, at.links.repeatsNumber[index]);
}

// The head of a page of a conference, `up` leading from the page to the top of the site.
PageHead conferencePageHead(std::string_view title, std::string_view lang, int number,
                            std::string_view name, const char* up = "") {
    return {title, lang, up + conferenceFeedName(number), name};
}

PageHead conferenceHead(const ConferenceSite& at, std::string_view title) {
    return conferencePageHead(title, at.settings.lang, at.conference.number, at.conference.name);
}

std::string conferenceTitle(const ExportConference& conference) {
    return std::to_string(conference.number) + " " + conference.name;
}

std::string messageHref(const ConferenceSite& at, int record) {
    return messageFolderName(at.conference.number) + "/" + messagePageName(at, record);
}

// One of a conference's lists, a page of listPageRowLimit rows at a time.
struct PagedList {
    const ConferenceSite& at;
    SiteList list;
    int pageCount = 1;
    int page = 0; // the page being written
    ExportOutput output{};
    SenderTable senders{};
};

std::string listTitle(const PagedList& pages, int page) {
    std::string title = pages.at.conference.name;
    switch (pages.list) {
    case SiteList::records: break;
    case SiteList::threads: title += ": threads"; break;
    case SiteList::dates: title += ": by date"; break;
    case SiteList::senders: title += ": by sender"; break;
    }
    if (pages.pageCount > 1)
        title += " (page " + std::to_string(page) + " of " + std::to_string(pages.pageCount) + ")";
    return title;
}

// The ways of listing the conference, the one shown not a link, and its feed.
std::vector<Link> listLinks(int conference, SiteList shown) {
    const std::pair<SiteList, const char*> lists[] = {{SiteList::records, "By record"},
                                                      {SiteList::threads, "By thread"},
                                                      {SiteList::dates, "By date"},
                                                      {SiteList::senders, "By sender"}};
    std::vector<Link> links;
    for (auto [list, text] : lists)
        links.push_back({text, list == shown ? "" : listPageName(conference, list, 1)});
    links.push_back({"Feed", conferenceFeedName(conference)});
    return links;
}

void startListPage(PagedList& pages, int page) {
    const ExportConference& conference = pages.at.conference;
    pages.page = page;
    openExportOutputIn(pages.output, pages.at.site,
                       listPageName(conference.number, pages.list, page),
                       pages.at.run.options.update);
    std::string title = listTitle(pages, page);
    std::string& out = pages.output.bytes;
    appendPageStart(out, conferenceHead(pages.at, title));
    appendNavigation(out, {{"Conferences", siteIndexName}, {conferenceTitle(conference), ""}});
    appendNavigation(out, listLinks(conference.number, pages.list));
    if (pages.pageCount > 1) {
        std::vector<Link> numbers;
        for (int other = 1; other <= pages.pageCount; ++other)
            numbers.push_back(
                {"Page " + std::to_string(other),
                 other == page ? "" : listPageName(conference.number, pages.list, other)});
        appendNavigation(out, numbers);
    }
    appendMainStart(out, title);
    switch (pages.list) {
    case SiteList::records: appendListTableStart(out); break;
    case SiteList::threads: appendThreadTableStart(out); break;
    case SiteList::dates: appendDateTableStart(out); break;
    case SiteList::senders: appendSenderTableStart(out, pages.senders); break;
    }
}

void finishListPage(PagedList& pages) {
    if (pages.list == SiteList::senders)
        appendSenderTableEnd(pages.output.bytes, pages.senders);
    else
        appendTableEnd(pages.output.bytes);
    appendPageEnd(pages.output.bytes);
    finishExportOutput(pages.output);
}

// The messages before and after a message in its thread, and where the thread index shows it.
struct ThreadPlace {
    int previous = 0;
    int next = 0;
    std::string indexHref;
};

ThreadPlace threadPlaceOf(const ConferenceSite& at, int record) {
    const ThreadTree& threads = at.links.threads;
    auto row = static_cast<std::size_t>(at.links.threadRowOf[static_cast<std::size_t>(record - 1)]);
    ThreadPlace place;
    if (threads.rows[row].depth != 0) place.previous = threads.rows[row - 1].record;
    if (row + 1 < threads.rows.size() && threads.rows[row + 1].depth != 0)
        place.next = threads.rows[row + 1].record;
    place.indexHref = "../" +
                      listPageName(at.conference.number, SiteList::threads, pageOfRow(row)) + "#m" +
                      messagePageStem(at, record);
    return place;
}

struct MessagePlace {
    int record = 0;
    std::size_t position = 0; // among the messages kept
};

std::vector<Link> messageNavigation(const ConferenceSite& at, const MessagePlace& place,
                                    const MessageHeader& header, int answered) {
    const ExportConference& conference = at.conference;
    const std::vector<int>& kept = at.links.kept;
    std::vector<Link> navigation = {
        {"Conferences", std::string("../") + siteIndexName},
        {conferenceTitle(conference),
         "../" + listPageName(conference.number, SiteList::records, pageOfRow(place.position))}};
    if (place.position > 0)
        navigation.push_back({"Previous", messagePageName(at, kept[place.position - 1])});
    if (place.position + 1 < kept.size())
        navigation.push_back({"Next", messagePageName(at, kept[place.position + 1])});
    if (answered != 0)
        navigation.push_back(
            {"In reply to " + std::to_string(header.replyTo), messagePageName(at, answered)});
    ThreadPlace thread = threadPlaceOf(at, place.record);
    if (thread.previous != 0)
        navigation.push_back({"Previous in thread", messagePageName(at, thread.previous)});
    if (thread.next != 0)
        navigation.push_back({"Next in thread", messagePageName(at, thread.next)});
    navigation.push_back({"Thread", thread.indexHref});
    return navigation;
}

std::string messageHeading(const MessageHeader& header) {
    std::string_view subject = fieldValue(header.subject);
    return subject.empty() ? "Message " + std::to_string(header.messageNumber)
                           : std::string(subject);
}

// Where a message page links, all of it from the conference's links: its navigation, the page
// of the message it answers (empty: none kept) and its replies kept.
struct MessagePageLinks {
    std::vector<Link> navigation;
    std::string answeredName;
    std::vector<Link> replies;
};

MessagePageLinks messagePageLinks(const ConferenceSite& at, const MessagePlace& place,
                                  const MessageHeader& header) {
    MessagePageLinks links;
    int answered = answeredRecord(at.map, place.record);
    if (!isKept(at.links, answered)) answered = 0;
    links.navigation = messageNavigation(at, place, header, answered);
    if (answered != 0) links.answeredName = messagePageName(at, answered);
    for (int reply : repliesOf(at.map, place.record))
        if (isKept(at.links, reply))
            links.replies.push_back(
                {std::to_string(at.map.numbers[static_cast<std::size_t>(reply - 1)]),
                 messagePageName(at, reply)});
    return links;
}

// A digest of every field of a header record, which stands for the record in a page's digest.
std::uint64_t headerDigest(const MessageHeader& header) {
    PageHasher hasher;
    startPageDigest(hasher);
    addHeaderToPageDigest(hasher, header);
    return pageDigestOf(hasher).low;
}

// What a message page is drawn from, its text aside. The page is the work of these alone, so an
// update that finds them and the text as they were knows the page unchanged without drawing it.
struct MessageFrameInputs {
    std::string_view lang;
    int conferenceNumber = 0;
    std::string_view conferenceName;
    const MessageHeader* header = nullptr;
    std::uint64_t headerDigest = 0; // of *header
    MessagePageLinks links;
};

// The page but its text: what comes before the text and after it.
struct MessageFrame {
    std::string head;
    std::string tail;
};

MessageFrame drawMessageFrame(const MessageFrameInputs& inputs) {
    const MessageHeader& header = *inputs.header;
    MessageFrame frame;
    std::string& head = frame.head;
    std::string title =
        std::string(fieldValue(header.subject)) + " - " + std::string(inputs.conferenceName);
    appendPageStart(head, conferencePageHead(title, inputs.lang, inputs.conferenceNumber,
                                             inputs.conferenceName, "../"));
    appendNavigation(head, inputs.links.navigation);
    appendMainStart(head, messageHeading(header));
    appendHeaderBox(head, {inputs.conferenceName, &header, inputs.links.answeredName});
    appendTextStart(head);
    if (!inputs.links.replies.empty()) appendLinkList(frame.tail, "Replies:", inputs.links.replies);
    appendPageEnd(frame.tail);
    return frame;
}

void addLinksToDigest(PageHasher& hasher, const std::vector<Link>& links) {
    addCountToPageDigest(hasher, links.size());
    for (const Link& link : links) {
        addFramedToPageDigest(hasher, link.text);
        addFramedToPageDigest(hasher, link.href);
    }
}

// The digest of a page: the inputs of its frame, then its text as the board holds it.
void startMessageDigest(PageHasher& hasher, const MessageFrameInputs& inputs) {
    startPageDigest(hasher);
    addFramedToPageDigest(hasher, inputs.lang);
    addCountToPageDigest(hasher, static_cast<std::uint64_t>(inputs.conferenceNumber));
    addFramedToPageDigest(hasher, inputs.conferenceName);
    addCountToPageDigest(hasher, inputs.headerDigest);
    addLinksToDigest(hasher, inputs.links.navigation);
    addFramedToPageDigest(hasher, inputs.links.answeredName);
    addLinksToDigest(hasher, inputs.links.replies);
}

// The record of a conference's pages: what an update found, and what it writes for the next.
struct ConferencePageSums {
    std::string_view revision;
    PageSums earlier;
};

// The part of the record one thread writes: its way through the earlier record, and its lines of
// the next, which go into the record in the order of the parts.
struct PageSumsPart {
    PageSumsReader earlier;
    std::string next;
};

ConferencePageSums startPageSums(const ConferenceSite& at, const ExportDirectory& folder) {
    ConferencePageSums sums{at.settings.pageRevision, {}};
    if (at.run.options.update && folder.descriptor >= 0)
        sums.earlier = readPageSums(folder, sums.revision);
    return sums;
}

// A part that expects the page named so first.
PageSumsPart pageSumsPart(const ConferencePageSums& sums, std::string_view firstName) {
    return {pageSumsReader(sums.earlier, firstName), {}};
}

// Writes the record of the parts, in their order, each part's lines let go once written.
void finishPageSums(const ConferenceSite& at, const ExportDirectory& folder,
                    const ConferencePageSums& sums, const std::vector<PageSumsPart*>& parts) {
    if (folder.descriptor < 0) return;
    ExportOutput record;
    openExportOutputIn(record, folder, pageSumsName, at.run.options.update);
    appendPageSumsStart(record.bytes, sums.revision);
    for (PageSumsPart* part : parts) {
        appendToExportOutput(record, part->next);
        part->next = std::string();
    }
    finishExportOutput(record);
}

// Whether the page named so in `directory` stands as the record says it was written with this
// digest; when it does, it goes into the next record as it is.
bool pageStands(const ExportDirectory& directory, PageSumsPart& sums, const std::string& name,
                const PageDigest& digest) {
    std::optional<PageSum> earlier = findPageSum(sums.earlier, name);
    if (!earlier || !(earlier->digest == digest)) return false;
    std::optional<FileStamp> stamp = regularFileStamp(directory, name);
    if (!stamp || !(*stamp == earlier->stamp)) return false;
    appendPageSum(sums.next, name, *earlier);
    return true;
}

// A page just written (or left as it was), into the next record.
void recordPage(const ExportDirectory& directory, PageSumsPart& sums, const std::string& name,
                const PageDigest& digest) {
    if (std::optional<FileStamp> stamp = regularFileStamp(directory, name))
        appendPageSum(sums.next, name, {digest, *stamp});
}

// Writes the page, unless an update finds it standing as recorded, and records it. Gives the
// text's bytes.
std::int64_t writeMessagePage(const ConferenceSite& at, const ExportDirectory& folder,
                              const MessagePlace& place, const MessageHeader& header,
                              std::uint64_t headerDigestOf, const TextFile& text,
                              MessageText& message, ExportOutput& output, PageSumsPart& sums,
                              ExportSummary& summary, SharedWork& work) {
    checkGoing(work);
    std::string name = messagePageName(at, place.record);
    MessageFrameInputs inputs{at.settings.lang,   at.conference.number,
                              at.conference.name, &header,
                              headerDigestOf,     messagePageLinks(at, place, header)};
    PageHasher hasher;
    startMessageDigest(hasher, inputs);
    bool update = at.run.options.update;
    if (update) {
        std::int64_t bytes = forEachTextPiece(
            text, message, [&](std::string_view piece) { addToPageDigest(hasher, piece); });
        if (pageStands(folder, sums, name, pageDigestOf(hasher))) {
            ++summary.unchanged;
            return bytes;
        }
        // Hashed again as the page is drawn: a long text is read from its file once more, and
        // the record must hold the digest of the bytes the page shows.
        startMessageDigest(hasher, inputs);
    }

    MessageFrame frame = drawMessageFrame(inputs);
    openExportOutputIn(output, folder, name, update);
    std::string& out = output.bytes;
    out += frame.head;
    HtmlText lines;
    std::int64_t bytes = forEachTextPiece(text, message, [&](std::string_view piece) {
        addToPageDigest(hasher, piece);
        appendTextPiece(out, lines, piece);
        flushIfLarge(output);
    });
    finishText(out, lines);
    out += frame.tail;
    if (!finishExportOutput(output)) ++summary.unchanged;
    recordPage(folder, sums, name, pageDigestOf(hasher));
    return bytes;
}

// Whether the export writes the page named so: a message it keeps of that number, the first of
// it or the record the name adds.
bool isCurrentPage(const ConferenceSite& at, const MessagePageKey& key) {
    int first = recordNumbered(at.map, key.number);
    if (key.record == 0) return isKept(at.links, first);
    bool carries = key.record <= at.map.count() &&
                   at.map.numbers[static_cast<std::size_t>(key.record - 1)] == key.number;
    return carries && key.record != first && isKept(at.links, key.record);
}

// What the other lists are made from, gathered while the messages are written: each message's
// keys, and a digest of each header record, which stands for the record in a list page's digest.
struct ListKeys {
    std::vector<KeyedRecord> dates;
    std::vector<KeyedRecord> senders;
    std::vector<std::uint64_t> headerDigests; // by record index - 1
};

// The lists of a conference of at most this many messages draw their rows from headers held in
// memory (export/held_headers.h), a few megabytes; the lists of a larger one read their records
// again.
constexpr std::size_t heldHeadersLimit = 65536;

bool holdsHeaders(const ConferenceSite& at) {
    return at.links.kept.size() <= heldHeadersLimit;
}

// Messages from `first` to `end` of those kept, in record order, written by one thread with its
// own readers of the board's files: their pages, and what the lists are made from.
struct MessagesPart {
    std::size_t first = 0;
    std::size_t end = 0;
    HeldHeaders held; // the headers, for the lists, when the conference is small enough
    PageSumsPart sums;
    std::vector<KeyedRecord> dates;
    std::vector<KeyedRecord> senders;
    ExportSummary summary;
};

void writeMessagesPart(const ConferenceSite& at, const ExportDirectory& folder,
                       const RecordScan& conferenceScan, const TextFile& conferenceText,
                       std::vector<std::uint64_t>& headerDigests, MessagesPart& part,
                       SharedWork& work) {
    const std::vector<int>& kept = at.links.kept;
    RecordScan scan = sameRecordScan(conferenceScan);
    TextFile text = sameTextFile(conferenceText);
    part.dates.reserve(part.end - part.first);
    part.senders.reserve(part.end - part.first);
    ExportOutput messageOutput;
    MessageText message;
    for (std::size_t position = part.first; position < part.end; ++position) {
        int record = kept[position];
        MessageHeader header = scanRecord(scan, record);
        part.dates.push_back({dateKey(header.dateStamp), record});
        part.senders.push_back(senderKeyed(fieldValue(header.fromName), record));
        std::uint64_t digest = headerDigest(header);
        headerDigests[static_cast<std::size_t>(record - 1)] = digest;
        if (holdsHeaders(at)) holdHeader(part.held, header);
        loadMessageText(text, header, message);
        std::int64_t bytes =
            writeMessagePage(at, folder, {record, position}, header, digest, text, message,
                             messageOutput, part.sums, part.summary, work);
        countMessage(part.summary, header, message.range);
        work.messages += 1;
        work.bytes += headerRecordSize + bytes;
    }
}

// Room enough for the line a page takes in the record of pages, most of the time.
constexpr std::size_t pageSumLineRoom = 112;

// The fewest messages a part of a conference's pages holds: a smaller conference is one part.
constexpr std::size_t messagesPartLeast = 2048;

// Every message's page, in parts side by side when the conference is large and cores are free,
// and what the lists are made from.
std::vector<MessagesPart> writeMessages(const ConferenceSite& at, const ExportDirectory& folder,
                                        const RecordScan& scan, const TextFile& text,
                                        const ConferencePageSums& sums, ListKeys& keys,
                                        SharedWork& work) {
    const std::vector<int>& kept = at.links.kept;
    std::size_t partCount =
        std::clamp<std::size_t>(kept.size() / messagesPartLeast, 1, at.settings.conferenceThreads);
    std::vector<MessagesPart> parts(partCount);
    keys.headerDigests.assign(static_cast<std::size_t>(at.conference.recordCount), 0);
    std::vector<std::function<void()>> jobs;
    for (std::size_t index = 0; index < partCount; ++index) {
        MessagesPart& part = parts[index];
        part.first = kept.size() * index / partCount;
        part.end = kept.size() * (index + 1) / partCount;
        if (part.first < part.end)
            part.sums = pageSumsPart(sums, messagePageName(at, kept[part.first]));
        // The part's lines of the next record, room for all of them at once: grown a line at a
        // time, the string would be copied to ever larger blocks, each new to the process.
        part.sums.next.reserve((part.end - part.first) * pageSumLineRoom);
        jobs.push_back([&, &part = part] {
            writeMessagesPart(at, folder, scan, text, keys.headerDigests, part, work);
        });
    }
    runTogether(jobs, jobs.size(), work);
    for (MessagesPart& part : parts) {
        keys.dates.insert(keys.dates.end(), part.dates.begin(), part.dates.end());
        keys.senders.insert(keys.senders.end(), part.senders.begin(), part.senders.end());
        part.dates = {};
        part.senders = {};
    }
    return parts;
}

// Where the lists find their rows' records: held by the parts that wrote the pages, or read again.
struct ListRecords {
    const ConferenceSite& at;
    const RecordScan& scan;
    const std::vector<MessagesPart>& parts;
};

MessageHeader listRecord(const ListRecords& records, int record) {
    if (!holdsHeaders(records.at)) return readHeader(records.scan.headers, record);
    const std::vector<int>& kept = records.at.links.kept;
    auto position =
        static_cast<std::size_t>(std::lower_bound(kept.begin(), kept.end(), record) - kept.begin());
    auto part = std::upper_bound(records.parts.begin(), records.parts.end(), position,
                                 [](std::size_t wanted, const MessagesPart& one) {
                                     return wanted < one.first;
                                 }) -
                1;
    return heldHeader(part->held, position - part->first);
}

// A list of the conference by other than record order, a page at a time: the digest of a page is
// made of what its rows are drawn from, and only a page that does not stand as recorded is drawn,
// its rows' records read again. `addRow` is given every row in order, `drawRow` those of the
// pages drawn.
struct ListRows {
    std::size_t count = 0;
    std::function<void(PageHasher&, std::size_t row)> addRow;
    std::function<void(PagedList& pages, std::size_t row)> drawRow;
};

void startListDigest(PageHasher& hasher, const PagedList& pages, int page) {
    const ConferenceSite& at = pages.at;
    startPageDigest(hasher);
    addFramedToPageDigest(hasher, at.settings.lang);
    addCountToPageDigest(hasher, static_cast<std::uint64_t>(at.conference.number));
    addFramedToPageDigest(hasher, at.conference.name);
    addCountToPageDigest(hasher, static_cast<std::uint64_t>(pages.list));
    addCountToPageDigest(hasher, static_cast<std::uint64_t>(page));
    addCountToPageDigest(hasher, static_cast<std::uint64_t>(pages.pageCount));
}

void writeListPages(const ConferenceSite& at, SiteList list, const ListRows& rows,
                    PageSumsPart& sums, SharedWork& work) {
    PagedList pages{at, list, pageCountOf(rows.count)};
    for (int page = 1; page <= pages.pageCount; ++page) {
        checkGoing(work);
        std::size_t first = static_cast<std::size_t>(page - 1) * listPageRowLimit;
        std::size_t end = std::min(rows.count, first + listPageRowLimit);
        PageHasher hasher;
        startListDigest(hasher, pages, page);
        for (std::size_t row = first; row < end; ++row)
            rows.addRow(hasher, row);
        PageDigest digest = pageDigestOf(hasher);
        std::string name = listPageName(at.conference.number, list, page);
        if (at.run.options.update && pageStands(at.site, sums, name, digest)) continue;
        startListPage(pages, page);
        for (std::size_t row = first; row < end; ++row)
            rows.drawRow(pages, row);
        finishListPage(pages);
        recordPage(at.site, sums, name, digest);
    }
}

void addRecordToDigest(PageHasher& hasher, const ListKeys& keys, const std::string& href,
                       int record) {
    addCountToPageDigest(hasher, keys.headerDigests[static_cast<std::size_t>(record - 1)]);
    addFramedToPageDigest(hasher, href);
}

void writeRecordList(const ConferenceSite& at, const ListRecords& records, const ListKeys& keys,
                     PageSumsPart& sums, SharedWork& work) {
    const std::vector<int>& kept = at.links.kept;
    ListRows list{kept.size(),
                  [&](PageHasher& hasher, std::size_t row) {
                      addRecordToDigest(hasher, keys, messageHref(at, kept[row]), kept[row]);
                  },
                  [&](PagedList& pages, std::size_t row) {
                      appendListRow(pages.output.bytes, listRecord(records, kept[row]),
                                    messageHref(at, kept[row]));
                  }};
    writeListPages(at, SiteList::records, list, sums, work);
}

void writeThreadList(const ConferenceSite& at, const ListRecords& records, const ListKeys& keys,
                     PageSumsPart& sums, SharedWork& work) {
    const std::vector<ThreadRow>& rows = at.links.threads.rows;
    // The branches of a row follow from the rows above it, so they are drawn for every row as
    // the digests are made, and kept for the page's rows.
    ThreadDrawing drawing;
    std::vector<std::string> branches;
    auto anchorOf = [&](int record) { return "m" + messagePageStem(at, record); };
    ListRows list{rows.size(),
                  [&](PageHasher& hasher, std::size_t row) {
                      if (row % listPageRowLimit == 0) branches.clear();
                      int record = rows[row].record;
                      branches.push_back(
                          nextThreadBranches(drawing, rows[row].depth,
                                             isLastChild(at.links.threads, static_cast<int>(row))));
                      addRecordToDigest(hasher, keys, messageHref(at, record), record);
                      addFramedToPageDigest(hasher, anchorOf(record));
                      addFramedToPageDigest(hasher, branches.back());
                  },
                  [&](PagedList& pages, std::size_t row) {
                      int record = rows[row].record;
                      appendThreadRow(pages.output.bytes, listRecord(records, record),
                                      messageHref(at, record), anchorOf(record),
                                      branches[row % listPageRowLimit]);
                  }};
    writeListPages(at, SiteList::threads, list, sums, work);
}

void writeDateList(const ConferenceSite& at, const ListRecords& records,
                   std::vector<KeyedRecord> dates, const ListKeys& keys, PageSumsPart& sums,
                   SharedWork& work) {
    std::vector<std::int32_t> byDate = recordsByKey(std::move(dates));
    ListRows list{byDate.size(),
                  [&](PageHasher& hasher, std::size_t row) {
                      addRecordToDigest(hasher, keys, messageHref(at, byDate[row]), byDate[row]);
                  },
                  [&](PagedList& pages, std::size_t row) {
                      appendDateRow(pages.output.bytes, listRecord(records, byDate[row]),
                                    messageHref(at, byDate[row]));
                  }};
    writeListPages(at, SiteList::dates, list, sums, work);
}

// The rows of one sender, as the sender index groups them. The rows are asked for in order, so
// the group last found is kept: each group is looked through once or twice, however many pages
// it takes.
struct SenderGroups {
    const SenderOrder& order;
    std::size_t first = 0;
    std::size_t end = 0;
};

void findSenderGroup(SenderGroups& groups, std::size_t row) {
    if (row >= groups.first && row < groups.end) return;
    const SenderOrder& order = groups.order;
    groups.first = row;
    while (!order.startsGroup[groups.first])
        --groups.first;
    groups.end = row + 1;
    while (groups.end < order.records.size() && !order.startsGroup[groups.end])
        ++groups.end;
}

// Whether row `row` starts a group's heading: its sender's first, or the first of a page, where
// the group it goes on with is named again.
bool headsGroup(const SenderOrder& order, std::size_t row) {
    return order.startsGroup[row] || row % listPageRowLimit == 0;
}

void writeSenderList(const ConferenceSite& at, const ListRecords& records,
                     std::vector<KeyedRecord> senders, const ListKeys& keys, PageSumsPart& sums,
                     SharedWork& work) {
    SenderOrder order = recordsBySender(records.scan.headers, std::move(senders));
    SenderGroups groups{order};
    ListRows list{
        order.records.size(),
        [&](PageHasher& hasher, std::size_t row) {
            int record = order.records[row];
            if (headsGroup(order, row)) {
                findSenderGroup(groups, row);
                addCountToPageDigest(hasher, groups.end - groups.first);
                addCountToPageDigest(
                    hasher,
                    keys.headerDigests[static_cast<std::size_t>(order.records[groups.first] - 1)]);
            }
            addRecordToDigest(hasher, keys, messageHref(at, record), record);
        },
        [&](PagedList& pages, std::size_t row) {
            int record = order.records[row];
            MessageHeader header = listRecord(records, record);
            if (headsGroup(order, row)) {
                findSenderGroup(groups, row);
                // The group's name as its first message spells it.
                MessageHeader first =
                    groups.first == row ? header : listRecord(records, order.records[groups.first]);
                appendSenderGroup(pages.output.bytes, pages.senders, fieldValue(first.fromName),
                                  static_cast<int>(groups.end - groups.first));
            }
            appendSenderRow(pages.output.bytes, header, messageHref(at, record));
        }};
    writeListPages(at, SiteList::senders, list, sums, work);
}

// A message of the conference's feed, one the board's feed may take.
struct NewMessage {
    std::size_t conference = 0; // among the conferences exported
    int record = 0;
    std::uint64_t date = 0; // a dateKey; 0 for a stamp that names no date, the oldest
    std::string stem;
};

struct FeedPart {
    MessageHeader header;
    std::string stem;
};

// The feed's date: its newest entry's, or the earliest a stamp names when none names one.
std::string newestDate(const std::vector<FeedPart>& parts,
                       const std::optional<MailTimeZone>& zone) {
    const FeedPart* newest = nullptr;
    std::uint64_t newestKey = 0;
    for (const FeedPart& part : parts) {
        std::uint64_t key = dateKey(part.header.dateStamp);
        if (key != UINT64_MAX && (newest == nullptr || key > newestKey)) {
            newest = &part;
            newestKey = key;
        }
    }
    return entryDate(newest ? std::string_view(newest->header.dateStamp) : std::string_view(),
                     zone);
}

// The conference's newest messages by record, newest first.
std::vector<NewMessage> writeConferenceFeed(const ConferenceSite& at, std::size_t conferenceAt,
                                            const ListRecords& records, const TextFile& text) {
    const std::vector<int>& kept = at.links.kept;
    std::size_t count = std::min<std::size_t>(kept.size(), feedEntryLimit);
    std::vector<FeedPart> parts;
    std::vector<NewMessage> newest;
    for (std::size_t back = 0; back < count; ++back) {
        int record = kept[kept.size() - 1 - back];
        FeedPart part{listRecord(records, record), messagePageStem(at, record)};
        std::uint64_t date = dateKey(part.header.dateStamp);
        newest.push_back({conferenceAt, record, date == UINT64_MAX ? 0 : date, part.stem});
        parts.push_back(std::move(part));
    }
    const SiteAddress& address = at.settings.address;
    int number = at.conference.number;
    std::string feedName = conferenceFeedName(number);
    ExportOutput output;
    openExportOutputIn(output, at.site, feedName, at.run.options.update);
    appendFeedStart(output.bytes, {conferenceFeedId(address, number), at.conference.name,
                                   newestDate(parts, at.run.timeZone),
                                   address.url.empty() ? "" : feedLink(address, feedName),
                                   feedLink(address, listPageName(number, SiteList::records, 1))});
    MessageText message;
    for (const FeedPart& part : parts)
        appendFeedEntry(output,
                        {&part.header,
                         messageEntryId(address, number, part.stem),
                         feedLink(address, messageFolderName(number) + "/" + part.stem + ".html"),
                         {},
                         entryDate(part.header.dateStamp, at.run.timeZone)},
                        text, message);
    appendFeedEnd(output.bytes);
    finishExportOutput(output);
    return newest;
}

struct ConferenceResult {
    IndexRow row;
    std::vector<NewMessage> newest;
    std::size_t keptCount = 0;
};

ConferenceResult exportConference(const ExportRun& run, const SiteSettings& settings,
                                  const ExportDirectory& site,
                                  const std::vector<ExportConference>& conferences,
                                  std::size_t conferenceAt, ExportSummary& summary,
                                  SharedWork& work) {
    const ExportConference& conference = conferences[conferenceAt];
    RecordScan scan = openRecordScan(run.messageBaseDir, conference.number);
    ReplyMap map = readConferenceMap(scan, conference.recordCount);
    TextFile text = openTextFile(run.messageBaseDir, conference.number);
    ConferenceLinks links = linksOf(run, conference, map, scan, text, work);
    ConferenceSite at{run, settings, site, conference, map, links};
    // Opened before the files made in it, which remove their temporaries from it if they fail.
    ExportDirectory folder;
    if (!links.kept.empty())
        folder = prepareSubdirectory(site, messageFolderName(conference.number));
    ConferencePageSums sums = startPageSums(at, folder);
    ListKeys keys;
    std::vector<MessagesPart> messages = writeMessages(at, folder, scan, text, sums, keys, work);
    for (const MessagesPart& part : messages)
        addExportCounts(summary, part.summary);

    // The lists and the feed, side by side on the threads the conference may take: they only read
    // the board's files. The sender list, the slowest to draw, goes first. An update's removal of
    // the pages gone goes beside them: the folder's pages are all written by now.
    int number = conference.number;
    PageSumsPart recordList = pageSumsPart(sums, listPageName(number, SiteList::records, 1));
    PageSumsPart threadList = pageSumsPart(sums, listPageName(number, SiteList::threads, 1));
    PageSumsPart dateList = pageSumsPart(sums, listPageName(number, SiteList::dates, 1));
    PageSumsPart senderList = pageSumsPart(sums, listPageName(number, SiteList::senders, 1));
    ConferenceResult result;
    long long removed = 0;
    ListRecords records{at, scan, messages};
    runTogether(
        {[&] { writeSenderList(at, records, std::move(keys.senders), keys, senderList, work); },
         [&] { writeThreadList(at, records, keys, threadList, work); },
         [&] { writeRecordList(at, records, keys, recordList, work); },
         [&] { writeDateList(at, records, std::move(keys.dates), keys, dateList, work); },
         [&] { result.newest = writeConferenceFeed(at, conferenceAt, records, text); },
         [&] {
             if (run.options.update && !links.kept.empty())
                 removed = removeGonePages(
                     folder, [&](const MessagePageKey& key) { return isCurrentPage(at, key); });
         }},
        at.settings.conferenceThreads, work);
    summary.removed += removed;
    std::vector<PageSumsPart*> parts;
    for (MessagesPart& part : messages) {
        part.held = HeldHeaders();
        parts.push_back(&part.sums);
    }
    for (PageSumsPart* list : {&recordList, &threadList, &dateList, &senderList})
        parts.push_back(list);
    finishPageSums(at, folder, sums, parts);
    result.keptCount = links.kept.size();
    result.row = IndexRow{conference.number,
                          conference.name,
                          conference.recordCount,
                          conference.highNumber,
                          run.find ? static_cast<int>(links.kept.size()) : -1,
                          listPageName(conference.number, SiteList::records, 1)};
    return result;
}

// Every conference's pages, side by side.
std::vector<ConferenceResult> exportConferences(const ExportRun& run, const SiteSettings& settings,
                                                const ExportDirectory& site,
                                                const std::vector<ExportConference>& conferences,
                                                ExportSummary& summary, Progress& progress) {
    std::vector<ConferenceResult> results(conferences.size());
    exportSideBySide(conferences.size(), summary, progress,
                     [&](std::size_t at, ExportSummary& counted, SharedWork& work) {
                         results[at] =
                             exportConference(run, settings, site, conferences, at, counted, work);
                     });
    return results;
}

// The board's newest messages by date, newest first, of the conferences' newest by record.
void writeBoardFeed(const ExportRun& run, const SiteSettings& settings, const ExportDirectory& site,
                    const std::vector<ExportConference>& conferences,
                    const std::vector<ConferenceResult>& results) {
    std::vector<NewMessage> newest;
    for (const ConferenceResult& result : results)
        newest.insert(newest.end(), result.newest.begin(), result.newest.end());
    std::sort(newest.begin(), newest.end(), [](const NewMessage& a, const NewMessage& b) {
        if (a.date != b.date) return a.date > b.date;
        if (a.conference != b.conference) return a.conference < b.conference;
        return a.record > b.record;
    });
    newest.resize(std::min<std::size_t>(newest.size(), feedEntryLimit));
    std::vector<FeedPart> parts;
    for (const NewMessage& one : newest) {
        RecordScan scan = openRecordScan(run.messageBaseDir, conferences[one.conference].number);
        parts.push_back({readHeader(scan.headers, one.record), one.stem});
    }
    const SiteAddress& address = settings.address;
    ExportOutput output;
    openExportOutputIn(output, site, boardFeedName, run.options.update);
    appendFeedStart(output.bytes,
                    {boardFeedId(address), "All conferences", newestDate(parts, run.timeZone),
                     address.url.empty() ? "" : feedLink(address, boardFeedName),
                     feedLink(address, siteIndexName)});
    MessageText message;
    for (std::size_t at = 0; at < newest.size(); ++at) {
        const ExportConference& conference = conferences[newest[at].conference];
        TextFile text = openTextFile(run.messageBaseDir, conference.number);
        std::string page = messageFolderName(conference.number) + "/" + newest[at].stem + ".html";
        appendFeedEntry(output,
                        {&parts[at].header,
                         messageEntryId(address, conference.number, newest[at].stem),
                         feedLink(address, page), conference.name,
                         entryDate(parts[at].header.dateStamp, run.timeZone)},
                        text, message);
    }
    appendFeedEnd(output.bytes);
    finishExportOutput(output);
}

// An update's removals at the top of the site: list pages past their list's end, and the files
// of conferences the board no longer holds (when every conference was exported; one left out of
// a --conference export keeps its pages).
long long removeGoneFiles(const ExportRun& run, const ExportDirectory& site,
                          const std::vector<ExportConference>& conferences,
                          const std::vector<ConferenceResult>& results) {
    return removeGoneConferenceFiles(site, [&](const ConferenceFileKey& key) {
        auto exported =
            std::find_if(conferences.begin(), conferences.end(),
                         [&](const ExportConference& c) { return c.number == key.conference; });
        if (exported == conferences.end()) return !run.options.conferences.empty();
        std::size_t kept =
            results[static_cast<std::size_t>(exported - conferences.begin())].keptCount;
        switch (key.kind) {
        case ConferenceFileKey::Kind::listPage: return key.page <= pageCountOf(kept);
        case ConferenceFileKey::Kind::feed: return true;
        case ConferenceFileKey::Kind::folder: return kept > 0;
        }
        return true;
    });
}

} // namespace

void exportHtml(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress) {
    OldCopies oldCopies;
    ExportDirectory site = prepareDirectory(run.options.destination);
    site.oldCopies = &oldCopies;
    SiteSettings settings{run.options.lang, siteAddressOf(run.options.siteUrl), pageSumsRevision(),
                          threadsForEachConference(conferences.size(), run.options.update)};
    summary.update = run.options.update;
    std::vector<ConferenceResult> results =
        exportConferences(run, settings, site, conferences, summary, progress);
    writeBoardFeed(run, settings, site, conferences, results);
    if (run.options.update) summary.removed += removeGoneFiles(run, site, conferences, results);
    std::vector<IndexRow> rows;
    rows.reserve(results.size());
    for (ConferenceResult& result : results)
        rows.push_back(std::move(result.row));
    ExportOutput index;
    openExportOutputIn(index, site, siteIndexName, run.options.update);
    appendPageStart(index.bytes, {"Conferences", settings.lang, boardFeedName, "All conferences"});
    appendNavigation(index.bytes, {{"Feed", boardFeedName}});
    appendMainStart(index.bytes, "Conferences");
    appendIndexTable(index.bytes, rows);
    appendPageEnd(index.bytes);
    finishExportOutput(index);
    std::string failedName;
    if (int error = finishOldCopies(oldCopies, failedName))
        throw FileError{site.path, "an earlier page left as " + failedName +
                                       " could not be removed: " + std::strerror(error)};
}
