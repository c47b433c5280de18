// The static site: index.html, each conference's list pages (conference-N.html,
// conference-N-page-2.html ...) and a page per message (conference-N/message-R.html, R its record
// index, which is unique where message numbers need not be).
//
// A site is a file per message, and making a file costs the file system far more than the page
// costs us, so several conferences are written at once, each by a thread of its own into its
// own directory (files made in one directory wait for each other). Nothing of a conference is
// shared between threads but the counts, and a stop that any thread's failure, or a signal,
// raises for all.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "export/destination.h"
#include "export/export_output.h"
#include "export/export_run.h"
#include "export/interruption.h"
#include "formats/html_pages.h"

namespace {

constexpr unsigned maxThreads = 8;

// What the threads share: how far they have got, and whether to stop.
struct SiteWork {
    std::atomic<long long> messages{0};
    std::atomic<std::int64_t> bytes{0};
    std::atomic<bool> stop{false};
};

// Thrown where a thread stops because another failed or a signal came.
struct Stopped {};

void checkGoing(const SiteWork& work) {
    if (work.stop.load() || endingSignal() != 0) throw Stopped{};
}

std::string listPageName(int conference, int page) {
    std::string stem = "conference-" + std::to_string(conference);
    return page == 1 ? stem + ".html" : stem + "-page-" + std::to_string(page) + ".html";
}

std::string messageDirectoryName(int conference) {
    return "conference-" + std::to_string(conference);
}

std::string messagePageName(int record) {
    return "message-" + std::to_string(record) + ".html";
}

int listPageOf(std::size_t position) {
    return static_cast<int>(position / listPageRowLimit) + 1;
}

// What a conference's pages link by, beside its reply map: the messages the export keeps, in
// record order. Record indexes only.
struct ConferenceLinks {
    std::vector<int> kept;    // record indexes
    std::vector<char> isKept; // by record index - 1
};

ConferenceLinks linksOf(const ExportRun& run, const ExportConference& conference, RecordScan& scan,
                        const TextFile& text, SiteWork& work) {
    ConferenceLinks links;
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
    return links;
}

struct ListPages {
    const ExportDirectory& site;
    const ExportConference& conference;
    int pageCount = 1;
    int page = 0; // the page being written
    ExportOutput output{};
};

void startListPage(ListPages& pages, int page) {
    const ExportConference& conference = pages.conference;
    pages.page = page;
    openExportOutputIn(pages.output, pages.site, listPageName(conference.number, page));
    std::string title = conference.name;
    if (pages.pageCount > 1)
        title += " (page " + std::to_string(page) + " of " + std::to_string(pages.pageCount) + ")";
    std::string& out = pages.output.bytes;
    appendPageStart(out, title);
    std::vector<Link> navigation = {
        {"Conferences", "index.html"},
        {std::to_string(conference.number) + " " + conference.name, ""}};
    for (int other = 1; other <= pages.pageCount && pages.pageCount > 1; ++other)
        navigation.push_back({"Page " + std::to_string(other),
                              other == page ? "" : listPageName(conference.number, other)});
    appendNavigation(out, navigation);
    appendListTableStart(out);
}

void finishListPage(ListPages& pages) {
    appendListTableEnd(pages.output.bytes);
    appendPageEnd(pages.output.bytes);
    finishExportOutput(pages.output);
}

struct MessagePlace {
    int record = 0;
    std::size_t position = 0; // among the messages kept
};

void writeMessagePage(const ExportDirectory& directory, const ExportConference& conference,
                      const ReplyMap& map, const ConferenceLinks& links, const MessagePlace& place,
                      const MessageHeader& header, const TextFile& text, MessageText& message,
                      ExportOutput& output, ExportSummary& summary, SiteWork& work) {
    checkGoing(work);
    openExportOutputIn(output, directory, messagePageName(place.record));
    std::string& out = output.bytes;
    appendPageStart(out, std::string(fieldValue(header.subject)) + " - " + conference.name);

    std::vector<Link> navigation = {
        {"Conferences", "../index.html"},
        {std::to_string(conference.number) + " " + conference.name,
         "../" + listPageName(conference.number, listPageOf(place.position))}};
    if (place.position > 0)
        navigation.push_back({"Previous", messagePageName(links.kept[place.position - 1])});
    if (place.position + 1 < links.kept.size())
        navigation.push_back({"Next", messagePageName(links.kept[place.position + 1])});
    int answered = answeredRecord(map, place.record);
    bool answeredKept = answered != 0 && links.isKept[static_cast<std::size_t>(answered - 1)];
    if (answeredKept)
        navigation.push_back(
            {"In reply to " + std::to_string(header.replyTo), messagePageName(answered)});
    appendNavigation(out, navigation);

    MessagePage page{conference.name, &header, place.record, conference.recordCount,
                     answeredKept ? messagePageName(answered) : ""};
    appendHeaderBox(out, page);
    appendTextStart(out);
    HtmlText lines;
    std::int64_t bytes = forEachTextPiece(text, message, [&](std::string_view piece) {
        appendTextPiece(out, lines, piece);
        flushIfLarge(output);
    });
    finishText(out, lines);

    std::vector<Link> replies;
    for (int reply : repliesOf(map, place.record))
        if (links.isKept[static_cast<std::size_t>(reply - 1)])
            replies.push_back({std::to_string(map.numbers[static_cast<std::size_t>(reply - 1)]),
                               messagePageName(reply)});
    if (!replies.empty()) appendLinkList(out, "Replies:", replies);
    appendPageEnd(out);
    finishExportOutput(output);
    countMessage(summary, header, message.range);
    work.messages += 1;
    work.bytes += headerRecordSize + bytes;
}

IndexRow exportConference(const ExportRun& run, const ExportDirectory& site,
                          const ExportConference& conference, ExportSummary& summary,
                          SiteWork& work) {
    RecordScan scan = openRecordScan(run.messageBaseDir, conference.number);
    ReplyMap map = readConferenceMap(scan, conference.recordCount);
    TextFile text = openTextFile(run.messageBaseDir, conference.number);
    ConferenceLinks links = linksOf(run, conference, scan, text, work);
    // Opened before the files made in it, which remove their temporaries from it if they fail.
    ExportDirectory messages;
    if (!links.kept.empty())
        messages = prepareSubdirectory(site, messageDirectoryName(conference.number));

    ListPages pages{site, conference};
    pages.pageCount = std::max(1, listPageOf(links.kept.size() - (links.kept.empty() ? 0 : 1)));
    startListPage(pages, 1);
    ExportOutput messageOutput;
    MessageText message;
    for (std::size_t position = 0; position < links.kept.size(); ++position) {
        int record = links.kept[position];
        if (listPageOf(position) != pages.page) {
            finishListPage(pages);
            startListPage(pages, listPageOf(position));
        }
        MessageHeader header = scanRecord(scan, record);
        loadMessageText(text, header, message);
        appendListRow(pages.output.bytes, header,
                      messageDirectoryName(conference.number) + "/" + messagePageName(record));
        writeMessagePage(messages, conference, map, links, {record, position}, header, text,
                         message, messageOutput, summary, work);
    }
    finishListPage(pages);

    IndexRow row{conference.number,
                 conference.name,
                 conference.recordCount,
                 conference.highNumber,
                 run.find ? static_cast<int>(links.kept.size()) : -1,
                 listPageName(conference.number, 1)};
    return row;
}

// Threads that are joined however the function that started them ends.
struct JoinedThreads {
    std::vector<std::thread> threads;
    ~JoinedThreads() {
        for (std::thread& thread : threads)
            if (thread.joinable()) thread.join();
    }
};

unsigned threadCount(std::size_t conferences) {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({conferences, cores, maxThreads}));
}

