// Whole exports in-process over bases built for the test: the files each format makes, the
// links between messages, the search, what counts as broken, and where an export may not go.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "board_dir.h"
#include "export/destination.h"
#include "export/export_run.h"
#include "export/mail_time_zone.h"
#include "export/page_sums.h"
#include "export/site_feeds.h"
#include "export/site_names.h"
#include "export_decoding.h"
#include "msgbase/file_error.h"
#include "opendir_probe.h"
#include "special_files.h"
#include "tools/base_builder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Exported {
    ExportSummary summary;
    fs::path out;
};

Exported exportBase(const BoardDir& board, const BaseSpec& base, ExportFormat format,
                    const std::string& destination, std::vector<int> conferences = {},
                    std::optional<std::string> find = std::nullopt) {
    writeBase(base, board.path / "base");
    ExportRun run;
    run.options.format = format;
    run.options.destination = (board.path / destination).string();
    run.options.conferences = std::move(conferences);
    run.messageBaseDir = (board.path / "base").string() + "/";
    if (find) run.find = makeFindText(*find);
    Progress progress;
    return {runExport(run, progress), board.path / destination};
}

MessageSpec message(std::int32_t number, std::int32_t replyTo = 0, std::string text = "text\r") {
    MessageSpec m{number, "Writer " + std::to_string(number), "All",
                  "Subject " + std::to_string(number), "12-22-26 14:30"};
    m.replyTo = replyTo;
    m.text = std::move(text);
    return m;
}

ConferenceSpec conferenceOf(std::string name, std::vector<MessageSpec> messages) {
    ConferenceSpec conference{std::move(name)};
    conference.messages = std::move(messages);
    return conference;
}

// An mbox file's messages: each starts at a line "From " and is its header and body.
std::vector<std::string> mboxMessages(const std::string& mbox) {
    std::vector<std::string> messages;
    std::size_t start = 0;
    while (start < mbox.size()) {
        std::size_t next = mbox.find("\nFrom ", start);
        std::size_t end = next == std::string::npos ? mbox.size() : next + 1;
        messages.push_back(mbox.substr(start, end - start));
        start = end;
    }
    return messages;
}

std::string headerOf(const std::string& message) {
    return message.substr(0, message.find("\n\n") + 1);
}

std::vector<json> jsonLines(const std::string& text) {
    std::vector<json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(json::parse(text.substr(start, end - start)));
    EXPECT_EQ(start, text.size()) << "the last line has no end";
    return lines;
}

// The links of a page, in order.
std::vector<std::string> linksOf(const std::string& page) {
    std::vector<std::string> links;
    std::regex href("href=\"([^\"]*)\"");
    for (auto at = std::sregex_iterator(page.begin(), page.end(), href);
         at != std::sregex_iterator(); ++at)
        links.push_back((*at)[1]);
    return links;
}

bool hasLink(const std::string& page, const std::string& href, const std::string& text) {
    return page.find("href=\"" + href + "\">" + text + "</a>") != std::string::npos;
}

// Numbers 1, 2, 2 (twice), 3 and so on: replies to an earlier message, to the repeated number,
// to a number no message has, to itself, and two that answer each other.
BaseSpec threadedBase() {
    BaseSpec base;
    base.conferences.push_back(
        conferenceOf("Threads", {message(1), message(2, 1), message(2, 1), message(3, 2),
                                 message(4, 99), message(5, 5), message(6, 7), message(7, 6)}));
    return base;
}

TEST(ExportRun, MboxThreadsByMessageIdsMadeFromNumbers) {
    BoardDir board("threads");
    Exported result = exportBase(board, threadedBase(), ExportFormat::mbox, "out");
    EXPECT_EQ(result.summary.messages, 8);
    std::vector<std::string> messages = mboxMessages(readFileBytes(result.out / "M0001.mbox"));
    ASSERT_EQ(messages.size(), 8u);
    struct Expected {
        const char* id;
        const char* references; // empty: neither In-Reply-To nor References
    };
    const Expected expected[] = {
        {"<1.c1@ondrel.invalid>", ""},
        {"<2.c1@ondrel.invalid>", "<1.c1@ondrel.invalid>"},
        {"<2.c1.r3@ondrel.invalid>", "<1.c1@ondrel.invalid>"},
        {"<3.c1@ondrel.invalid>", "<1.c1@ondrel.invalid> <2.c1@ondrel.invalid>"},
        {"<4.c1@ondrel.invalid>", ""},
        {"<5.c1@ondrel.invalid>", ""},
        {"<6.c1@ondrel.invalid>", "<7.c1@ondrel.invalid>"},
        {"<7.c1@ondrel.invalid>", "<6.c1@ondrel.invalid>"},
    };
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        std::string header = headerOf(messages[i]);
        EXPECT_EQ(decoding::field(header, "Message-ID"),
                  std::string("Message-ID: ") + expected[i].id + "\n");
        std::string references = expected[i].references;
        if (references.empty()) {
            EXPECT_EQ(decoding::field(header, "In-Reply-To"), std::nullopt);
            EXPECT_EQ(decoding::field(header, "References"), std::nullopt);
        } else {
            EXPECT_EQ(decoding::field(header, "References"), "References: " + references + "\n");
            EXPECT_EQ(decoding::field(header, "In-Reply-To"),
                      "In-Reply-To: " + references.substr(references.rfind('<')) + "\n");
        }
    }
}

TEST(ExportRun, MboxMakesAFilePerConferenceEmptyOnesIncluded) {
    BoardDir board("files");
    BaseSpec base;
    base.conferences = {conferenceOf("One", {message(1)}), conferenceOf("Empty", {}),
                        conferenceOf("Two", {message(1), message(2)})};
    Exported all = exportBase(board, base, ExportFormat::mbox, "out");
    EXPECT_EQ(all.summary.conferences, 3);
    EXPECT_EQ(mboxMessages(readFileBytes(all.out / "M0001.mbox")).size(), 1u);
    EXPECT_TRUE(fs::exists(all.out / "M0002.mbox"));
    EXPECT_EQ(fs::file_size(all.out / "M0002.mbox"), 0u);
    EXPECT_EQ(mboxMessages(readFileBytes(all.out / "M0003.mbox")).size(), 2u);

    Exported chosen = exportBase(board, base, ExportFormat::mbox, "chosen", {3});
    EXPECT_EQ(chosen.summary.conferences, 1);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(chosen.out))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"M0003.mbox"});

    EXPECT_THROW(
        {
            try {
                exportBase(board, base, ExportFormat::mbox, "none", {4});
            } catch (const FileError& error) {
                EXPECT_EQ(error.reason, "no conference 4 (it holds 3)");
                EXPECT_EQ(fs::path(error.path).filename(), "MCONF.DAT");
                throw;
            }
        },
        FileError);
}

