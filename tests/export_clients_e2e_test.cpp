// The exports as the programs people read them with see them: mutt opens the mbox files and the
// maildirs, notmuch and mblaze the maildirs, a headless Chromium loads the pages, tidy checks them,
// jq parses the JSON. And a table of hostile
// content through all three formats: nothing in a base changes a format's shape, and every byte
// can be had back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "board_dir.h"
#include "console/cp437.h"
#include "console/terminal_text.h"
#include "console/utf8.h"
#include "expected_threads.h"
#include "export/page_sums.h"
#include "export_decoding.h"
#include "msgbase/header_file.h"
#include "tmux_session.h"
#include "tools/base_builder.h"

namespace {

using decoding::glyphs;
using decoding::pageLines;
using decoding::textLines;

namespace fs = std::filesystem;
using nlohmann::json;

const std::string exportBinary = VEYOMR_EXPORT_BINARY;

int runShell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds `base` into dir/base and exports it with `arguments` from dir.
void exportInto(const BoardDir& dir, const BaseSpec& base, const std::string& arguments) {
    writeBase(base, dir.path / "base");
    std::string command = "cd " + e2e::shellQuote(dir.path.string()) + " && " +
                          e2e::shellQuote(exportBinary) + " " + arguments +
                          " --base base 2>export.err";
    ASSERT_EQ(runShell(command), 0) << dir.read("export.err");
}

std::string allBytes(int from = 0, int to = 255) {
    std::string bytes;
    for (int b = from; b <= to; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

struct HostileCase {
    const char* what;
    MessageSpec message;
};

std::vector<HostileCase> hostileCases() {
    auto message = [](std::int32_t number, std::string from, std::string subject,
                      std::string text) {
        MessageSpec m{number, std::move(from), "All", std::move(subject), "12-22-26 14:30"};
        m.text = std::move(text);
        return m;
    };
    std::vector<HostileCase> cases = {
        {"From lines", message(1, "From me", "From here",
                               "From here\r>From there\r>>From everywhere\r From not\rFrom")},
        {"markup", message(2, "<b>bold</b>", "</title><script>alert(1)</script>",
                           "</pre><script>alert('x')</script>\r<a href=\"http://x.invalid/\">"
                           "link</a>\r&amp;&lt;&#0;\r")},
        {"quotes and backslashes",
         message(3, "\"Sparky\" \\o/", "\\\"\\", "\"\\\"\\\r\\u0000\\n\r")},
        {"every byte in the text", message(4, "Ann", "Bytes", allBytes())},
        {"every byte in the names",
         message(5, allBytes(1, 61), allBytes(62, 122), allBytes(123, 183))},
        {"more bytes in the names",
         message(6, allBytes(184, 244), allBytes(245, 255) + allBytes(1, 50), "x\r")},
        {"a reply to a number that is nowhere", message(7, "Ann", "Lost", "x\r")},
        {"a reply to itself", message(8, "Ann", "Me", "x\r")},
        {"a date in no known form", message(9, "Ann", "When", "x\r")},
        {"CR LF line ends", message(10, "Ann", "DOS", "one\r\ntwo\r\n\r\n")},
    };
    cases[4].message.to = allBytes(62, 122);
    cases[5].message.to = allBytes(245, 255) + allBytes(1, 50);
    cases[6].message.replyTo = 999;
    cases[7].message.replyTo = 8;
    cases[8].message.date = std::string("\x01\x02\x1b[2J\0\xff", 8);
    return cases;
}

BaseSpec hostileBase() {
    BaseSpec base;
    ConferenceSpec hostile{"</pre>\"Hostile\" & <script>"};
    for (const HostileCase& c : hostileCases())
        hostile.messages.push_back(c.message);
    base.conferences = {hostile, ConferenceSpec{"Empty"}};
    return base;
}

std::string field(const std::string& value) {
    return value.substr(0, std::min(value.size(), std::size_t{61}));
}

std::vector<std::string> mboxMessages(const std::string& mbox) {
    std::vector<std::string> messages;
    for (std::size_t start = 0; start < mbox.size();) {
        std::size_t next = mbox.find("\nFrom ", start);
        std::size_t end = next == std::string::npos ? mbox.size() : next + 1;
        messages.push_back(mbox.substr(start, end - start));
        start = end;
    }
    return messages;
}

TEST(ExportHostileContent, MboxKeepsItsShapeAndGivesEveryByteBack) {
    BoardDir dir("hostile-mbox");
    exportInto(dir, hostileBase(), "mbox out");
    std::vector<HostileCase> cases = hostileCases();
    std::vector<std::string> messages = mboxMessages(dir.read("out/M0001.mbox"));
    ASSERT_EQ(messages.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const MessageSpec& stored = cases[i].message;
        SCOPED_TRACE(cases[i].what);
        const std::string& mail = messages[i];
        std::size_t headerEnd = mail.find("\n\n");
        ASSERT_NE(headerEnd, std::string::npos);
        std::string header = mail.substr(0, headerEnd + 1);
        std::string body = mail.substr(headerEnd + 2);
        // The header is printable ASCII, each field on its own lines.
        for (unsigned char byte : header)
            ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << header;
        EXPECT_EQ(decoding::headerValue(*decoding::field(header, "Subject")),
                  glyphs(field(stored.subject)));
        std::string from = *decoding::field(header, "From");
        std::string display = from.substr(6, from.rfind(" <") - 6);
        if (display.front() == '"') {
            std::string unquoted;
            for (std::size_t at = 1; at + 1 < display.size(); ++at)
                unquoted += display[at] == '\\' ? display[++at] : display[at];
            display = unquoted;
        } else {
            display = *decoding::headerValue("X: " + display + "\n");
        }
        EXPECT_EQ(display, glyphs(field(stored.from)));
        EXPECT_EQ(decoding::headerValue(*decoding::field(header, "X-Ondrel-Date")),
                  glyphs(std::string(stored.date)
                             .append(15 - std::min<std::size_t>(15, stored.date.size()), ' ')
                             .substr(0, 15)));
        // The body's lines, one '>' taken from the quoted ones, are the text; then the blank line.
        ASSERT_GE(body.size(), 1u);
        EXPECT_EQ(body.back(), '\n');
        EXPECT_EQ(decoding::unquoteMboxrd(body.substr(0, body.size() - 1)), textLines(stored.text));
        for (std::size_t at = body.find("\nFrom "); at != std::string::npos;
             at = body.find("\nFrom ", at + 1))
            ADD_FAILURE() << "an unquoted From line in the body";
    }
    EXPECT_EQ(decoding::field(messages[6], "In-Reply-To"), std::nullopt);
    EXPECT_EQ(decoding::field(messages[7], "In-Reply-To"), std::nullopt);
    EXPECT_EQ(decoding::field(messages[8], "Date"), std::nullopt);
    EXPECT_EQ(dir.read("out/M0002.mbox"), "");
}

// A maildir's files are the mbox's messages with nothing quoted: each body is the text's lines as
// they are, whatever the names, subjects and texts hold.
TEST(ExportHostileContent, MaildirFilesKeepTheirShapeAndTheTextAsItIs) {
    BoardDir dir("hostile-maildir");
    exportInto(dir, hostileBase(), "maildir out");
    std::vector<HostileCase> cases = hostileCases();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir.path / "out/M0001/cur"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const MessageSpec& stored = cases[i].message;
        SCOPED_TRACE(cases[i].what);
        std::string mail = readFileBytes(files[i]);
        std::size_t headerEnd = mail.find("\n\n");
        ASSERT_NE(headerEnd, std::string::npos);
        std::string header = mail.substr(0, headerEnd + 1);
        for (unsigned char byte : header)
            ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << header;
        EXPECT_EQ(header.substr(0, 6), "From: ");
        EXPECT_EQ(decoding::headerValue(*decoding::field(header, "Subject")),
                  glyphs(field(stored.subject)));
        EXPECT_EQ(mail.substr(headerEnd + 2), textLines(stored.text));
    }
    EXPECT_TRUE(fs::is_empty(dir.path / "out/M0002/cur"));
}

// A conference as the mail readers that read maildirs show it: accented names, "From " lines,
// escape codes, a NUL in the text and the date, replies two deep and the received flag.
BaseSpec mailReadersBase() {
    auto message = [](std::int32_t number, std::string from, std::string subject, std::string date,
                      std::int32_t replyTo, std::uint8_t flags, std::string text) {
        MessageSpec m{number, std::move(from), std::string("All\0hidden", 10), std::move(subject),
                      std::move(date)};
        m.replyTo = replyTo;
        m.flags = flags;
        m.text = std::move(text);
        return m;
    };
    ConferenceSpec lounge{"Caf\x82 Lounge"};
    lounge.messages = {
        message(1, "Jos\x82 Mu\xA4oz", "Caf\x82", "10-01-26 10:00", 0, receivedFlag,
                "From the start\r>From a quote\rplain\r"),
        message(2, "Jos Mu Oz", "Re: Caf\x82 \x1b[31mred", "10-02-26 10:00", 1, 0,
                std::string("esc \x1b[2J bell \x07 nul \0 end\r", 27)),
        message(3, std::string("\x1b]0;title\x07") + "Dana", "Modems\x07",
                std::string("10-03-26 10:00\0", 15), 0, 0, "From here\r"),
        message(4, "Otis Farrow", std::string("Re: Modems\0hidden", 17), "10-04-26 10:00", 3,
                receivedFlag, "Ok.\r"),
        message(5, "Ann Other", "Re: Re: Caf\x82", "10-05-26 10:00", 2, 0, "Deeper.\r"),
    };
    BaseSpec base;
    base.conferences = {lounge};
    return base;
}

// notmuch indexes the maildir as it is: every message once, the threads the References make, the
// seen flag as notmuch's unread tag, the made-up addresses apart, a "From " line unquoted.
TEST(ExportClients, NotmuchFindsTheMessagesThreadsAndUnreadOnes) {
    BoardDir dir("notmuch");
    exportInto(dir, mailReadersBase(), "maildir mail");
    std::ofstream(dir.path / "notmuch-config")
        << "[database]\npath=" << (dir.path / "mail").string()
        << "\n[user]\nname=Reader\nprimary_email=reader@example.invalid\n"
           "[new]\ntags=unread;inbox\n[maildir]\nsynchronize_flags=true\n";
    std::string notmuch =
        "env NOTMUCH_CONFIG=" + e2e::shellQuote((dir.path / "notmuch-config").string()) +
        " notmuch ";
    ASSERT_EQ(e2e::runCommand(notmuch + "new >/dev/null 2>&1").status, 0);
    EXPECT_EQ(e2e::runCommand(notmuch + "count '*'").output, "5\n");
    EXPECT_EQ(e2e::runCommand(notmuch + "count tag:unread").output, "3\n");
    EXPECT_EQ(
        e2e::runCommand(notmuch + "search --sort=oldest-first --output=messages tag:unread").output,
        "id:2.c1@ondrel.invalid\nid:3.c1@ondrel.invalid\nid:5.c1@ondrel.invalid\n");

    json threads =
        json::parse(e2e::runCommand(notmuch + "search --format=json --output=summary '*'").output);
    std::set<std::string> found;
    for (const json& thread : threads)
        found.insert(thread["query"][0].get<std::string>());
    EXPECT_EQ(found, (std::set<std::string>{
                         "id:1.c1@ondrel.invalid id:2.c1@ondrel.invalid id:5.c1@ondrel.invalid",
                         "id:3.c1@ondrel.invalid id:4.c1@ondrel.invalid"}));

    EXPECT_EQ(
        e2e::runCommand(notmuch + "search --output=messages from:jose.munoz@ondrel.invalid").output,
        "id:1.c1@ondrel.invalid\n");
    std::string raw = e2e::runCommand(notmuch + "show --format=raw id:1.c1@ondrel.invalid").output;
    EXPECT_NE(raw.find("\n\nFrom the start\n>From a quote\nplain\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find("Date: Thu, 1 Oct 2026 10:00:00 -0000\n"), std::string::npos);
}

// mblaze lists the maildir, tells the seen from the unseen, threads it and shows the glyphs.
TEST(ExportClients, MblazeListsThreadsAndShowsTheMaildir) {
    BoardDir dir("mblaze");
    exportInto(dir, mailReadersBase(), "maildir mail --time-zone Europe/Berlin");
    fs::create_directories(dir.path / "mblaze");
    std::ofstream(dir.path / "mblaze/profile") << "";
    std::string env =
        "cd " + e2e::shellQuote(dir.path.string()) +
        " && export LC_ALL=C.UTF-8 MBLAZE=" + e2e::shellQuote((dir.path / "mblaze").string()) +
        " && ";
    EXPECT_EQ(e2e::runCommand(env + "mlist mail/M0001 | wc -l").output, "5\n");
    EXPECT_EQ(e2e::runCommand(env + "mlist -S mail/M0001 | sort").output,
              "mail/M0001/cur/M0001.0000000001:2,S\nmail/M0001/cur/M0001.0000000004:2,S\n");
    EXPECT_EQ(e2e::runCommand(env + "mlist -s mail/M0001 | wc -l").output, "3\n");
    // Each reply one step under what it answers, in two threads.
    std::string threads =
        e2e::runCommand(env + "mlist mail/M0001 | mthread | mscan -f '%i%I' 2>/dev/null").output;
    EXPECT_EQ(std::count(threads.begin(), threads.end(), '\n'), 5) << threads;
    EXPECT_NE(threads.find("<1.c1@ondrel.invalid>\n <2.c1@ondrel.invalid>\n"
                           "  <5.c1@ondrel.invalid>\n"),
              std::string::npos)
        << threads;
    EXPECT_NE(threads.find("<3.c1@ondrel.invalid>\n <4.c1@ondrel.invalid>\n"), std::string::npos);
    std::string shown =
        e2e::runCommand(env + "mshow mail/M0001/cur/M0001.0000000001:2,S 2>&1").output;
    EXPECT_NE(shown.find("From: Jos\u00e9 Mu\u00f1oz <jose.munoz@ondrel.invalid>"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Subject: Caf\u00e9"), std::string::npos);
    EXPECT_NE(shown.find("\nFrom the start\n>From a quote\nplain\n"), std::string::npos);
    std::string dates = e2e::runCommand(env + "mlist mail/M0001 | mhdr -h date | sort").output;
    EXPECT_EQ(dates.substr(0, dates.find('\n')), "Fri, 2 Oct 2026 10:00:00 +0200") << dates;
}

// Text back from the JSON through the code page: "\n" is the CR it stands for.
std::string storedBytes(const std::string& text) {
    std::string bytes;
    std::string lines = text;
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at))
        lines.replace(at, 1, "\u266A");
    std::string_view rest = lines;
    while (!rest.empty()) {
        bool found = false;
        for (int code = 1; code < 256 && !found; ++code) {
            std::string glyph = glyphs(std::string(1, static_cast<char>(code)));
            if (rest.substr(0, glyph.size()) != glyph) continue;
            bytes += static_cast<char>(code);
            rest.remove_prefix(glyph.size());
            found = true;
        }
        if (!found) return "(not glyphs)";
    }
    return bytes;
}

TEST(ExportHostileContent, JsonLinesParseWithJqAndLeadBackToTheStoredBytes) {
    BoardDir dir("hostile-json");
    exportInto(dir, hostileBase(), "json out.json");
    std::vector<HostileCase> cases = hostileCases();
    // jq reads every line; its raw output of each text, NUL-separated, is the text as decoded.
    ASSERT_EQ(runShell("cd " + e2e::shellQuote(dir.path.string()) +
                       " && jq -e -c . out.json >parsed && jq -j '.text, \"\\u0000\"' out.json "
                       ">texts"),
              0);
    std::string parsed = dir.read("parsed");
    EXPECT_EQ(std::count(parsed.begin(), parsed.end(), '\n'), static_cast<long>(cases.size()));
    std::string texts = dir.read("texts");
    std::vector<std::string> decoded;
    for (std::size_t start = 0, end; (end = texts.find('\0', start)) != std::string::npos;
         start = end + 1)
        decoded.push_back(texts.substr(start, end - start));
    ASSERT_EQ(decoded.size(), cases.size());

    std::ifstream lines(dir.path / "out.json");
    std::string line;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(std::getline(lines, line));
        json object = json::parse(line);
        const MessageSpec& stored = c.message;
        EXPECT_EQ(object["conference"], 1);
        EXPECT_EQ(storedBytes(object["from"]), field(stored.from));
        EXPECT_EQ(storedBytes(object["to"]), field(stored.to));
        EXPECT_EQ(storedBytes(object["subject"]), field(stored.subject));
        EXPECT_EQ(storedBytes(object["conferenceName"]), "</pre>\"Hostile\" & <script>");
        std::size_t record = &c - cases.data();
        if (stored.text.find('\0') == std::string::npos) {
            EXPECT_EQ(storedBytes(decoded[record]), stored.text);
            EXPECT_FALSE(object.contains("textBase64"));
        } else {
            EXPECT_EQ(decoding::base64(object["textBase64"].get<std::string>()), stored.text);
        }
    }
    EXPECT_FALSE(std::getline(lines, line));
}

// The text inside a message page's <pre class="text">, as a browser shows it.
std::optional<std::string> pageText(const std::string& page) {
    std::string open = "<pre class=\"text\">\n";
    std::size_t start = page.find(open);
    std::size_t end = page.find("</pre>", start);
    if (start == std::string::npos || end == std::string::npos) return std::nullopt;
    return decoding::htmlText(page.substr(start + open.size(), end - start - open.size()));
}

TEST(ExportHostileContent, PagesKeepTheirMarkupAndShowEveryByte) {
    BoardDir dir("hostile-html");
    exportInto(dir, hostileBase(), "html site");
    std::vector<HostileCase> cases = hostileCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string page = dir.read("site/conference-1/" + std::to_string(i + 1) + ".html");
        EXPECT_EQ(pageText(page), pageLines(cases[i].message.text));
        // No markup but the page's own: a script, a link elsewhere, a tag of the base's.
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_EQ(page.find("href=\"http"), std::string::npos);
        EXPECT_EQ(page.find("<b>"), std::string::npos);
        std::size_t body = page.find("<body>");
        EXPECT_TRUE(decoding::htmlText(page.substr(body + 7, page.find("</body>") - body - 7)))
            << "markup of unknown kind";
    }
    for (const char* name :
         {"site/index.html", "site/conference-1.html", "site/conference-2.html"}) {
        std::string page = dir.read(name);
        EXPECT_EQ(page.find("<script"), std::string::npos) << name;
        EXPECT_EQ(page.find("<b>"), std::string::npos) << name;
    }
    std::string files;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path / "site"))
        if (entry.is_regular_file() && entry.path().extension() == ".html")
            files += e2e::shellQuote(entry.path().string()) + " ";
    // tidy: status 0 is neither a warning nor an error, on every page.
    EXPECT_EQ(
        runShell("tidy -q -e " + files + " 2>" + e2e::shellQuote((dir.path / "tidy").string())), 0)
        << dir.read("tidy");
}

