// "s" in the message list: the marked messages in list order into one file, each as the reader's
// Alt-S writes it; no mark, a name refused, a write that fails or is stopped, and records the
// board purged meanwhile.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

#include "app/startup.h"
#include "board_dir.h"
#include "harness.h"
#include "in_directory.h"
#include "msgbase/header_file.h"
#include "screens/message_list.h"

namespace {

namespace fs = std::filesystem;

const Key saveKey = plainKey('s');
const Key space = plainKey(' ');
const std::string crlf = "\r\n";

// Four messages unlike each other in every value the saved file holds.
BaseSpec fourMessages() {
    MessageSpec first{101, "Ann", "All", "First"};
    first.date = "12-22-26 14:30";
    first.text = "one\r";
    MessageSpec second{102, "Bob", "Ann", "Re: First"};
    second.replyTo = 101;
    second.flags = hasRepliesFlag | receivedFlag;
    second.text = "> one\r\ntwo\r";
    MessageSpec third{103, std::string(61, 'f'), "All", "Third"};
    third.flags = isPrivateFlag | echoedFlag;
    for (int i = 1; i <= 300; ++i)
        third.text += "line " + std::to_string(i) + std::string(90, '.') + "\r";
    MessageSpec fourth{104, "Dee", "Cy", "No text"};
    ConferenceSpec conference{"General chat"};
    conference.messages = {first, second, third, fourth};
    BaseSpec base;
    base.conferences.push_back(conference);
    return base;
}

// The message list of conference 1, entered as the conference list enters it, in a directory
// of its own where the saves land.
struct ListSave : Harness {
    BoardDir board;
    InDirectory here{board.path};
    BoardContext context;
    RunPreferences preferences;
    ShownThisRun shown;

    ListSave(const std::string& fixture, const BaseSpec& base) : board(fixture) {
        writeBase(base, board.path);
        context.directory = board.directory();
        context.dateText = "12/22/26";
        paintBackground(console);
    }
    void go(int record) {
        backend.press(keyHome);
        for (int i = 1; i < record; ++i)
            backend.press(keyDown);
    }
    void mark(int record) {
        go(record);
        backend.press(space);
    }
    void save(const std::string& name, const Key& key = saveKey) {
        backend.press(key);
        backend.type(name);
        backend.press(keyEnter);
    }
    // Alt-S in the reader on `record`, then back to the list.
    void saveInReader(int record, const std::string& name) {
        go(record);
        backend.press(keyEnter);
        save(name, keyAltS);
        backend.press(keyEsc);
    }
    void enter() {
        run([&] { runMessageList(console, context, preferences, shown, ChosenConference{1, 0}); });
    }
};

std::set<std::string> boardFiles() {
    return {"MCONF.DAT", "USERS.SPM", "M0001.HDR", "M0001.TXT"};
}

std::set<std::string> withFiles(std::initializer_list<std::string> names) {
    std::set<std::string> all = boardFiles();
    all.insert(names);
    return all;
}

} // namespace