TEST(ExportRun, FindKeepsOnlyTheMessagesThatMatch) {
    BoardDir board("find");
    BaseSpec base;
    base.conferences = {conferenceOf("Chat", {message(1, 0, "about modems\r"), message(2),
                                              message(3, 0, "MODEMS again\r")}),
                        conferenceOf("Other", {message(1)})};
    base.conferences[0].messages[1].subject = "Modem strings";
    Exported result = exportBase(board, base, ExportFormat::json, "out.json", {}, "modem");
    std::vector<json> lines = jsonLines(readFileBytes(result.out));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["record"], 1);
    EXPECT_EQ(lines[1]["subject"], "Modem strings");
    EXPECT_EQ(lines[2]["record"], 3);
    EXPECT_EQ(result.summary.messages, 3);
    EXPECT_EQ(result.summary.conferences, 2);
}

// A text longer than one piece is searched and written piece by piece: a match across the
// border between two pieces is found, on a line the last piece ends, and every byte arrives.
TEST(ExportRun, LongTextsArriveWholeAndAreSearchedAcrossPieces) {
    BoardDir board("long-text");
    std::string text =
        std::string(textPieceSize - 3, 'x') + "needle" + std::string(5000, 'y') + "\r";
    text[10] = '\0';
    BaseSpec base;
    base.conferences = {conferenceOf("Long", {message(1, 0, text), message(2, 0, "short\r")})};
    Exported result = exportBase(board, base, ExportFormat::json, "out.json", {}, "NEEDLE");
    std::vector<json> lines = jsonLines(readFileBytes(result.out));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(decoding::base64(lines[0]["textBase64"].get<std::string>()), text);
}

TEST(ExportRun, BrokenRecordsAreExportedAsReadAndCounted) {
    BoardDir board("broken");
    BaseSpec base;
    ConferenceSpec conference = conferenceOf("Broken", {message(1), message(2), message(3)});
    conference.messages[0].from = std::string(61, 'F');
    conference.messages[0].subject = std::string(61, 'S');
    conference.messages[1].textOffset = 2;
    conference.messages[1].textLength = 1000; // runs past the file's end
    conference.messages[2].textLength = -1;
    conference.headerTail = "partial";
    base.conferences.push_back(conference);
    base.conferenceTail = "x";
    Exported result = exportBase(board, base, ExportFormat::json, "out.json");
    EXPECT_EQ(result.summary.broken.partialRecords, 2);
    EXPECT_EQ(result.summary.broken.textsOutsideFile, 2);
    EXPECT_EQ(result.summary.broken.fieldsWithoutNul, 2);
    EXPECT_EQ(summaryLine(result.summary),
              "veyomr-export: 3 messages of 1 conference; broken: 2 partial records, 2 text "
              "ranges outside their file, 2 fields without NUL");

    std::vector<json> lines = jsonLines(readFileBytes(result.out));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["from"], std::string(61, 'F'));
    EXPECT_EQ(lines[0]["broken"], json({"from-without-nul", "subject-without-nul"}));
    // The part of the range inside the file, as the reader reads it: the file holds three texts.
    EXPECT_EQ(lines[1]["text"], "xt\ntext\ntext\n");
    EXPECT_EQ(lines[1]["broken"], json({"text-outside-file"}));
    EXPECT_EQ(lines[2]["text"], "");

    BaseSpec whole;
    whole.conferences.push_back(conferenceOf("Fine", {message(1)}));
    EXPECT_EQ(summaryLine(exportBase(board, whole, ExportFormat::json, "fine.json").summary),
              "veyomr-export: 1 message of 1 conference");
}

std::string page(const fs::path& site, const std::string& name) {
    return readFileBytes(site / name);
}

// Every link of every page leads to a page of the site, and to an anchor there when it names one.
void expectEveryLinkLeadsToAPage(const fs::path& site) {
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        if (!entry.is_regular_file()) continue;
        std::string text = readFileBytes(entry.path());
        for (const std::string& href : linksOf(text)) {
            std::string name = href.substr(0, href.find('#'));
            fs::path target = entry.path().parent_path() / name;
            EXPECT_TRUE(fs::exists(target)) << entry.path() << " links to " << href;
            if (name.size() == href.size()) continue;
            std::string anchor = "id=\"" + href.substr(name.size() + 1) + "\"";
            EXPECT_NE(readFileBytes(target).find(anchor), std::string::npos)
                << entry.path() << " links to " << href;
        }
    }
}

std::string titleOf(const std::string& page) {
    std::size_t start = page.find("<title>") + 7;
    return page.substr(start, page.find("</title>") - start);
}

std::size_t tableRows(const std::string& page) {
    std::size_t count = 0;
    for (std::size_t at = page.find("<tr class="); at != std::string::npos;
         at = page.find("<tr class=", at + 1))
        ++count;
    return count;
}

TEST(ExportRun, HtmlLinksMessagesToTheirRepliesNeighboursAndLists) {
    BoardDir board("html-links");
    Exported result = exportBase(board, threadedBase(), ExportFormat::html, "site");
    const fs::path& site = result.out;
    std::string index = page(site, "index.html");
    EXPECT_TRUE(hasLink(index, "conference-1.html", "Threads"));

    std::string list = page(site, "conference-1.html");
    EXPECT_TRUE(hasLink(list, "conference-1/2-r3.html", "2"));
    EXPECT_TRUE(hasLink(list, "conference-1/2-r3.html", "Subject 2"));
    EXPECT_TRUE(hasLink(list, "index.html", "Conferences"));

    std::string first = page(site, "conference-1/1.html");
    EXPECT_FALSE(first.find(">Previous<") != std::string::npos);
    EXPECT_TRUE(hasLink(first, "2.html", "Next"));
    // The messages numbered 2 both answer 1; 3 answers the first of them.
    EXPECT_NE(first.find("Replies: <a href=\"2.html\">2</a> <a href=\"2-r3.html\">2</a>"),
              std::string::npos);
    std::string second = page(site, "conference-1/2.html");
    EXPECT_TRUE(hasLink(second, "1.html", "In reply to 1"));
    EXPECT_TRUE(hasLink(second, "3.html", "3"));
    EXPECT_TRUE(hasLink(second, "../conference-1.html", "1 Threads"));
    // A reply to a number that is nowhere, or to itself, shows the number without a link.
    for (const char* name : {"conference-1/4.html", "conference-1/5.html"}) {
        std::string text = page(site, name);
        EXPECT_EQ(text.find("In reply to"), std::string::npos) << name;
        EXPECT_EQ(text.find("Replies:"), std::string::npos) << name;
        EXPECT_NE(text.find("Reply To </span><span class=\"c14\">"), std::string::npos) << name;
    }
    std::string last = page(site, "conference-1/7.html");
    EXPECT_EQ(last.find(">Next<"), std::string::npos);
    EXPECT_TRUE(hasLink(last, "6.html", "In reply to 6"));

    expectEveryLinkLeadsToAPage(site);
}

// The order of the anchors of a thread index, and the branches drawn before each subject.
std::vector<std::string> threadRows(const std::string& index) {
    std::vector<std::string> rows;
    std::regex row("<tr class=\"c11\" id=\"m([^\"]*)\">.*?</td><td>([^<]*)<a ");
    for (auto at = std::sregex_iterator(index.begin(), index.end(), row);
         at != std::sregex_iterator(); ++at)
        rows.push_back((*at)[2].str() + (*at)[1].str());
    return rows;
}