TEST(ExportHostileContent, AConferenceOfFortyThousandMessagesInEveryFormat) {
    BoardDir dir("forty-thousand");
    BaseSpec base;
    ConferenceSpec huge{"Huge"};
    huge.messages.reserve(40000);
    for (int number = 1; number <= 40000; ++number)
        huge.messages.push_back(
            MessageSpec{number, "Writer", "All", "Same", "12-22-26 14:30", 0, 0, "x\r"});
    base.conferences = {huge};
    exportInto(dir, base, "mbox out");
    ASSERT_EQ(
        runShell("cd " + e2e::shellQuote(dir.path.string()) + " && " +
                 e2e::shellQuote(exportBinary) + " json out.json --base base 2>/dev/null && " +
                 e2e::shellQuote(exportBinary) + " html site --base base 2>/dev/null && " +
                 e2e::shellQuote(exportBinary) + " sqlite out.db --base base 2>/dev/null && " +
                 e2e::shellQuote(exportBinary) + " maildir md --base base 2>/dev/null"),
        0);
    EXPECT_EQ(mboxMessages(dir.read("out/M0001.mbox")).size(), 40000u);
    std::string lines = dir.read("out.json");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 40000);
    std::size_t pages = 0;
    for (const auto& entry : fs::directory_iterator(dir.path / "site/conference-1")) {
        pages += entry.path().extension() == ".html" ? 1 : 0;
    }
    EXPECT_EQ(pages, 40000u);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path / "md/M0001/cur")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 40000u);
    EXPECT_TRUE(fs::exists(dir.path / "site/conference-1-page-40.html"));
    EXPECT_FALSE(fs::exists(dir.path / "site/conference-1-page-41.html"));
    EXPECT_EQ(e2e::runCommand("sqlite3 " + e2e::shellQuote((dir.path / "out.db").string()) +
                              " 'SELECT count(*), max(record) FROM message'")
                  .output,
              "40000|40000\n");
}