TEST(SaveMarked, WritesTheMarkedMessagesInListOrderAsTheReaderSavesEach) {
    struct Case {
        const char* name;
        std::vector<int> marked; // in the order the marks are set
        std::vector<int> saved;  // records, in the file's order
    } cases[] = {
        {"one mark", {2}, {2}},
        {"marks set out of order are saved in list order", {4, 1, 3}, {1, 3, 4}},
        {"a mark taken back is not saved", {2, 3, 2}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSave l("four-messages", fourMessages());
        for (int record : c.marked)
            l.mark(record);
        l.save("MARKED");
        std::set<std::string> files = withFiles({"MARKED.OMR"});
        for (int record : c.saved) {
            l.saveInReader(record, "R" + std::to_string(record));
            files.insert("R" + std::to_string(record) + ".OMR");
        }
        l.enter();
        std::string expected;
        for (int record : c.saved)
            expected += l.board.read("R" + std::to_string(record) + ".OMR");
        EXPECT_EQ(l.board.read("MARKED.OMR"), expected);
        EXPECT_EQ(l.board.names(), files);
        EXPECT_EQ(l.backend.bells, 0);
    }
}

TEST(SaveMarked, LeavesTheListAsItWasAndWithoutAMarkOnlyBeeps) {
    struct Case {
        const char* name;
        std::vector<Key> before; // keys pressed before "s"
        int bells;
        bool boxShown;
    } cases[] = {
        {"no mark", {}, 1, false},
        {"marks cleared with Alt-C", {space, keyAltC}, 1, false},
        {"a mark, the name left empty", {space}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSave l("four-messages", fourMessages());
        Page before;
        bool boxShown = false;
        for (const Key& key : c.before)
            l.backend.press(key);
        l.backend.then([&] { before = l.page(Layer::list); });
        l.backend.press(saveKey);
        l.backend.then([&] { boxShown = l.shownText(13, 27, 35) == "Filename:"; });
        if (c.boxShown) l.backend.press(keyEnter);
        l.enter();
        EXPECT_EQ(l.backend.bells, c.bells);
        EXPECT_EQ(boxShown, c.boxShown);
        EXPECT_EQ(l.shownLayer(), Layer::list);
        Page after = l.page(Layer::list);
        for (int column = 73; column <= 80; ++column) // the clock
            after.at(25, column) = before.at(25, column);
        EXPECT_EQ(after, before);
        EXPECT_EQ(l.board.names(), boardFiles());
    }
}

TEST(SaveMarked, AFailedSaveShowsTheReadersNoticeAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::string typed;
        std::string reason;
    } cases[] = {
        {"a directory that does not exist", "nodir/x", "No such file or directory"},
        {"a control character", "A\tB", "The name holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSave l("four-messages", fourMessages());
        std::string notice, reason;
        l.mark(1);
        l.save(c.typed);
        l.backend.then([&] {
            notice = l.shownText(11, 12, 67);
            reason = l.shownText(12, 12, 67);
        });
        l.backend.press(keyEsc);
        l.enter();
        std::string expectedNotice = "The message could not be saved to " + c.typed + ".OMR";
        EXPECT_EQ(notice.substr(0, expectedNotice.size()), expectedNotice);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(l.shownLayer(), Layer::list);
        EXPECT_EQ(l.board.names(), boardFiles());
    }
}

// The board purged records since the list was loaded: they read as the reader shows them, all
// zeros.
TEST(SaveMarked, RecordsTheFileNoLongerHoldsAreSavedAsTheReaderShowsThem) {
    ListSave l("four-messages-cut-to-two", fourMessages());
    l.mark(3);
    l.mark(4);
    l.backend.then(
        [&] { fs::resize_file(l.board.path / "M0001.HDR", std::uintmax_t{2} * headerRecordSize); });
    l.save("GONE");
    l.enter();
    const std::string rule(73, '=');
    std::string vanished;
    for (const std::string& line :
         {rule, std::string("<PUBLIC> "), rule,
          "Number  : 0 of    104        Date: " + std::string(15, '\0'),
          std::string("Confer  : General chat"), std::string("From    : "),
          std::string("To      : "), std::string("Subject : "), std::string(73, '-'), rule})
        vanished += line + crlf;
    EXPECT_EQ(l.board.read("GONE.OMR"), vanished + vanished);
}

// A write the system refuses part-way (here the file-size limit, in a child process so that it
// binds nothing else) leaves no part of the file and keeps an earlier one.
TEST(SaveMarked, AWriteThatFailsPartWayLeavesNothing) {
    BaseSpec base = fourMessages();
    for (MessageSpec& message : base.conferences[0].messages)
        message.text = std::string(700 << 10, 'x') + "\r";
    ListSave l("four-long-messages", base);
    l.board.write("OLD.OMR", "the earlier save");
    for (int record = 1; record <= 4; ++record)
        l.mark(record);
    l.save("OLD");
    auto saveUnderTheLimit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string reason;
        l.backend.then([&] { reason = l.shownText(12, 12, 25); });
        l.backend.press(keyEsc);
        l.enter();
        _exit(reason == "File too large" && l.shownLayer() == Layer::list ? 0 : 1);
    };
    EXPECT_EXIT(saveUnderTheLimit(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(l.board.names(), withFiles({"OLD.OMR"}));
    EXPECT_EQ(l.board.read("OLD.OMR"), "the earlier save");
}

// Esc on the notice of a text too long to read at once stops the save: no file, no temporary.
TEST(SaveMarked, StoppingALongTextStopsTheSave) {
    constexpr std::int32_t hugeAt = 4096;
    constexpr std::int32_t hugeLength = 80 << 20;
    BaseSpec base = fourMessages();
    base.conferences[0].messages[1].textOffset = hugeAt;
    base.conferences[0].messages[1].textLength = hugeLength;
    ListSave l("a-marked-text-of-80-MiB", base);
    std::fstream(l.board.path / "M0001.TXT", std::ios::in | std::ios::out | std::ios::binary)
            .seekp(std::int64_t{hugeAt} + hugeLength - 1)
        << "\r";
    bool noticeShown = false;
    l.mark(1);
    l.mark(2);
    l.backend.then([&] { l.backend.steadyStepMs = 600; }); // the list is up: reads are slow
    l.save("HUGE");
    l.backend.then(
        [&] { noticeShown = l.shownText(12).find("Loading Message Text") != std::string::npos; });
    l.backend.press(keyEsc);
    l.enter();
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(l.shownLayer(), Layer::list);
    EXPECT_EQ(l.board.names(), boardFiles());
}