// Each message links to the one before and after it in its thread, as the thread index draws it,
// and to its row there; replies hang under the first message of the number they name, a loop's
// first record starts its thread, and a number no message carries starts one too.
TEST(ExportRun, HtmlMessagesLinkAlongTheirThreads) {
    BoardDir board("html-threads");
    const fs::path site = exportBase(board, threadedBase(), ExportFormat::html, "site").out;
    EXPECT_EQ(threadRows(page(site, "conference-1-threads.html")),
              (std::vector<std::string>{"1", "\u251C\u25002", "\u2502 \u2514\u25003",
                                        "\u2514\u25002-r3", "4", "5", "6", "\u2514\u25007"}));
    struct Expected {
        const char* page;
        const char* previous; // empty: none
        const char* next;
    };
    const Expected expected[] = {
        {"1", "", "2"}, {"2", "1", "3"}, {"3", "2", "2-r3"}, {"2-r3", "3", ""},
        {"4", "", ""},  {"5", "", ""},   {"6", "", "7"},     {"7", "6", ""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.page);
        std::string shown = page(site, std::string("conference-1/") + e.page + ".html");
        EXPECT_EQ(hasLink(shown, e.previous + std::string(".html"), "Previous in thread"),
                  *e.previous != 0);
        EXPECT_EQ(hasLink(shown, e.next + std::string(".html"), "Next in thread"), *e.next != 0);
        EXPECT_TRUE(
            hasLink(shown, "../conference-1-threads.html#m" + std::string(e.page), "Thread"));
    }
    expectEveryLinkLeadsToAPage(site);
}

// The lists by date and by sender beside the list by record, linked from each other.
TEST(ExportRun, HtmlListsAConferenceByDateAndBySender) {
    BoardDir board("html-dates-and-senders");
    BaseSpec base;
    base.conferences.push_back(
        conferenceOf("Lists", {message(1), message(2), message(3), message(4)}));
    std::vector<MessageSpec>& messages = base.conferences[0].messages;
    const char* const dates[] = {"03-01-95 10:00", "no date", "01-01-95 10:00", "02-01-95 10:00"};
    const char* const senders[] = {"Otis", "dana", "DANA", "Ann"};
    for (std::size_t at = 0; at < messages.size(); ++at) {
        messages[at].date = dates[at];
        messages[at].from = senders[at];
    }
    const fs::path site = exportBase(board, base, ExportFormat::html, "site").out;
    auto order = [](const std::string& list) {
        std::vector<std::string> links;
        for (const std::string& href : linksOf(list))
            if (href.starts_with("conference-1/") &&
                (links.empty() || links.back() != href.substr(13)))
                links.push_back(href.substr(13));
        return links;
    };
    std::string byDate = page(site, "conference-1-dates.html");
    EXPECT_EQ(order(byDate), (std::vector<std::string>{"3.html", "4.html", "1.html", "2.html"}));
    std::string bySender = page(site, "conference-1-senders.html");
    EXPECT_EQ(order(bySender), (std::vector<std::string>{"4.html", "2.html", "3.html", "1.html"}));
    // One group for dana and DANA, named as its first message spells it.
    EXPECT_NE(bySender.find(">dana (2 messages)</th>"), std::string::npos) << bySender;
    EXPECT_NE(bySender.find(">Ann (1 message)</th>"), std::string::npos);
    EXPECT_EQ(bySender.find("DANA ("), std::string::npos);
    for (const char* name : {"conference-1.html", "conference-1-threads.html",
                             "conference-1-dates.html", "conference-1-senders.html"}) {
        std::string list = page(site, name);
        for (const char* other : {"conference-1.html", "conference-1-threads.html",
                                  "conference-1-dates.html", "conference-1-senders.html"})
            EXPECT_EQ(list.find("href=\"" + std::string(other) + "\"") != std::string::npos,
                      std::string(other) != name)
                << name << " links to " << other;
    }
    expectEveryLinkLeadsToAPage(site);
}

// A board packed since the last export (a message purged, the records after it renumbered)
// keeps the names of its pages, and the pages of the messages it did not touch are the same to
// the byte: only the neighbours of the message gone change.
TEST(ExportRun, HtmlPagesKeepTheirNamesWhenTheBoardIsPacked) {
    BoardDir board("html-packed");
    BaseSpec base;
    base.conferences.push_back(conferenceOf(
        "Packed", {message(1), message(2), message(3, 2), message(4, 1), message(5, 4)}));
    const fs::path before = exportBase(board, base, ExportFormat::html, "before").out;
    base.conferences[0].messages.erase(base.conferences[0].messages.begin() + 1);
    const fs::path after = exportBase(board, base, ExportFormat::html, "after").out;
    EXPECT_FALSE(fs::exists(after / "conference-1/2.html"));
    for (const char* name : {"4.html", "5.html"})
        EXPECT_EQ(page(after, std::string("conference-1/") + name),
                  page(before, std::string("conference-1/") + name))
            << name;
    std::string third = page(after, "conference-1/3.html");
    EXPECT_TRUE(hasLink(third, "1.html", "Previous"));
    EXPECT_EQ(third.find("In reply to"), std::string::npos);
    EXPECT_TRUE(hasLink(page(after, "conference-1/1.html"), "3.html", "Next"));
}

// An element's text, the first after `from`.
std::string elementText(const std::string& xml, const std::string& name, std::size_t from = 0) {
    std::size_t start = xml.find("<" + name + ">", from);
    if (start == std::string::npos) start = xml.find("<" + name + " ", from);
    if (start == std::string::npos) return "(none)";
    start = xml.find('>', start) + 1;
    return xml.substr(start, xml.find("</" + name + ">", start) - start);
}

std::vector<std::string> feedEntries(const std::string& feed) {
    std::vector<std::string> entries;
    for (std::size_t at = feed.find("<entry>"); at != std::string::npos;
         at = feed.find("<entry>", at + 1))
        entries.push_back(feed.substr(at, feed.find("</entry>", at) - at));
    return entries;
}