// Chromium, headless, loads each kind of page from the files and shows its text and links.
// It runs without its sandbox only where it must: as root, which the sandbox refuses.
std::string dumpDom(const fs::path& profile, const fs::path& page) {
    std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
    std::string command = "chromium --headless --disable-gpu --no-first-run "
                          "--disable-background-networking --disable-component-update "
                          "--disable-sync --user-data-dir=" +
                          e2e::shellQuote(profile.string()) + sandbox + " --dump-dom " +
                          e2e::shellQuote("file://" + page.string()) + " 2>/dev/null";
    return e2e::runCommand(command).output;
}

TEST(ExportClients, ChromiumLoadsTheIndexAConferenceAndAMessage) {
    BoardDir dir("chromium");
    exportInto(dir, hostileBase(), "html site");
    fs::path site = fs::canonical(dir.path / "site");
    fs::create_directories(dir.path / "profile");

    std::string index = dumpDom(dir.path / "profile", site / "index.html");
    EXPECT_NE(index.find("&lt;/pre&gt;\"Hostile\" &amp; &lt;script&gt;</a>"), std::string::npos)
        << index;
    EXPECT_NE(index.find("href=\"conference-1.html\""), std::string::npos);
    EXPECT_NE(index.find("<td class=\"n\">10</td>"), std::string::npos); // the message count

    std::string list = dumpDom(dir.path / "profile", site / "conference-1.html");
    EXPECT_NE(list.find("href=\"conference-1/2.html\""), std::string::npos) << list;
    EXPECT_NE(list.find("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);

    std::string message = dumpDom(dir.path / "profile", site / "conference-1/2.html");
    EXPECT_NE(message.find("&lt;/pre&gt;&lt;script&gt;alert('x')&lt;/script&gt;"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("<script"), std::string::npos);
    EXPECT_NE(message.find("href=\"3.html\">Next</a>"), std::string::npos);
    EXPECT_NE(message.find("href=\"1.html\">Previous</a>"), std::string::npos);
    EXPECT_NE(message.find("href=\"../index.html\""), std::string::npos);
}

// Debian's feedparser reads what a feed reader would make of a feed: whether it is well-formed
// Atom (its "bozo" flag), and each entry's id, link, title, author and date.
json parsedFeed(const fs::path& feed) {
    static const char* const script =
        "import json, sys, feedparser\n"
        "d = feedparser.parse(sys.argv[1])\n"
        "print(json.dumps({'bozo': bool(d.bozo), 'error': str(d.get('bozo_exception', '')),\n"
        "  'version': d.version, 'id': d.feed.get('id'), 'updated': d.feed.get('updated'),\n"
        "  'entries': [{'id': e.id, 'link': e.link, 'title': e.title, 'author': e.author,\n"
        "    'updated': list(e.updated_parsed)[:6]} for e in d.entries]}))\n";
    e2e::CommandResult result = e2e::runCommand("/usr/bin/python3 -c " + e2e::shellQuote(script) +
                                                " " + e2e::shellQuote(feed.string()));
    return json::parse(result.output.empty() ? std::string("null") : result.output);
}

TEST(ExportClients, FeedparserReadsEveryFeedWithoutAFault) {
    BoardDir dir("feedparser");
    BaseSpec base = hostileBase();
    base.conferences[1].messages = {MessageSpec{5, "Otis", "All", "Late", "06-30-95 23:59"}};
    exportInto(dir, base, "html site");
    std::vector<HostileCase> cases = hostileCases();
    json feed = parsedFeed(dir.path / "site/conference-1.atom");
    ASSERT_TRUE(feed.is_object()) << "feedparser gave nothing";
    EXPECT_FALSE(feed["bozo"]) << feed["error"];
    EXPECT_EQ(feed["version"], "atom10");
    EXPECT_EQ(feed["id"], "tag:ondrel.invalid,2026:c1");
    ASSERT_EQ(feed["entries"].size(), cases.size());
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const MessageSpec& stored = cases[cases.size() - 1 - at].message; // newest first
        const json& entry = feed["entries"][at];
        SCOPED_TRACE(entry.dump());
        std::string stem = std::to_string(stored.number);
        EXPECT_EQ(entry["id"], "tag:ondrel.invalid,2026:c1/" + stem);
        EXPECT_TRUE(fs::exists(dir.path / "site/conference-1" / (stem + ".html")));
        EXPECT_NE(entry["link"].get<std::string>().find("conference-1/" + stem + ".html"),
                  std::string::npos);
        EXPECT_EQ(entry["title"], glyphs(std::string(stored.subject.c_str()).substr(0, 61)));
        EXPECT_EQ(entry["author"], glyphs(std::string(stored.from.c_str()).substr(0, 61)));
        bool dated = stored.number != 9;
        EXPECT_EQ(entry["updated"],
                  dated ? json({2026, 12, 22, 14, 30, 0}) : json({1980, 1, 1, 0, 0, 0}));
    }

    exportInto(dir, base, "html addressed --site-url https://bbs.example.org/archive");
    json board = parsedFeed(dir.path / "addressed/index.atom");
    ASSERT_TRUE(board.is_object());
    EXPECT_FALSE(board["bozo"]) << board["error"];
    EXPECT_EQ(board["id"], "tag:ondrel.invalid,2026:bbs.example.org/archive/board");
    EXPECT_EQ(board["updated"], "2026-12-22T14:30:00-00:00");
    ASSERT_EQ(board["entries"].size(), cases.size() + 1);
    // By date, newest first; of one date, by conference and the newest record first; a stamp that
    // names no date last.
    const json& entries = board["entries"];
    EXPECT_EQ(entries[0]["link"], "https://bbs.example.org/archive/conference-1/10.html");
    EXPECT_EQ(entries[cases.size() - 1]["link"],
              "https://bbs.example.org/archive/conference-2/5.html");
    EXPECT_EQ(entries.back()["link"], "https://bbs.example.org/archive/conference-1/9.html");
    json second = parsedFeed(dir.path / "addressed/conference-2.atom");
    ASSERT_TRUE(second.is_object());
    EXPECT_FALSE(second["bozo"]) << second["error"];
    EXPECT_EQ(second["entries"][0]["updated"], json({1995, 6, 30, 23, 59, 0}));
}

// A page of the test's own that loads site pages into frames of the given widths, same-origin
// from the files, and writes what it measured of each into its DOM as JSON: the page's scroll
// width beside its width, the boxes that scroll sideways in place, anything cut off. The site
// itself carries no script; this one stays in the test's directory.
std::string measuringHarness(const std::vector<std::string>& pages,
                             const std::vector<int>& widths) {
    std::string list;
    for (const std::string& page : pages)
        list += (list.empty() ? "'" : ",'") + page + "'";
    std::string widthList;
    for (int width : widths)
        widthList += (widthList.empty() ? "" : ",") + std::to_string(width);
    return "<!DOCTYPE html><html><body><pre id=\"result\">pending</pre><script>\n"
           "const pages = [" +
           list + "], widths = [" + widthList +
           "], results = [];\n"
           "let pending = pages.length * widths.length;\n"
           "for (const page of pages) for (const width of widths) {\n"
           "  const frame = document.createElement('iframe');\n"
           "  frame.style = 'width:' + width + 'px;height:700px;border:0';\n"
           "  frame.onload = () => {\n"
           "    const d = frame.contentDocument, w = frame.contentWindow, root = "
           "d.documentElement;\n"
           "    const r = {page, width, scrollWidth: root.scrollWidth, clientWidth: "
           "root.clientWidth,\n"
           "               scrolling: [], cut: [], outside: []};\n"
           "    for (const e of d.body.querySelectorAll('*')) {\n"
           "      const x = w.getComputedStyle(e).overflowX, rect = e.getBoundingClientRect();\n"
           "      if (e.scrollWidth > e.clientWidth + 1 && x === 'auto') "
           "r.scrolling.push(e.tagName);\n"
           "      if (e.scrollWidth > e.clientWidth + 1 && (x === 'hidden' || x === 'clip'))\n"
           "        r.cut.push(e.tagName);\n"
           "      if (x === 'auto' && rect.right > root.clientWidth + 1) "
           "r.outside.push(e.tagName);\n"
           "    }\n"
           "    results.push(r);\n"
           "    if (--pending === 0) document.getElementById('result').textContent =\n"
           "      JSON.stringify(results);\n"
           "  };\n"
           "  frame.src = page;\n"
           "  document.body.appendChild(frame);\n"
           "}\n</script></body></html>\n";
}

// Chromium, headless, runs a harness page of the test's own, and this answers the JSON the harness
// writes into its result once it is done; null when it wrote none.
json harnessResultInChromium(const fs::path& profile, const fs::path& harness) {
    std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
    std::string command = "chromium --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update "
                          "--disable-sync --allow-file-access-from-files "
                          "--virtual-time-budget=10000 --user-data-dir=" +
                          e2e::shellQuote(profile.string()) + sandbox + " --dump-dom " +
                          e2e::shellQuote("file://" + harness.string()) + " 2>/dev/null";
    std::string dom = e2e::runCommand(command).output;
    std::size_t start = dom.find("<pre id=\"result\">");
    if (start == std::string::npos) return json();
    start += 17;
    // A text node as the DOM is written out: only &, < and > are entities.
    std::string text;
    std::string_view rest = std::string_view(dom).substr(start, dom.find("</pre>", start) - start);
    const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    for (std::size_t at = 0; at < rest.size(); ++at) {
        bool entity = false;
        for (auto [name, character] : entities) {
            if (rest.substr(at, name.size()) != name) continue;
            text += character;
            at += name.size() - 1;
            entity = true;
            break;
        }
        if (!entity) text += rest[at];
    }
    return text.starts_with("[") ? json::parse(text) : json();
}

// At a desktop's width and a phone's, no page is wider than its window: the header box, long
// lines and wide tables scroll sideways in their own boxes (at 400 px the box's 80 columns do),
// nothing is cut off, and every scrolling box lies inside the window.
TEST(ExportClients, ChromiumShowsNoPageWiderThanItsWindowAtADesktopsWidthOrAPhones) {
    BoardDir dir("widths");
    BaseSpec base = hostileBase();
    ConferenceSpec wide{std::string(40, 'W')};
    for (int number = 1; number <= 14; ++number) {
        MessageSpec m{number,
                      std::string(61, 'F'),
                      std::string(61, 'T'),
                      std::string(61, 'S'),
                      "12-22-26 14:30",
                      number - 1};
        m.text = std::string(3000, 'x') + "\r" + std::string(200, '\xC4') + "\r";
        wide.messages.push_back(m);
    }
    base.conferences.push_back(wide);
    exportInto(dir, base, "html site");
    std::vector<std::string> pages = {"site/index.html"};
    for (const char* list : {"", "-threads", "-dates", "-senders"})
        for (int conference : {1, 3})
            pages.push_back("site/conference-" + std::to_string(conference) + list + ".html");
    for (const char* message :
         {"conference-1/4.html", "conference-1/5.html", "conference-3/14.html"})
        pages.push_back(std::string("site/") + message);
    std::ofstream(dir.path / "harness.html") << measuringHarness(pages, {1280, 400});
    fs::create_directories(dir.path / "profile");
    json results =
        harnessResultInChromium(dir.path / "profile", fs::canonical(dir.path / "harness.html"));
    ASSERT_TRUE(results.is_array()) << "the harness measured nothing";
    ASSERT_EQ(results.size(), pages.size() * 2);
    for (const json& page : results) {
        SCOPED_TRACE(page.dump());
        EXPECT_LE(page["scrollWidth"], page["clientWidth"]);
        EXPECT_TRUE(page["cut"].empty());
        EXPECT_TRUE(page["outside"].empty());
        std::string name = page["page"];
        if (page["width"] == 400 && name.find("conference-3/") != std::string::npos) {
            // The header box and the text each scroll in their own box.
            EXPECT_EQ(page["scrolling"], json({"PRE", "PRE"}));
        }
    }
}

// A conference of threads, for what a site's thread index and reply links show: replies to
// replies, a reply to a number the board does not hold, one to itself, a number two records
// carry, two messages answering each other, and a chain deeper than the indent. The messages
// with "zmodem" in their text are the ones a search for it keeps, so that some replies lose the
// message they answer and one thread loses the middle of its chain.
struct ThreadedMessage {
    std::int32_t number;
    std::int32_t replyTo;
    std::string subject; // each its own, which tells the pages apart
    bool found;
};

std::vector<ThreadedMessage> threadedMessages() {
    std::vector<ThreadedMessage> messages = {
        {10, 0, "Alpha", false},
        {11, 10, "Alpha reply", true},
        {12, 11, "Reply to a reply", true},
        {20, 0, "Beta", true},
        {13, 10, "Second reply to Alpha", false},
        {21, 999, "Answers a number the board lacks", true},
        {11, 20, "A second eleven", false}, // replies to 11 answer the first eleven
        {14, 11, "Answers the first eleven", true},
        {15, 15, "Answers itself", true},
    };
    for (int link = 0; link <= 12; ++link)
        messages.push_back(
            {30 + link, link == 0 ? 0 : 29 + link, "Chain " + std::to_string(link), link != 5});
    std::vector<ThreadedMessage> more = {
        {43, 32, "Beside chain 3", true},
        {60, 61, "Loop one", false},
        {61, 60, "Loop two", true},
        {16, 12, "Late reply to a reply", true},
        // After a search, a reply to a message not kept starts a thread, though a later record
        // of the same number is kept.
        {70, 0, "First seventy", false},
        {70, 0, "Second seventy", true},
        {71, 70, "Answers the first seventy", true},
    };
    messages.insert(messages.end(), more.begin(), more.end());
    return messages;
}

BaseSpec threadedBoard() {
    ConferenceSpec threads{"Threads"};
    for (const ThreadedMessage& m : threadedMessages()) {
        MessageSpec message{m.number, "Writer", "All", m.subject, "10-01-26 10:00", m.replyTo};
        message.text = m.found ? "Sent by zmodem.\r" : "Sent by kermit.\r";
        threads.messages.push_back(message);
    }
    BaseSpec base;
    base.conferences = {threads};
    return base;
}

std::vector<NumberedMessage> numberedOf(const std::vector<ThreadedMessage>& messages) {
    std::vector<NumberedMessage> numbered;
    for (const ThreadedMessage& m : messages)
        numbered.push_back({m.number, m.replyTo});
    return numbered;
}

struct ThreadedSiteCase {
    const char* what;
    const char* arguments;
    bool searched; // only the messages found are kept
};

const ThreadedSiteCase threadedSiteCases[] = {
    {"every message", "html site", false},
    {"the messages a search keeps", "html site --find zmodem", true},
};

// A page of the test's own that loads site pages into frames, same-origin from the files, and
// writes into its DOM as JSON what Chromium built of each: the heading, the header box's text
// and links, each line of links, every link on the page (as Chromium resolves it), and the rows
// of a thread index (the row's anchor, the text before its subject's link, its two links).
std::string linkReadingHarness(const std::vector<std::string>& pages) {
    std::string list;
    for (const std::string& page : pages)
        list += (list.empty() ? "'" : ",'") + page + "'";
    return "<!DOCTYPE html><html><body><pre id=\"result\">pending</pre><script>\n"
           "const pages = [" +
           list +
           "], results = [];\n"
           "let pending = pages.length;\n"
           "const link = a => a ? {text: a.textContent, href: a.href} : null;\n"
           "for (const page of pages) {\n"
           "  const frame = document.createElement('iframe');\n"
           "  frame.onload = () => {\n"
           "    const d = frame.contentDocument, h1 = d.querySelector('h1'),\n"
           "          box = d.querySelector('pre.box');\n"
           "    results.push({page, h1: h1 ? h1.textContent : null,\n"
           "      box: box ? box.textContent : null,\n"
           "      boxLinks: [...d.querySelectorAll('pre.box a')].map(link),\n"
           "      navs: [...d.querySelectorAll('nav')].map(n => ({text: n.textContent,\n"
           "        links: [...n.querySelectorAll('a')].map(link)})),\n"
           "      links: [...d.querySelectorAll('a')].map(a => a.href),\n"
           "      rows: [...d.querySelectorAll('tr[id]')].map(tr => {\n"
           "        const subject = tr.cells[1].querySelector('a');\n"
           "        let branches = '';\n"
           "        for (const n of tr.cells[1].childNodes) {\n"
           "          if (n === subject) break;\n"
           "          branches += n.textContent;\n"
           "        }\n"
           "        return {id: tr.id, branches, number: link(tr.cells[0].querySelector('a')),\n"
           "                subject: link(subject)};\n"
           "      })});\n"
           "    if (--pending === 0) document.getElementById('result').textContent =\n"
           "      JSON.stringify(results);\n"
           "  };\n"
           "  frame.src = page;\n"
           "  document.body.appendChild(frame);\n"
           "}\n</script></body></html>\n";
}

// A threaded site as Chromium read it: its thread index and every message page it holds.
struct ThreadedSiteSeen {
    std::vector<ThreadedMessage> board;
    std::vector<int> kept;              // indexes into board, in record order
    std::string sitePrefix;             // "file:///.../site/", as Chromium writes the links
    std::map<std::string, json> pages;  // by their paths in the site
    std::map<std::string, int> shownAt; // a message page's path: the board's message it shows
};

// A link's path in the site and its fragment; a link that leads out of the site keeps its URL.
std::pair<std::string, std::string> sitePathOf(const ThreadedSiteSeen& seen,
                                               const std::string& url) {
    std::string path = url.starts_with(seen.sitePrefix) ? url.substr(seen.sitePrefix.size()) : url;
    std::size_t hash = path.find('#');
    if (hash == std::string::npos) return {path, ""};
    return {path.substr(0, hash), path.substr(hash + 1)};
}

// The board's message a link leads to: -1 for a link to no page of a message kept.
int messageLinked(const ThreadedSiteSeen& seen, const json& link) {
    if (!link.is_object()) return -1;
    auto found = seen.shownAt.find(sitePathOf(seen, link["href"]).first);
    return found == seen.shownAt.end() ? -1 : found->second;
}

// The message a page shows, by the subject its heading names and the number in its header box.
int messageShown(const std::vector<ThreadedMessage>& board, const json& page) {
    if (!page["h1"].is_string() || !page["box"].is_string()) return -1;
    std::smatch number;
    std::string box = page["box"];
    if (!std::regex_search(box, number, std::regex("Number :\\s*(-?[0-9]+)"))) return -1;
    for (std::size_t at = 0; at < board.size(); ++at)
        if (board[at].subject == page["h1"] && std::to_string(board[at].number) == number[1].str())
            return static_cast<int>(at);
    return -1;
}

// Exports the threaded board as the case says and has Chromium load the thread index and every
// page in the conference's folder.
void seeThreadedSite(const BoardDir& dir, const ThreadedSiteCase& c, ThreadedSiteSeen& seen) {
    seen.board = threadedMessages();
    for (std::size_t at = 0; at < seen.board.size(); ++at)
        if (!c.searched || seen.board[at].found) seen.kept.push_back(static_cast<int>(at));
    exportInto(dir, threadedBoard(), c.arguments);
    fs::path site = fs::canonical(dir.path / "site");
    seen.sitePrefix = "file://" + site.string() + "/";
    std::vector<std::string> pages = {"site/conference-1-threads.html"};
    // Every file of the folder but the record of its pages, which is no page.
    for (const auto& entry : fs::directory_iterator(site / "conference-1"))
        if (entry.path().filename() != pageSumsName)
            pages.push_back("site/conference-1/" + entry.path().filename().string());
    std::ofstream(dir.path / "harness.html") << linkReadingHarness(pages);
    fs::create_directories(dir.path / "profile");
    json results =
        harnessResultInChromium(dir.path / "profile", fs::canonical(dir.path / "harness.html"));
    ASSERT_TRUE(results.is_array()) << "the harness read nothing";
    ASSERT_EQ(results.size(), pages.size());
    for (const json& page : results) {
        std::string path = page["page"].get<std::string>().substr(5);
        seen.pages[path] = page;
        if (path.starts_with("conference-1/")) {
            int shown = messageShown(seen.board, page);
            EXPECT_NE(shown, -1) << path << " shows no message of the board: " << page.dump();
            seen.shownAt[path] = shown;
        }
    }
    // The folder holds a page for each message kept and for nothing else.
    std::multiset<int> shown;
    for (const auto& [path, message] : seen.shownAt)
        shown.insert(message);
    EXPECT_EQ(shown, std::multiset<int>(seen.kept.begin(), seen.kept.end()));
}

// Every row of the thread index, in the order of the threads a reader draws from the board (of
// the messages kept alone, after a search), has the branches the tree calls for, and both its
// links lead to the page of the row's message.
TEST(ExportClients, ChromiumShowsTheThreadIndexAsTheTreeOfTheReplies) {
    for (const ThreadedSiteCase& c : threadedSiteCases) {
        SCOPED_TRACE(c.what);
        BoardDir dir(c.searched ? "threads-searched" : "threads");
        ThreadedSiteSeen seen;
        ASSERT_NO_FATAL_FAILURE(seeThreadedSite(dir, c, seen));
        // A kept reply to a message not kept answers none among the kept.
        std::vector<NumberedMessage> board = numberedOf(seen.board);
        std::set<int> keptSet(seen.kept.begin(), seen.kept.end());
        std::vector<NumberedMessage> kept;
        for (int at : seen.kept) {
            kept.push_back(board[static_cast<std::size_t>(at)]);
            if (!keptSet.contains(answeredIndex(board, at))) kept.back().replyTo = 0;
        }
        std::vector<ExpectedThreadRow> expected = expectedThreads(kept);
        const json& rows = seen.pages["conference-1-threads.html"]["rows"];
        ASSERT_EQ(rows.size(), expected.size()) << rows.dump();
        for (std::size_t row = 0; row < expected.size(); ++row) {
            int message = seen.kept[static_cast<std::size_t>(expected[row].message)];
            const ThreadedMessage& m = seen.board[static_cast<std::size_t>(message)];
            const json& shown = rows[row];
            SCOPED_TRACE("row " + std::to_string(row) + ", " + m.subject + ": " + shown.dump());
            EXPECT_EQ(shown["branches"], expected[row].branches);
            ASSERT_TRUE(shown["number"].is_object() && shown["subject"].is_object());
            EXPECT_EQ(shown["number"]["text"], std::to_string(m.number));
            EXPECT_EQ(shown["subject"]["text"], m.subject);
            EXPECT_EQ(messageLinked(seen, shown["number"]), message);
            EXPECT_EQ(messageLinked(seen, shown["subject"]), message);
        }
    }
}

// The links of one message page by what they are for.
struct ReplyLinks {
    std::vector<json> answers; // "In reply to N" and the header box's reply number
    std::string answersText;   // the line of links' "In reply to N"
    std::vector<json> replies; // the "Replies:" line's, in its order
    json thread;               // the link to its row in the thread index
};

ReplyLinks replyLinksOf(const json& page) {
    ReplyLinks links;
    for (const json& nav : page["navs"]) {
        bool replies = nav["text"].get<std::string>().starts_with("Replies:");
        for (const json& link : nav["links"]) {
            std::string text = link["text"];
            if (replies) {
                links.replies.push_back(link);
            } else if (text.starts_with("In reply to ")) {
                links.answers.push_back(link);
                links.answersText = text;
            } else if (text == "Thread") {
                links.thread = link;
            }
        }
    }
    for (const json& link : page["boxLinks"])
        links.answers.push_back(link);
    return links;
}

// Each message page links to the message it answers, when it is kept, and lists the kept
// messages that answer it; A lists B exactly when B's page links to A as the one it answers; its
// "Thread" link leads to its own row; and no link on any page leads to a page the site lacks.
TEST(ExportClients, ChromiumFollowsEveryReplyLinkBothWays) {
    for (const ThreadedSiteCase& c : threadedSiteCases) {
        SCOPED_TRACE(c.what);
        BoardDir dir(c.searched ? "replies-searched" : "replies");
        ThreadedSiteSeen seen;
        ASSERT_NO_FATAL_FAILURE(seeThreadedSite(dir, c, seen));
        std::vector<NumberedMessage> board = numberedOf(seen.board);
        std::set<int> kept(seen.kept.begin(), seen.kept.end());
        const json& index = seen.pages["conference-1-threads.html"];
        std::map<int, int> answers;                // by the page's message: the one it links to
        std::set<std::pair<int, int>> listedAmong; // (message, a reply its page lists)
        for (const auto& [path, message] : seen.shownAt) {
            const ThreadedMessage& m = seen.board[static_cast<std::size_t>(message)];
            SCOPED_TRACE(path + ", " + m.subject);
            ReplyLinks links = replyLinksOf(seen.pages[path]);

            int answered = answeredIndex(board, message);
            if (!kept.contains(answered)) answered = -1;
            // The line of links and the header box's reply number, or neither.
            EXPECT_EQ(links.answers.size(), answered == -1 ? 0u : 2u) << seen.pages[path].dump();
            for (const json& link : links.answers)
                EXPECT_EQ(messageLinked(seen, link), answered) << link.dump();
            if (!links.answers.empty()) {
                EXPECT_EQ(links.answersText, "In reply to " + std::to_string(m.replyTo));
                answers[message] = messageLinked(seen, links.answers.front());
            }

            std::vector<int> expectedReplies, listed;
            for (int reply : seen.kept)
                if (answeredIndex(board, reply) == message) expectedReplies.push_back(reply);
            for (const json& link : links.replies) {
                int reply = messageLinked(seen, link);
                listed.push_back(reply);
                listedAmong.insert({message, reply});
                if (reply != -1) {
                    EXPECT_EQ(link["text"],
                              std::to_string(seen.board[static_cast<std::size_t>(reply)].number));
                }
            }
            EXPECT_EQ(listed, expectedReplies);

            ASSERT_TRUE(links.thread.is_object());
            auto [threadPage, anchor] = sitePathOf(seen, links.thread["href"]);
            EXPECT_EQ(threadPage, "conference-1-threads.html");
            bool rowFound = false;
            for (const json& row : index["rows"])
                if (row["id"] == anchor) {
                    rowFound = true;
                    EXPECT_EQ(messageLinked(seen, row["subject"]), message) << row.dump();
                }
            EXPECT_TRUE(rowFound) << anchor;
        }
        // From the pages alone: the "Replies:" lists and the answers links are one relation.
        for (const auto& [message, reply] : listedAmong)
            EXPECT_TRUE(answers.contains(reply) && answers[reply] == message)
                << seen.board[static_cast<std::size_t>(message)].subject << " lists "
                << (reply == -1 ? "no page" : seen.board[static_cast<std::size_t>(reply)].subject);
        for (const auto& [message, answered] : answers)
            EXPECT_TRUE(listedAmong.contains({answered, message}))
                << seen.board[static_cast<std::size_t>(message)].subject
                << " is not among the replies its answers link leads to";

        for (const auto& [path, page] : seen.pages)
            for (const json& url : page["links"]) {
                auto [linked, fragment] = sitePathOf(seen, url);
                EXPECT_TRUE(fs::is_regular_file(dir.path / "site" / linked))
                    << path << " links to " << url;
                if (linked.starts_with("conference-1/")) {
                    EXPECT_TRUE(seen.shownAt.contains(linked)) << path << " links to " << url;
                }
            }
    }
}

// The Nu HTML checker, the W3C's, finds neither an error nor a warning in any kind of page, the
// hostile board's among them. make test hands it over (VEYOMR_VNU_JAR, from the npm registry);
// a run of the tests without it says so and skips.
TEST(ExportClients, TheNuHtmlCheckerFindsNothingToSayOfAnyPage) {
    const char* jar = std::getenv("VEYOMR_VNU_JAR");
    if (jar == nullptr || *jar == '\0') GTEST_SKIP() << "VEYOMR_VNU_JAR names no Nu HTML checker";
    ASSERT_TRUE(fs::exists(jar)) << jar;
    BoardDir dir("nu-html-checker");
    BaseSpec base = hostileBase();
    base.conferences[1].messages = {MessageSpec{-5, "Otis", "All", "", "06-30-95 23:59"}};
    exportInto(dir, base, "html site --lang de-CH");
    e2e::CommandResult result =
        e2e::runCommand("java -jar " + e2e::shellQuote(jar) + " --Werror --skip-non-html " +
                        e2e::shellQuote((dir.path / "site").string()) + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

// mutt opens a conference's file: the index shows each message's sender and subject in UTF-8,
// replies under what they answer, and a message's body shows its accented letters and box lines.
TEST(ExportClients, MuttShowsTheMessagesInThreadOrderWithTheirGlyphs) {
    BaseSpec base;
    ConferenceSpec lounge{"Lounge"};
    auto message = [](std::int32_t number, std::string from, std::string subject, std::string date,
                      std::int32_t replyTo, std::string text) {
        MessageSpec m{number, std::move(from), "All", std::move(subject), std::move(date)};
        m.replyTo = replyTo;
        m.text = std::move(text);
        return m;
    };
    lounge.messages = {
        message(1, "Dana Whitlock", "Welcome", "10-01-26 10:00", 0, "Hello all.\r"),
        message(2, "Otis Farrow", "Other topic", "10-02-26 10:00", 0, "Something else.\r"),
        message(3, "J\x81rgen M\x81ller", "Coffee", "10-03-26 10:00", 1,
                "Caf\x82 cr\x8Ame \xC9\xCD\xCD\xBB\r\xBA ok \xBA\r"),
        message(4, "Ann Other", "Re: Welcome", "10-04-26 10:00", 1, "Me too.\r"),
    };
    base.conferences = {lounge};
    BoardDir dir("mutt");
    exportInto(dir, base, "mbox out");

    e2e::TmuxSession session;
    std::ofstream(session.dir() / "muttrc")
        << "set sort=threads\nset sort_aux=date\nset charset=utf-8\nset mbox_type=mbox\n"
           "set index_format=\"%4C %-16.16n %s\"\nset move=no\nset mark_old=no\n"
           "set header_cache=\"\"\nset folder="
        << session.dir().string() << "\n";
    ASSERT_TRUE(session.start("env LANG=C.UTF-8 TERM=screen mutt -n -F muttrc -R -f " +
                              e2e::shellQuote((dir.path / "out/M0001.mbox").string())));
    auto indexRowHas = [&](int row, const std::string& text) {
        return session.row(row).find(text) != std::string::npos;
    };
    ASSERT_TRUE(e2e::pollUntil([&] { return indexRowHas(2, "Dana Whitlock"); }))
        << session.tmux("capture-pane -p -t veyomr");
    // Thread order: the two replies under the message they answer, before the later topic.
    EXPECT_TRUE(indexRowHas(2, "Welcome"));
    EXPECT_TRUE(indexRowHas(3, "J\u00fcrgen M\u00fcller"));
    EXPECT_TRUE(indexRowHas(3, "Coffee"));
    EXPECT_TRUE(indexRowHas(4, "Ann Other"));
    EXPECT_TRUE(indexRowHas(5, "Otis Farrow"));
    EXPECT_TRUE(indexRowHas(5, "Other topic"));

    session.sendKeys("j Enter");
    EXPECT_TRUE(e2e::pollUntil([&] {
        return session.screenContains("Caf\u00e9 cr\u00e8me \u2554\u2550\u2550\u2557") &&
               session.screenContains("\u2551 ok \u2551");
    })) << session.tmux("capture-pane -p -t veyomr");
}

// mutt opens a conference's maildir: the messages in thread order, the unread ones marked O (old
// and unread) and the received ones read, and a "From " line of a text shown as it is. Before,
// the mbox's quoting showed in mutt as one '>' too many.
TEST(ExportClients, MuttReadsTheMaildirWithItsFlagsAndNoQuoting) {
    BoardDir dir("mutt-maildir");
    exportInto(dir, mailReadersBase(), "maildir mail");
    e2e::TmuxSession session;
    std::ofstream(session.dir() / "muttrc")
        << "set sort=threads\nset sort_aux=date\nset charset=utf-8\nset mark_old=yes\n"
           "set index_format=\"[%Z] %-16.16n %s\"\nset move=no\nset header_cache=\"\"\n"
           "set pager_index_lines=0\nset folder="
        << session.dir().string() << "\n";
    ASSERT_TRUE(session.start("env LANG=C.UTF-8 TERM=screen mutt -n -F muttrc -R -f " +
                              e2e::shellQuote((dir.path / "mail/M0001").string())));
    ASSERT_TRUE(e2e::pollUntil([&] { return session.rowContains(2, "Jos\u00e9 Mu\u00f1oz"); }))
        << session.tmux("capture-pane -p -t veyomr");
    // Read, then unread and old, in the order of the threads.
    EXPECT_TRUE(session.rowContains(2, "[   ] Jos\u00e9 Mu\u00f1oz"));
    EXPECT_TRUE(session.rowContains(3, "[O  ] Jos Mu Oz"));
    EXPECT_TRUE(session.rowContains(4, "[O  ] Ann Other"));
    EXPECT_TRUE(session.rowContains(5, "Modems"));
    EXPECT_TRUE(session.rowContains(6, "[   ] Otis Farrow"));

    // mutt opens on the first unread message; the first of all is the one with the From lines.
    session.sendKeys("= Enter");
    EXPECT_TRUE(e2e::pollUntil([&] { return session.screenContains(">From a quote"); }))
        << session.tmux("capture-pane -p -t veyomr");
    EXPECT_TRUE(session.screenContains("From the start"));
    EXPECT_FALSE(session.screenContains(">From the start"));
    EXPECT_FALSE(session.screenContains(">>From a quote"));
}

} // namespace
