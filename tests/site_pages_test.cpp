// The pieces the site's indexes are made of: the names of its pages, which links kept by readers
// go by; the tree lines of the thread index, drawn row by row; and the orders by date and by
// sender.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "board_dir.h"
#include "export/held_headers.h"
#include "export/site_names.h"
#include "export/site_orders.h"
#include "export_decoding.h"
#include "formats/index_rows.h"
#include "msgbase/thread_tree.h"
#include "tools/base_builder.h"

namespace {

ReplyMap mapOf(std::vector<std::int32_t> numbers) {
    std::vector<std::int32_t> replyTo(numbers.size(), 0);
    return makeReplyMap(std::move(numbers), std::move(replyTo));
}

TEST(SiteNames, AMessageIsNamedByItsNumberAndALaterOneOfTheSameNumberByItsRecord) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    ReplyMap map = mapOf({2049, 7, 2049, -5, 0, 0, lowest, 2049, -5});
    const char* const expected[] = {
        "2049.html",      "7.html",    "2049-r3.html",          "minus-5.html",
        "0.html",         "0-r6.html", "minus-2147483648.html", "2049-r8.html",
        "minus-5-r9.html"};
    std::set<std::string> names;
    for (int record = 1; record <= map.count(); ++record) {
        std::string name = messagePageName(map, record);
        EXPECT_EQ(name, expected[record - 1]);
        names.insert(name);
        // Read back, the name says which message it was made for.
        std::optional<MessagePageKey> key = parseMessagePageName(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(key->number, map.numbers[static_cast<std::size_t>(record - 1)]) << name;
        EXPECT_EQ(key->record, recordNumbered(map, key->number) == record ? 0 : record) << name;
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(map.count()));
}

TEST(SiteNames, OnlyNamesTheSiteMakesAreReadAsItsOwn) {
    for (const char* name :
         {"02049.html", "-5.html", "minus-0.html", "minus-05.html", "2049-r0.html", "2049-r.html",
          "2049.htm", "2049.html.tmp123-0", "message-3.html", "index.html", "2049-r03.html",
          "4294967296.html", "minus-2147483649.html", ".html", "-r3.html", "2049 .html"})
        EXPECT_FALSE(parseMessagePageName(name)) << name;

    struct Case {
        const char* name;
        ConferenceFileKey::Kind kind;
        int conference;
        SiteList list;
        int page;
    };
    using Kind = ConferenceFileKey::Kind;
    const Case cases[] = {
        {"conference-1.html", Kind::listPage, 1, SiteList::records, 1},
        {"conference-12-page-3.html", Kind::listPage, 12, SiteList::records, 3},
        {"conference-2-threads.html", Kind::listPage, 2, SiteList::threads, 1},
        {"conference-2-threads-page-2.html", Kind::listPage, 2, SiteList::threads, 2},
        {"conference-2-dates-page-9.html", Kind::listPage, 2, SiteList::dates, 9},
        {"conference-2-senders.html", Kind::listPage, 2, SiteList::senders, 1},
        {"conference-3.atom", Kind::feed, 3, SiteList::records, 0},
        {"conference-3", Kind::folder, 3, SiteList::records, 0},
    };
    for (const Case& c : cases) {
        std::optional<ConferenceFileKey> key = parseConferenceFileName(c.name);
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->kind, c.kind) << c.name;
        EXPECT_EQ(key->conference, c.conference) << c.name;
        if (c.kind == Kind::listPage) {
            EXPECT_EQ(key->list, c.list) << c.name;
            EXPECT_EQ(key->page, c.page) << c.name;
            EXPECT_EQ(listPageName(c.conference, c.list, c.page), c.name);
        }
    }
    for (const char* name :
         {"conference-1-page-1.html", "conference-01.html", "conference-1-page-02.html",
          "conference-1-page-2-threads.html", "conference-1-threads.atom", "conference-.html",
          "conference-1.html.tmp9-0", "conference-1-replies.html", "index.html", "conference-x"})
        EXPECT_FALSE(parseConferenceFileName(name)) << name;
}

// The lines of every row, drawn row by row as the index writes them, are the lines the tree says
// go on past each row (linesGoingOn), to the depth a row is drawn at.
TEST(ThreadIndex, BranchesDrawnRowByRowAreTheTreesLines) {
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        int count = round == 0 ? 40 : 1 + static_cast<int>(random() % 300);
        std::vector<std::int32_t> numbers(static_cast<std::size_t>(count)), replyTo(numbers.size());
        for (int at = 0; at < count; ++at) {
            numbers[static_cast<std::size_t>(at)] = at + 1;
            // Deep chains, bushes, loops and numbers no record carries.
            int kind = round == 0 ? 1 : static_cast<int>(random() % 4);
            replyTo[static_cast<std::size_t>(at)] =
                kind == 0   ? 0
                : kind == 1 ? at
                            : static_cast<std::int32_t>(random() % (count + 5));
        }
        ThreadTree tree = makeThreadTree(makeReplyMap(numbers, replyTo));
        ThreadDrawing drawing;
        for (std::size_t row = 0; row < tree.rows.size(); ++row) {
            const ThreadRow& shown = tree.rows[row];
            bool lastChild = isLastChild(tree, static_cast<int>(row));
            std::string expected;
            if (shown.depth > 0) {
                std::vector<bool> lines = linesGoingOn(tree, static_cast<int>(row));
                int drawn = std::min(shown.depth, threadIndentLimit);
                for (int level = 1; level < drawn; ++level)
                    expected += lines[static_cast<std::size_t>(level - 1)] ? "\u2502 " : "  ";
                expected += lastChild ? "\u2514\u2500" : "\u251C\u2500";
                if (shown.depth > threadIndentLimit)
                    expected += "[" + std::to_string(shown.depth) + "]";
            }
            ASSERT_EQ(decoding::glyphs(nextThreadBranches(drawing, shown.depth, lastChild)),
                      expected)
                << "round " << round << ", row " << row;
        }
    }
}