// A feed a conference of its newest 50 messages by record, newest first, and one of the board's
// newest by date; ids from the message's identity, dates from the stamps, links to the pages.
TEST(ExportRun, HtmlFeedsHoldTheNewestMessagesWithIdsThatStay) {
    BoardDir board("html-feeds");
    std::vector<MessageSpec> many;
    for (int number = 1; number <= 60; ++number) {
        many.push_back(message(number));
        many.back().date = "01-" + std::string(number % 28 < 9 ? "0" : "") +
                           std::to_string(number % 28 + 1) + "-95 10:00";
    }
    many[59].date = "no date";
    many[58].number = 1; // a number the first record carries too
    many[57].text = std::string(feedTextLimit + 10, 'x') + "\r";
    MessageSpec early = message(3);
    early.date = "02-01-95 10:00";
    MessageSpec late = message(7);
    late.date = "06-01-95 10:00";
    BaseSpec base;
    base.conferences = {conferenceOf("Many", many), conferenceOf("Late", {early, late})};
    Exported result = exportBase(board, base, ExportFormat::html, "site");
    std::string feed = page(result.out, "conference-1.atom");
    std::vector<std::string> entries = feedEntries(feed);
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(elementText(feed, "id"), "tag:ondrel.invalid,2026:c1");
    EXPECT_EQ(elementText(entries[0], "id"), "tag:ondrel.invalid,2026:c1/60");
    EXPECT_EQ(elementText(entries[0], "updated"), "1980-01-01T00:00:00-00:00");
    EXPECT_EQ(elementText(entries[1], "id"), "tag:ondrel.invalid,2026:c1/1-r59");
    EXPECT_NE(entries[1].find("href=\"conference-1/1-r59.html\""), std::string::npos);
    EXPECT_EQ(elementText(entries[49], "id"), "tag:ondrel.invalid,2026:c1/11");
    EXPECT_EQ(elementText(entries[49], "updated"), "1995-01-12T10:00:00-00:00");
    EXPECT_EQ(elementText(entries[2], "title"), "Subject 58");
    EXPECT_EQ(elementText(entries[2], "name"), "Writer 58");
    EXPECT_NE(entries[2].find("(continued on the message"), std::string::npos);
    EXPECT_LT(entries[2].size(), static_cast<std::size_t>(feedTextLimit + 1000));
    // The newest of its entries' dates: 01-28-95 is record 27's and 55's.
    EXPECT_EQ(elementText(feed, "updated"), "1995-01-28T10:00:00-00:00");

    std::string boardFeed = page(result.out, "index.atom");
    std::vector<std::string> newest = feedEntries(boardFeed);
    ASSERT_EQ(newest.size(), 50u);
    EXPECT_EQ(elementText(newest[0], "id"), "tag:ondrel.invalid,2026:c2/7");
    EXPECT_NE(newest[0].find("<category term=\"Late\"/>"), std::string::npos);
    EXPECT_EQ(elementText(boardFeed, "updated"), "1995-06-01T10:00:00-00:00");
    // A stamp that names no date is the oldest: its entry is the board's last to go in.
    EXPECT_EQ(boardFeed.find("c1/60<"), std::string::npos);
    for (const char* page :
         {"conference-1.html", "conference-1-threads.html", "conference-1/5.html"})
        EXPECT_NE(readFileBytes(result.out / page).find("type=\"application/atom+xml\""),
                  std::string::npos)
            << page;
    expectEveryLinkLeadsToAPage(result.out);
}

TEST(ExportRun, HtmlFeedsOfASiteWithAnAddressLinkAbsolutelyAndNameTheBoardInTheirIds) {
    BoardDir board("html-feeds-with-an-address");
    BaseSpec base;
    base.conferences = {conferenceOf("One", {message(1), message(-5)})};
    writeBase(base, board.path / "base");
    ExportRun run;
    run.options.format = ExportFormat::html;
    run.options.destination = (board.path / "site").string();
    run.options.siteUrl = "https://bbs.example.org/old\"&<boards>";
    run.messageBaseDir = (board.path / "base").string() + "/";
    Progress progress;
    runExport(run, progress);
    std::string feed = page(board.path / "site", "conference-1.atom");
    EXPECT_EQ(elementText(feed, "id"),
              "tag:ondrel.invalid,2026:bbs.example.org/old%22&amp;%3Cboards%3E/c1");
    EXPECT_NE(
        feed.find(
            "<link rel=\"self\" type=\"application/atom+xml\" "
            "href=\"https://bbs.example.org/old&quot;&amp;&lt;boards&gt;/conference-1.atom\"/>"),
        std::string::npos)
        << feed;
    EXPECT_NE(feed.find("href=\"https://bbs.example.org/old&quot;&amp;&lt;boards&gt;/conference-1/"
                        "minus-5.html\""),
              std::string::npos);
    EXPECT_EQ(elementText(feedEntries(feed)[0], "id"),
              "tag:ondrel.invalid,2026:bbs.example.org/old%22&amp;%3Cboards%3E/c1/minus-5");
}

// With the board's zone, a feed's dates carry its offset on their day, as the mail dates do; a
// stamp that names no date stays at the earliest time, in the zone too.
TEST(ExportRun, HtmlFeedDatesCarryTheOffsetOfTheBoardsZone) {
    BoardDir board("html-feeds-in-a-zone");
    std::vector<MessageSpec> messages{message(1), message(2), message(3)};
    messages[0].date = "01-15-26 09:00";
    messages[1].date = "07-15-26 09:00";
    messages[2].date = "no date";
    BaseSpec base;
    base.conferences = {conferenceOf("One", messages)};
    writeBase(base, board.path / "base");
    struct Case {
        const char* zone;
        const char* winter;
        const char* summer;
        const char* undated;
    } cases[] = {
        {"America/New_York", "2026-01-15T09:00:00-05:00", "2026-07-15T09:00:00-04:00",
         "1980-01-01T00:00:00-05:00"},
        {"Asia/Kolkata", "2026-01-15T09:00:00+05:30", "2026-07-15T09:00:00+05:30",
         "1980-01-01T00:00:00+05:30"},
        {"UTC", "2026-01-15T09:00:00+00:00", "2026-07-15T09:00:00+00:00",
         "1980-01-01T00:00:00+00:00"},
    };
    for (const Case& c : cases) {
        ExportRun run;
        run.options.format = ExportFormat::html;
        run.options.destination = (board.path / c.zone).string();
        run.messageBaseDir = (board.path / "base").string() + "/";
        run.timeZone = loadMailTimeZone(c.zone);
        ASSERT_TRUE(run.timeZone) << c.zone;
        Progress progress;
        runExport(run, progress);
        std::string feed = page(board.path / c.zone, "conference-1.atom");
        std::vector<std::string> entries = feedEntries(feed);
        ASSERT_EQ(entries.size(), 3u) << c.zone;
        EXPECT_EQ(elementText(entries[0], "updated"), c.undated) << c.zone;
        EXPECT_EQ(elementText(entries[1], "updated"), c.summer) << c.zone;
        EXPECT_EQ(elementText(entries[2], "updated"), c.winter) << c.zone;
        EXPECT_EQ(elementText(feed, "updated"), c.summer) << c.zone;
        EXPECT_EQ(elementText(page(board.path / c.zone, "index.atom"), "updated"), c.summer)
            << c.zone;
    }
}

// The regular files below a directory, by their path in it, with their bytes; a site's records
// of its pages aside, which hold the times of the files as written, never the same twice.
std::map<std::string, std::string> filesIn(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (!entry.is_symlink() && entry.is_regular_file() &&
            entry.path().filename() != pageSumsName)
            files[fs::relative(entry.path(), directory).string()] = readFileBytes(entry.path());
    return files;
}