void addCounts(ExportSummary& summary, const ExportSummary& counted) {
    summary.messages += counted.messages;
    summary.broken.textsOutsideFile += counted.broken.textsOutsideFile;
    summary.broken.fieldsWithoutNul += counted.broken.fieldsWithoutNul;
}

// Every conference's pages, by threads that take the next conference when done with one. The
// calling thread keeps the progress line meanwhile; the first failure is thrown once all stop.
std::vector<IndexRow> exportConferences(const ExportRun& run, const ExportDirectory& site,
                                        const std::vector<ExportConference>& conferences,
                                        ExportSummary& summary, Progress& progress) {
    std::vector<IndexRow> rows(conferences.size());
    std::vector<ExportSummary> counted(conferences.size());
    SiteWork work;
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::condition_variable finished;
    std::exception_ptr failure;
    unsigned running = threadCount(conferences.size());
    auto writeConferences = [&] {
        for (std::size_t at; (at = next++) < conferences.size();) {
            try {
                rows[at] = exportConference(run, site, conferences[at], counted[at], work);
            } catch (const Stopped&) {
                break;
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure) failure = std::current_exception();
                work.stop = true;
                break;
            }
        }
        std::lock_guard<std::mutex> guard(lock);
        --running;
        finished.notify_all();
    };
    {
        JoinedThreads threads;
        for (unsigned i = 0, count = running; i < count; ++i)
            threads.threads.emplace_back(writeConferences);
        long long shownMessages = 0;
        std::int64_t shownBytes = 0;
        std::unique_lock<std::mutex> guard(lock);
        while (running > 0) {
            finished.wait_for(guard, std::chrono::milliseconds(100));
            long long messages = work.messages.load();
            std::int64_t bytes = work.bytes.load();
            noteProgress(progress, messages - shownMessages, bytes - shownBytes);
            shownMessages = messages;
            shownBytes = bytes;
        }
    }
    if (failure) std::rethrow_exception(failure);
    if (int signalNumber = endingSignal()) throw ExportInterrupted{signalNumber};
    for (const ExportSummary& one : counted)
        addCounts(summary, one);
    return rows;
}

} // namespace

void exportHtml(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress) {
    ExportDirectory site = prepareDirectory(run.options.destination);
    std::vector<IndexRow> rows = exportConferences(run, site, conferences, summary, progress);
    ExportOutput index;
    openExportOutputIn(index, site, "index.html");
    appendPageStart(index.bytes, "Conferences");
    appendIndexTable(index.bytes, rows);
    appendPageEnd(index.bytes);
    finishExportOutput(index);
}