TEST(SiteOrders, ByDateStampsThatNameNoDateComeLastInRecordOrder) {
    const char* const stamps[] = {"12-22-26 14:30", "yesterday",      "01-02-80 00:00",
                                  "12-22-26 14:30", "02-30-26 10:00", "12/22/26 14:29",
                                  "01-01-79 23:59"};
    std::vector<KeyedRecord> keyed;
    for (std::size_t at = 0; at < std::size(stamps); ++at)
        keyed.push_back({dateKey(stamps[at]), static_cast<std::int32_t>(at + 1)});
    // 1980 is the earliest year a stamp names, 2079 the latest; February has no 30th.
    EXPECT_EQ(recordsByKey(keyed), (std::vector<std::int32_t>{3, 6, 1, 4, 7, 2, 5}));
}

// Senders sort by their names folded for case in the code page's order, the messages of one name
// in record order; names that share their first bytes are told apart by the bytes after, from
// the second key or read again from the header file.
TEST(SiteOrders, BySenderNamesFoldedForCaseInGroups) {
    const std::string longName = "Sysop of the Lounge Board ";
    const std::vector<std::string> senders = {"dana",
                                              longName + "B",
                                              "\x9A"
                                              "ber", // Ü
                                              "Dana",
                                              "",
                                              longName + "A",
                                              "\x81"
                                              "ber",
                                              longName,
                                              "Ann",
                                              longName + "A",
                                              "DANA",
                                              std::string(61, 'z'),
                                              std::string(61, 'Z'),
                                              "Writer 12",
                                              "writer 10"};
    BaseSpec base;
    base.conferences.push_back(ConferenceSpec{"Senders"});
    std::vector<KeyedRecord> keyed;
    for (std::size_t at = 0; at < senders.size(); ++at) {
        MessageSpec message{static_cast<std::int32_t>(at + 1), senders[at]};
        base.conferences[0].messages.push_back(message);
        keyed.push_back(senderKeyed(std::string_view(senders[at]).substr(0, 61),
                                    static_cast<std::int32_t>(at + 1)));
    }
    BoardDir dir("senders-sharing-their-first-bytes");
    writeBase(base, dir.path);
    HeaderFile headers = openHeaderFile(dir.directory(), 1);
    SenderOrder order = recordsBySender(headers, keyed);
    // "" < Ann < dana (1, 4, 11) < Sysop... < Sysop...A (6, 10) < Sysop...B < writer 10 <
    // Writer 12 < zzz (12, 13) < über (Ü and ü fold to ü, 0x81, after every ASCII letter).
    EXPECT_EQ(order.records,
              (std::vector<std::int32_t>{5, 9, 1, 4, 11, 8, 6, 10, 2, 15, 14, 12, 13, 3, 7}));
    EXPECT_EQ(order.startsGroup,
              (std::vector<bool>{true, true, true, false, false, true, true, false, true, true,
                                 true, true, false, true, false}));
}

// A header held for the lists comes back as the record draws: every field's value, every number
// and the stamp as stored, whatever bytes the fields hold, of any length up to the whole field.
TEST(HeldHeaders, AHeaderComesBackAsItDraws) {
    auto field = [](const std::string& bytes) {
        TextField text{};
        std::copy_n(bytes.begin(), std::min(bytes.size(), text.size()), text.begin());
        return text;
    };
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    std::vector<MessageHeader> headers(5);
    headers[0].fromName = field("Ann");
    headers[0].subject = field("Re: hello");
    headers[0].dateStamp = "12-22-26 14:30";
    headers[0].dateStamp.resize(dateStampSize);
    headers[0].messageNumber = 2049;
    headers[0].replyTo = 2048;
    headers[0].statusFlags = 0x81;
    headers[1].fromName = field(everyByte.substr(0, textFieldSize)); // no NUL at all
    headers[1].toName = field(everyByte.substr(100, textFieldSize));
    headers[1].subject = field(std::string("cut\0after the NUL", 17));
    headers[1].dateStamp = std::string("\0\xff", 2) + std::string(13, 'x');
    headers[1].messageNumber = -5;
    headers[1].replyTo = std::numeric_limits<std::int32_t>::max();
    headers[1].textOffset = std::numeric_limits<std::int32_t>::min();
    headers[1].textLength = -1;
    headers[2].statusFlags = 0xff; // every field empty
    headers[3] = headers[0];
    headers[3].toName = field(everyByte.substr(190, textFieldSize));
    headers[4] = headers[1];
    HeldHeaders held;
    for (const MessageHeader& header : headers)
        holdHeader(held, header);
    for (std::size_t at = 0; at < headers.size(); ++at) {
        SCOPED_TRACE(at);
        const MessageHeader& stored = headers[at];
        MessageHeader back = heldHeader(held, at);
        EXPECT_EQ(fieldValue(back.fromName), fieldValue(stored.fromName));
        EXPECT_EQ(fieldValue(back.toName), fieldValue(stored.toName));
        EXPECT_EQ(fieldValue(back.subject), fieldValue(stored.subject));
        EXPECT_EQ(back.dateStamp, stored.dateStamp);
        EXPECT_EQ(back.messageNumber, stored.messageNumber);
        EXPECT_EQ(back.replyTo, stored.replyTo);
        EXPECT_EQ(back.textOffset, stored.textOffset);
        EXPECT_EQ(back.textLength, stored.textLength);
        EXPECT_EQ(back.statusFlags, stored.statusFlags);
    }
}

} // namespace