// Every regular file's modification time set well in the past, so a rewrite shows.
void ageFiles(const fs::path& directory) {
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

bool isAged(const fs::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && status.st_mtim.tv_sec == 1000000000;
}

ExportSummary updateSite(const BoardDir& board, const BaseSpec& base, const std::string& site,
                         std::vector<int> conferences = {}) {
    writeBase(base, board.path / "base");
    ExportRun run;
    run.options.format = ExportFormat::html;
    run.options.destination = (board.path / site).string();
    run.options.update = true;
    run.options.conferences = std::move(conferences);
    run.messageBaseDir = (board.path / "base").string() + "/";
    Progress progress;
    return runExport(run, progress);
}

// An update leaves the site as a fresh export of the board would make it, writing only the
// files whose bytes change (the others keep their time) and removing the pages of messages gone;
// whatever else is in the destination stays, links and files named like the site's among them.
TEST(ExportRun, HtmlUpdateWritesOnlyWhatChangedAndRemovesOnlyItsOwnPagesGone) {
    BoardDir board("html-update");
    BaseSpec base;
    base.conferences = {
        conferenceOf("Lounge", {message(1), message(2), message(3, 2), message(4), message(5, 1)}),
        conferenceOf("Other", {message(1)})};
    const fs::path site = exportBase(board, base, ExportFormat::html, "site").out;
    // Not the site's: a file of the user's, a link and a FIFO named like pages, a folder.
    std::ofstream(site / "conference-1/notes.txt") << "mine";
    fs::create_symlink("../../base/M0001.TXT", site / "conference-1/99.html");
    ASSERT_EQ(::mkfifo((site / "conference-1/98.html").c_str(), 0600), 0);
    fs::create_directory(site / "conference-1/97.html");
    // The site's own naming, of messages no board holds: a leftover page, a list page past its
    // list's end, and a conference the board no longer has.
    std::ofstream(site / "conference-1/2-r9.html") << "old";
    std::ofstream(site / "conference-1-threads-page-7.html") << "old";
    fs::create_directories(site / "conference-9");
    std::ofstream(site / "conference-9/12.html") << "old";
    std::ofstream(site / "conference-9.atom") << "old";

    struct Step {
        const char* what;
        std::function<void(BaseSpec&)> change;
    };
    const Step steps[] = {
        {"nothing changed", [](BaseSpec&) {}},
        {"a message added",
         [](BaseSpec& b) { b.conferences[0].messages.push_back(message(6, 4)); }},
        {"a message purged and the board packed",
         [](BaseSpec& b) {
             b.conferences[0].messages.erase(b.conferences[0].messages.begin() + 1);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(base);
        std::map<std::string, std::string> before = filesIn(site);
        ageFiles(site);
        updateSite(board, base, "site");
        const fs::path fresh = exportBase(board, base, ExportFormat::html, "fresh").out;
        std::map<std::string, std::string> expected = filesIn(fresh);
        expected["conference-1/notes.txt"] = "mine";
        EXPECT_EQ(filesIn(site), expected);
        for (const auto& [name, bytes] : expected) {
            auto earlier = before.find(name);
            bool same = earlier != before.end() && earlier->second == bytes;
            EXPECT_EQ(isAged(site / name), same) << name;
        }
        EXPECT_TRUE(fs::is_symlink(site / "conference-1/99.html"));
        EXPECT_EQ(kindOf(site / "conference-1/98.html"), S_IFIFO);
        EXPECT_TRUE(fs::is_directory(site / "conference-1/97.html"));
        EXPECT_FALSE(fs::exists(site / "conference-9"));
        fs::remove_all(fresh);
    }
    EXPECT_FALSE(fs::exists(site / "conference-1/2.html"));
    EXPECT_TRUE(fs::exists(site / "conference-1/6.html"));
    EXPECT_TRUE(fs::exists(site / "conference-2/1.html"));
}

// A file as it stands: an update that leaves a file alone leaves all of these as they were.
struct Standing {
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    ino_t inode = 0;
    bool operator==(const Standing&) const = default;
};

std::map<std::string, Standing> standingOf(const fs::path& directory) {
    std::map<std::string, Standing> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        files[fs::relative(entry.path(), directory).string()] = {
            status.st_mtim.tv_sec * 1000000000 + status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec * 1000000000 + status.st_ctim.tv_nsec, status.st_ino};
    }
    return files;
}

// An update knows a message page unchanged from the record of pages it keeps beside them,
// without drawing or reading the page. Whatever the record cannot vouch for is drawn and
// compared as before: the site always comes out as a fresh export would make it.
TEST(ExportRun, HtmlUpdateTrustsItsRecordOfPagesOnlyAsFarAsTheFilesAndTheBoardBearItOut) {
    BoardDir board("html-update-record");
    auto original = [] {
        BaseSpec base;
        base.conferences = {conferenceOf(
            "Lounge", {message(1), message(2, 1, "hello\r"), message(3, 2), message(4)})};
        return base;
    };
    const fs::path site = board.path / "site";
    const fs::path page = site / "conference-1/2.html";
    const fs::path record = site / "conference-1/pages.sums";
    struct Case {
        const char* what;
        std::function<void(BaseSpec&)> changeBoard;
        std::function<void()> changeSite;
        std::vector<std::string> rewritten;     // message pages
        std::vector<std::string> rootRewritten; // lists, feeds and the index
    };
    const std::vector<std::string> feeds = {"conference-1.atom", "index.atom"};
    const std::vector<std::string> listsAndFeeds = {
        "conference-1.html",         "conference-1-threads.html", "conference-1-dates.html",
        "conference-1-senders.html", "conference-1.atom",         "index.atom"};
    const Case cases[] = {
        {"nothing changed", [](BaseSpec&) {}, [] {}, {}, {}},
        {"a text changed in place, its length and header as they were",
         [](BaseSpec& b) { b.conferences[0].messages[1].text = "HELLO\r"; },
         [] {},
         {"conference-1/2.html"},
         feeds},
        {"a subject changed",
         [](BaseSpec& b) { b.conferences[0].messages[3].subject = "Re"; },
         [] {},
         {"conference-1/4.html"},
         listsAndFeeds},
        {"a conference renamed",
         [](BaseSpec& b) { b.conferences[0].name = "Parlour"; },
         [] {},
         {"conference-1/1.html", "conference-1/2.html", "conference-1/3.html",
          "conference-1/4.html"},
         [&] {
             std::vector<std::string> all = listsAndFeeds;
             all.push_back("index.html");
             return all;
         }()},
        {"a page edited by hand, its time set back",
         [](BaseSpec&) {},
         [&] {
             struct stat status {};
             ::lstat(page.c_str(), &status);
             std::ofstream(page) << "edited";
             struct timespec times[2] = {status.st_mtim, status.st_mtim};
             ::utimensat(AT_FDCWD, page.c_str(), times, 0);
         },
         {"conference-1/2.html"},
         {}},
        {"a page deleted",
         [](BaseSpec&) {},
         [&] { fs::remove(page); },
         {"conference-1/2.html"},
         {}},
        {"the record of another drawing",
         [](BaseSpec&) {},
         [&] {
             std::string bytes = readFileBytes(record);
             std::ofstream(record) << "veyomr-export pages 0" << bytes.substr(bytes.find('\n'));
         },
         {},
         {}},
        {"the record cut short and garbled",
         [](BaseSpec&) {},
         [&] {
             std::string bytes = readFileBytes(record);
             std::ofstream(record) << bytes.substr(0, bytes.find('\n') + 1) << "2.html zz 1 2\n"
                                   << "\xff\n3.html" << bytes.substr(bytes.size() / 2);
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(site);
        BaseSpec base = original();
        exportBase(board, base, ExportFormat::html, "site");
        c.changeSite();
        c.changeBoard(base);
        std::map<std::string, Standing> before = standingOf(site);
        ExportSummary summary = updateSite(board, base, "site");
        const fs::path fresh = exportBase(board, base, ExportFormat::html, "fresh").out;
        EXPECT_EQ(filesIn(site), filesIn(fresh));
        std::map<std::string, Standing> after = standingOf(site);
        for (const auto& [name, standing] : after) {
            if (name.ends_with(pageSumsName)) continue;
            const std::vector<std::string>& expected =
                name.find('/') == std::string::npos ? c.rootRewritten : c.rewritten;
            bool rewritten = std::find(expected.begin(), expected.end(), name) != expected.end();
            EXPECT_EQ(before.count(name) == 1 && before[name] == standing, !rewritten) << name;
        }
        EXPECT_EQ(summary.unchanged, static_cast<long long>(4 - c.rewritten.size()));
        fs::remove_all(fresh);
    }
}

// A conference large enough to be written by several threads at once, each with its part of the
// record of pages, comes out of an update as a fresh export would make it, and one that finds
// nothing changed leaves every file as it was.
TEST(ExportRun, HtmlUpdateOfAConferenceWrittenInPartsStandsAsAFreshExport) {
    BoardDir board("html-update-in-parts");
    std::vector<MessageSpec> messages;
    for (int number = 1; number <= 5000; ++number) {
        messages.push_back(message(number, number > 3 && number % 7 == 0 ? number / 3 : 0));
        messages.back().from = "Writer " + std::to_string(number % 13);
    }
    BaseSpec base;
    base.conferences = {conferenceOf("Big", messages)};
    const fs::path site = exportBase(board, base, ExportFormat::html, "site").out;
    std::map<std::string, Standing> before = standingOf(site);
    ExportSummary same = updateSite(board, base, "site");
    EXPECT_EQ(same.unchanged, 5000);
    EXPECT_EQ(standingOf(site), before);

    base.conferences[0].messages[2500].subject = "Changed";
    base.conferences[0].messages.push_back(message(5001, 17));
    updateSite(board, base, "site");
    const fs::path fresh = exportBase(board, base, ExportFormat::html, "fresh").out;
    EXPECT_EQ(filesIn(site), filesIn(fresh));
    std::map<std::string, Standing> after = standingOf(site);
    EXPECT_EQ(after["conference-1/1.html"], before["conference-1/1.html"]);
    EXPECT_NE(after["conference-1/2501.html"], before["conference-1/2501.html"]);
    // Every list holds every message once, by its number and its subject, whichever part wrote
    // its page.
    for (SiteList list :
         {SiteList::records, SiteList::threads, SiteList::dates, SiteList::senders}) {
        std::multiset<std::string> linked;
        for (int number = 1; fs::exists(site / listPageName(1, list, number)); ++number) {
            std::string text = page(site, listPageName(1, list, number));
            for (std::size_t at = text.find("href=\"conference-1/"); at != std::string::npos;
                 at = text.find("href=\"conference-1/", at + 1))
                linked.insert(text.substr(at, text.find('"', at + 6) - at));
        }
        EXPECT_EQ(linked.size(), 2 * 5001u) << listPageName(1, list, 1); // number and subject
        EXPECT_EQ(std::set<std::string>(linked.begin(), linked.end()).size(), 5001u);
    }
}

// The record is a file of the site's own like any other: a link at its name is refused, never
// followed or written through.
TEST(ExportRun, HtmlUpdateRefusesALinkInPlaceOfItsRecordOfPages) {
    BoardDir board("html-update-record-link");
    BaseSpec base;
    base.conferences = {conferenceOf("Lounge", {message(1), message(2)})};
    const fs::path site = exportBase(board, base, ExportFormat::html, "site").out;
    std::ofstream(board.path / "elsewhere") << "not the site's";
    fs::remove(site / "conference-1/pages.sums");
    fs::create_symlink(board.path / "elsewhere", site / "conference-1/pages.sums");
    EXPECT_THROW(updateSite(board, base, "site"), FileError);
    EXPECT_EQ(readFileBytes(board.path / "elsewhere"), "not the site's");
    EXPECT_TRUE(fs::is_symlink(site / "conference-1/pages.sums"));
}

// An update of chosen conferences leaves the others' pages as they are, and an export without
// --update removes nothing, as before it.
TEST(ExportRun, HtmlUpdateOfChosenConferencesAndAPlainExportRemoveNothingElse) {
    BoardDir board("html-update-chosen");
    BaseSpec base;
    base.conferences = {conferenceOf("One", {message(1), message(2)}),
                        conferenceOf("Two", {message(1), message(2)})};
    const fs::path site = exportBase(board, base, ExportFormat::html, "site").out;
    std::ofstream(site / "conference-9.html") << "old";
    base.conferences[0].messages.pop_back();
    base.conferences[1].messages.pop_back();
    updateSite(board, base, "site", {1});
    EXPECT_FALSE(fs::exists(site / "conference-1/2.html"));
    EXPECT_TRUE(fs::exists(site / "conference-2/2.html"));
    EXPECT_TRUE(fs::exists(site / "conference-9.html"));
    exportBase(board, base, ExportFormat::html, "site");
    EXPECT_TRUE(fs::exists(site / "conference-2/2.html"));
    EXPECT_TRUE(fs::exists(site / "conference-9.html"));
}

TEST(ExportRun, HtmlListsOfMoreThanAThousandMessagesTakeMorePages) {
    BoardDir board("html-pages");
    std::vector<MessageSpec> messages;
    for (int number = 1; number <= 2001; ++number)
        messages.push_back(message(number));
    BaseSpec base;
    base.conferences = {conferenceOf("Big", messages), conferenceOf("Empty", {})};
    Exported result = exportBase(board, base, ExportFormat::html, "site");
    const fs::path& site = result.out;
    auto rows = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find("<tr class="); at != std::string::npos;
             at = text.find("<tr class=", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(rows(page(site, "conference-1.html")), 1000u);
    EXPECT_EQ(rows(page(site, "conference-1-page-2.html")), 1000u);
    EXPECT_EQ(rows(page(site, "conference-1-page-3.html")), 1u);
    EXPECT_FALSE(fs::exists(site / "conference-1-page-4.html"));
    EXPECT_TRUE(hasLink(page(site, "conference-1.html"), "conference-1-page-3.html", "Page 3"));
    EXPECT_TRUE(
        hasLink(page(site, "conference-1/1001.html"), "../conference-1-page-2.html", "1 Big"));
    EXPECT_TRUE(hasLink(page(site, "conference-1/1000.html"), "../conference-1.html", "1 Big"));
    EXPECT_EQ(rows(page(site, "conference-2.html")), 0u);
    EXPECT_FALSE(fs::exists(site / "conference-2"));
    EXPECT_TRUE(hasLink(page(site, "index.html"), "conference-2.html", "Empty"));
}

// A list page holds 1,000 rows; a conference of exactly 1,000 messages is one page, with no
// link to a second one that is never written.
TEST(ExportRun, HtmlListOfExactlyAThousandMessagesIsOnePage) {
    struct ListPage {
        std::string title;
        std::size_t rows;
    };
    struct Case {
        int messages;
        std::vector<ListPage> pages;
    };
    const Case cases[] = {
        {999, {{"Big", 999}}},
        {1000, {{"Big", 1000}}},
        {1001, {{"Big (page 1 of 2)", 1000}, {"Big (page 2 of 2)", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.messages) + " messages");
        BoardDir board("conference-with-" + std::to_string(c.messages) + "-messages");
        std::vector<MessageSpec> messages;
        for (int number = 1; number <= c.messages; ++number)
            messages.push_back(message(number));
        BaseSpec base;
        base.conferences = {conferenceOf("Big", messages)};
        const fs::path site = exportBase(board, base, ExportFormat::html, "site").out;
        for (std::size_t at = 0; at <= c.pages.size(); ++at) {
            std::string name = at == 0 ? "conference-1.html"
                                       : "conference-1-page-" + std::to_string(at + 1) + ".html";
            if (at == c.pages.size()) {
                EXPECT_FALSE(fs::exists(site / name)) << name;
                continue;
            }
            std::string list = page(site, name);
            EXPECT_EQ(titleOf(list), c.pages[at].title) << name;
            EXPECT_EQ(tableRows(list), c.pages[at].rows) << name;
            EXPECT_EQ(list.find(">Page " + std::to_string(c.pages.size() + 1) + "<"),
                      std::string::npos)
                << name;
        }
        std::string last = "conference-1/" + std::to_string(c.messages) + ".html";
        std::string lastList =
            c.pages.size() == 1 ? "../conference-1.html" : "../conference-1-page-2.html";
        EXPECT_TRUE(hasLink(page(site, last), lastList, "1 Big"));
        expectEveryLinkLeadsToAPage(site);
    }
}

// A field ends at its first NUL: what the board left after it, shown as blanks and glyphs,
// belongs to no page of the site.
TEST(ExportRun, HtmlFieldsEndAtTheirNul) {
    using namespace std::string_literals;
    BoardDir board("fields-with-bytes-past-their-nul");
    MessageSpec stored = message(1);
    stored.from = "Dana\0junk"s;
    stored.to = "All\0junk"s;
    stored.subject = "Hi\0junk"s;
    BaseSpec base;
    base.conferences = {conferenceOf("Lounge\0junk"s, {stored})};
    const fs::path site = exportBase(board, base, ExportFormat::html, "site").out;

    std::string shown = page(site, "conference-1/1.html");
    EXPECT_EQ(titleOf(shown), "Hi - Lounge");
    std::size_t boxStart = shown.find("<pre class=\"box\">");
    std::optional<std::string> box =
        decoding::htmlText(shown.substr(boxStart, shown.find("</pre>", boxStart) - boxStart));
    ASSERT_TRUE(box);
    for (const char* row : {"Area   : Lounge", "From   : Dana", "To     : All", "Subject: Hi"}) {
        std::string drawn = row + std::string(66 - std::strlen(row), ' ') + "\u2502";
        EXPECT_NE(box->find("\n" + drawn), std::string::npos) << row;
    }

    std::string list = page(site, "conference-1.html");
    EXPECT_EQ(titleOf(list), "Lounge");
    EXPECT_TRUE(hasLink(list, "conference-1/1.html", "Hi"));
    EXPECT_NE(list.find("<td>Dana</td><td>All</td>"), std::string::npos);
    EXPECT_TRUE(hasLink(page(site, "index.html"), "conference-1.html", "Lounge"));
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(readFileBytes(entry.path()).find("junk"), std::string::npos) << entry.path();
    }
}

TEST(ExportRun, HtmlWithASearchLinksOnlyTheMessagesKept) {
    BoardDir board("html-find");
    BaseSpec base = threadedBase();
    for (int i : {0, 3, 4})
        base.conferences[0].messages[static_cast<std::size_t>(i)].text = "kept\r";
    Exported result = exportBase(board, base, ExportFormat::html, "site", {}, "kept");
    const fs::path& site = result.out;
    EXPECT_EQ(result.summary.messages, 3);
    EXPECT_TRUE(fs::exists(site / "conference-1/1.html"));
    EXPECT_FALSE(fs::exists(site / "conference-1/2.html"));
    std::string first = page(site, "conference-1/1.html");
    EXPECT_TRUE(hasLink(first, "3.html", "Next"));
    EXPECT_EQ(first.find("Replies:"), std::string::npos); // 3 answers a message not kept
    std::string fourth = page(site, "conference-1/3.html");
    EXPECT_EQ(fourth.find("In reply to"), std::string::npos);
    EXPECT_TRUE(hasLink(fourth, "4.html", "Next"));
    EXPECT_NE(page(site, "index.html").find("<th scope=\"col\" class=\"n\">Found</th>"),
              std::string::npos);
}

// Conferences are written side by side: each gets all its pages and the counts add up, and a
// board file that fails stops them all, with that file's error and no temporary left.
TEST(ExportRun, HtmlWritesTheConferencesSideBySide) {
    BoardDir board("html-conferences");
    BaseSpec base;
    for (int c = 1; c <= 12; ++c) {
        std::vector<MessageSpec> messages;
        for (int number = 1; number <= 30 * c; ++number)
            messages.push_back(message(number, number > 1 ? number - 1 : 0));
        messages[0].from = std::string(61, 'F');
        base.conferences.push_back(conferenceOf("Conference " + std::to_string(c), messages));
    }
    Exported result = exportBase(board, base, ExportFormat::html, "site");
    EXPECT_EQ(result.summary.messages, 30 * (12 * 13 / 2));
    EXPECT_EQ(result.summary.broken.fieldsWithoutNul, 12);
    std::string index = page(result.out, "index.html");
    for (int c = 1; c <= 12; ++c) {
        std::string name = "conference-" + std::to_string(c);
        EXPECT_TRUE(hasLink(index, name + ".html", "Conference " + std::to_string(c)));
        std::size_t pages = 0;
        for (const auto& entry : fs::directory_iterator(result.out / name)) {
            pages += entry.path().extension() == ".html" ? 1 : 0;
        }
        EXPECT_EQ(pages, static_cast<std::size_t>(30 * c)) << name;
    }

    // A file where conference 7's directory of pages goes.
    fs::create_directories(board.path / "broken-site");
    std::ofstream(board.path / "broken-site/conference-7") << "in the way";
    ExportRun run;
    run.options.format = ExportFormat::html;
    run.options.destination = (board.path / "broken-site").string();
    run.messageBaseDir = (board.path / "base").string() + "/";
    Progress progress;
    try {
        runExport(run, progress);
        ADD_FAILURE() << "the export went through";
    } catch (const FileError& error) {
        EXPECT_EQ(fs::path(error.path).filename(), "conference-7");
    }
    for (const auto& entry : fs::recursive_directory_iterator(board.path / "broken-site"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(board.path / "broken-site/index.html"));
}

// Every name of a directory in lower case, as boards copied from DOS often come.
void lowerCaseNames(const fs::path& directory) {
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        fs::rename(entry.path(), directory / name);
    }
}

// Before, the export looked up each conference's files in a listing of their own: 121 readings
// of a directory of 100,000 names for 30 conferences, 106 s where one reading takes 0.39 s.
TEST(ExportRun, ABoardInLowerCaseIsListedOnceAnExport) {
    BoardDir board("lower-case-board-of-5-conferences");
    BaseSpec base;
    for (int c = 1; c <= 5; ++c)
        base.conferences.push_back(
            conferenceOf("Conference " + std::to_string(c), {message(1), message(2, 1)}));
    writeBase(base, board.path / "base");
    lowerCaseNames(board.path / "base");
    const std::pair<ExportFormat, const char*> formats[] = {{ExportFormat::json, "out.json"},
                                                            {ExportFormat::mbox, "mail"},
                                                            {ExportFormat::html, "site"}};
    for (auto [format, destination] : formats) {
        SCOPED_TRACE(destination);
        ExportRun run;
        run.options.format = format;
        run.options.destination = (board.path / destination).string();
        run.messageBaseDir = (board.path / "base").string() + "/";
        Progress progress;
        OpendirWatch watch((board.path / "base").string());
        ExportSummary summary = runExport(run, progress);
        EXPECT_EQ(summary.conferences, 5);
        EXPECT_EQ(summary.messages, 10);
        EXPECT_EQ(watch.openings(), 1);
    }
}

std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        names.insert(fs::relative(entry.path(), directory).string());
    return names;
}

// Before, a link in the destination where the export makes a folder or a file of its own was
// followed: `ln -s ../base site/conference-1` put the message pages into the message base, and
// a link at M0001.mbox would have replaced the board file it led to. Such a link is refused,
// with its name, and nothing is written through it.
TEST(ExportDestination, ALinkWhereTheExportMakesAFolderOrAFileIsRefused) {
    struct Case {
        ExportFormat format;
        std::string destination;
        std::string link; // in the destination
        std::string leadsTo;
    };
    const Case cases[] = {
        {ExportFormat::html, "site", "conference-1", "../base"},
        {ExportFormat::html, "site", "conference-1", "../elsewhere"},
        {ExportFormat::html, "site", "conference-1.html", "../base/MCONF.DAT"},
        {ExportFormat::html, "site", "conference-1/1.html", "../../base/M0001.TXT"},
        {ExportFormat::mbox, "mail", "M0001.mbox", "../base/M0001.TXT"},
        {ExportFormat::maildir, "md", "M0001", "../base"},
        {ExportFormat::maildir, "md", "M0001/cur", "../../base"},
        {ExportFormat::maildir, "md", "M0001/tmp", "../../elsewhere"},
        {ExportFormat::maildir, "md", "M0001/cur/M0001.0000000001:2,", "../../../base/M0001.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination + "/" + c.link);
        BoardDir board("link-in-the-destination");
        BaseSpec base;
        base.conferences = {conferenceOf("Linked", {message(1), message(2, 1)})};
        writeBase(base, board.path / "base");
        fs::create_directories(board.path / "elsewhere");
        fs::path link = board.path / c.destination / c.link;
        fs::create_directories(link.parent_path());
        fs::create_symlink(c.leadsTo, link);
        std::set<std::string> baseNames = namesIn(board.path / "base");
        std::string boardText = board.read("base/M0001.TXT");

        ExportRun run;
        run.options.format = c.format;
        run.options.destination = (board.path / c.destination).string();
        run.messageBaseDir = (board.path / "base").string() + "/";
        Progress progress;
        try {
            runExport(run, progress);
            ADD_FAILURE() << "the export went through";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path, link.string());
            EXPECT_EQ(error.reason, "a symbolic link, not followed");
        }
        EXPECT_EQ(namesIn(board.path / "base"), baseNames);
        EXPECT_EQ(board.read("base/M0001.TXT"), boardText);
        EXPECT_TRUE(fs::is_empty(board.path / "elsewhere"));
        EXPECT_TRUE(fs::is_symlink(link));
        for (const std::string& name : namesIn(board.path / c.destination))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST(ExportDestination, MayNotLieInsideTheMessageBaseDirectory) {
    BoardDir board("destination");
    fs::create_directories(board.path / "base/sub");
    fs::create_directories(board.path / "elsewhere");
    fs::create_symlink(board.path / "base", board.path / "link-to-base");
    fs::create_symlink(board.path / "elsewhere", board.path / "base/link-out");
    std::string base = (board.path / "base").string() + "/";
    struct Case {
        std::string prefix;
        std::string destination;
        bool refused;
    };
    const Case cases[] = {
        {base, (board.path / "base").string(), true},
        {base, (board.path / "base/out.json").string(), true},
        {base, (board.path / "base/sub/new/deeper").string(), true}, // not there yet
        {base, (board.path / "link-to-base/out").string(), true},    // through a link
        {base, (board.path / "elsewhere/../base/x").string(), true},
        {base, (board.path / "base/link-out/x").string(), false}, // a link that leads out
        {base, (board.path / "base-and-more/x").string(), false}, // a name that only starts alike
        {base, (board.path / "elsewhere/x").string(), false},
        {base, board.path.string(), false}, // the directory above the base
        {(board.path / "base/board-").string(), (board.path / "base/x").string(), true},
        {base, "-", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(destinationRefusal(c.prefix, c.destination).has_value(), c.refused)
            << c.prefix << " -> " << c.destination;
}

} // namespace

// Before, a header file the board cut short after the conference was counted made the mbox and
// html exports read past the end of the conference's map of numbers.
TEST(ExportRun, AHeaderFileCutShortAfterItWasCountedIsExportedAsTheReaderShowsIt) {
    for (ExportFormat format : {ExportFormat::mbox, ExportFormat::html, ExportFormat::json}) {
        BoardDir board("header-cut-after-counting");
        BaseSpec base;
        base.conferences.push_back({"Cut", 0, 0, {message(1), message(2, 1), message(3, 2)}});
        writeBase(base, board.path / "base");
        ExportRun run;
        run.options.format = format;
        run.options.destination =
            (board.path / (format == ExportFormat::json ? "out.json" : "out")).string();
        run.messageBaseDir = (board.path / "base").string() + "/";
        BrokenCounts broken;
        std::vector<ExportConference> conferences =
            readExportConferences(run.messageBaseDir, {}, broken);
        std::filesystem::resize_file(board.path / "base" / "M0001.HDR", 1024);
        ExportSummary summary;
        Progress progress;
        if (format == ExportFormat::mbox) {
            std::filesystem::create_directory(run.options.destination);
            exportMbox(run, conferences, summary, progress);
        } else if (format == ExportFormat::html) {
            std::filesystem::create_directory(run.options.destination);
            exportHtml(run, conferences, summary, progress);
        } else {
            exportJson(run, conferences, summary, progress);
        }
        EXPECT_EQ(summary.messages, 3) << "the records no longer there too, as message 0";
    }
}
