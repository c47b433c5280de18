// The conference list on the headless backend: its page, the bar and its moves, Enter and the
// hand-over to the message list, the goto prompt, the help window and the empty-area notice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "console/number_field.h"
#include "program_run.h"
#include "screens/conference_list.h"

namespace {

// The list has 15 rows, so conference n stands on page (n - 1) / 15 + 1. Row r of a page is screen
// row 5 + r: conference 17 is page 2, row 2, screen row 7. The tests below write the 15 and the 5
// out as plain numbers, so a change here has to be carried through them.
constexpr int firstListRow = 6;
constexpr int lastListRow = 20;

// `count` conferences named after their number, each with one message; the stored last-read
// number of conference n is 1000 + n and its high number 2000 + n, so a row shows whose it is.
BaseSpec numberedConferences(int count) {
    BaseSpec base;
    // A count of 0 skips the loop and gives a base with no conferences, which the shrinking test
    // relies on.
    for (int n = 1; n <= count; ++n) {
        ConferenceSpec conference;
        conference.name = "Conference " + std::to_string(n);
        conference.highNumber = 2000 + n;
        conference.lastRead = 1000 + n;
        conference.messages = {MessageSpec{.number = 1, .subject = "only"}};
        base.conferences.push_back(conference);
    }
    return base;
}

// A chat with messages, an empty area, and one with no header file at all.
BaseSpec chatEmptyAndMissing() {
    BaseSpec base;
    base.conferences.push_back(ConferenceSpec{
        .name = "General chat",
        .highNumber = 120,
        .lastRead = 100,
        .messages = {MessageSpec{.number = 101}, MessageSpec{.number = 102}},
    });
    base.conferences.push_back(ConferenceSpec{.name = "Empty one"});
    // The high and last-read numbers are set although there is no header file, so the row can show
    // 7 and 5 beside a message count of 0.
    base.conferences.push_back(ConferenceSpec{
        .name = "Lost headers", .highNumber = 7, .lastRead = 5, .writeHeaderFile = false});
    return base;
}

// The rows of the list layer whose column 6 and 75 both stand in the bar's colours.
std::vector<int> barRows(const Harness& h) {
    // Columns 6 and 75 are the blanks just inside the frame, so the bar has to reach both ends of
    // a row to count. Returning a list rather than one row lets a test catch a second bar left
    // behind, or none at all.
    std::vector<int> rows;
    for (int row = firstListRow; row <= lastListRow; ++row)
        if (h.cell(Layer::list, row, 6) == (Cell{' ', 15, 3, false}) &&
            h.cell(Layer::list, row, 75) == (Cell{' ', 15, 3, false}))
            rows.push_back(row);
    return rows;
}

// The number shown on a row of the list layer, from its four-column field.
int numberOnRow(const Harness& h, int row) {
    // std::stoi skips the blanks in front of a right-aligned number, but it throws on a field of
    // blanks or of '*'s. Call this for a row that holds a conference numbered up to 9999.
    return std::stoi(h.text(Layer::list, row, 7, 10));
}

// A mark inside the list's rows where no row text ever stands: a page draw blanks it, a bar move
// keeps it.
void scribble(Harness& h) {
    // The mark takes the place of one of the two blanks barRows looks at. While it stands, a bar
    // on the first row is not found, so a paging case that expects no redraw must end on another
    // row.
    h.page(Layer::list).at(firstListRow, 6).ch = '#';
}
bool scribbleGone(const Harness& h) {
    return h.cell(Layer::list, firstListRow, 6).ch != '#';
}

// Whether a descriptor of this process is open on `name` in the board directory.
bool fileOpen(const BoardDir& board, const std::string& name) {
    // Each entry here is a link to the file a descriptor is open on. The match is by path, so
    // board.path must be spelled as the system resolves it.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        // An entry whose link cannot be read gives an empty path, which matches no file, instead
        // of throwing out of the search.
        std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ignored);
        if (target == board.path / name) return true;
    }
    return false;
}

// The list screen by itself over a board, so the place it keeps and the conference it hands over
// can be read.
struct ListRun : Harness {
    // Members handed to the screen outlive the call, so a test can look at them after start has
    // come back. Keys and callbacks are queued on the backend before start, which then plays them
    // through.
    BoardContext context;
    RunPreferences preferences;
    ShownThisRun shown;
    ConferenceListPlace place;
    // It begins as the list itself, so a run that ends without a choice cannot be mistaken for one
    // that chose a conference or left.
    NextScreen next = NextScreen::conferenceList;
    // True once the screen function has returned by itself, with a conference chosen or after Esc.
    // It is false when the keys ran out with the list still waiting, as the goto cases that select
    // nothing expect.
    bool returned = false;

    void start(const BoardDir& board, const BaseSpec& base) {
        writeBase(base, board.path);
        context.directory = board.directory();
        context.dateText = "12/22/26";
        returned =
            run([&] { next = runConferenceList(console, context, preferences, shown, place); });
    }
};

std::vector<Key> repeated(const Key& key, int times) {
    // Parentheses pick the constructor that takes a count and a value; braces could be read as a
    // list of elements.
    return std::vector<Key>(static_cast<std::size_t>(times), key);
}

// The keys come by value, so the caller's list stays as it was. {keyPgDn} with 14 downs goes to
// page 2 and then down to its row 15, which is conference 30.
std::vector<Key> withDowns(std::vector<Key> keys, int downs) {
    keys.insert(keys.end(), static_cast<std::size_t>(downs), keyDown);
    return keys;
}

void pressAll(HeadlessBackend& backend, const std::vector<Key>& keys) {
    for (const Key& key : keys)
        backend.press(key);
}

} // namespace

TEST(ConferenceList, PagingAndWrapping) {
    // Page and row are where the bar must end. With 31 conferences, eight downs put the bar on row
    // 9; PgDn keeps that row on page 2, while PgUp wraps to page 3, whose one conference pulls the
    // bar up to row 1. A step within a page redraws nothing, but a wrap redraws even when the page
    // stays the same, as with 15 conferences or with one.
    struct Case {
        int conferences;
        std::vector<Key> before; // keys that bring the bar to the case's start
        Key key;
        int page, row;
        bool redrawn;
    } cases[] = {
        {1, {}, keyDown, 1, 1, true},
        {1, {}, keyUp, 1, 1, true},
        {1, {}, keyPgDn, 1, 1, true},
        {1, {}, keyPgUp, 1, 1, true},
        {1, {}, keyHome, 1, 1, true},
        {1, {}, keyEnd, 1, 1, true},
        {15, repeated(keyDown, 13), keyDown, 1, 15, false},
        {15, repeated(keyDown, 14), keyDown, 1, 1, true},
        {15, {}, keyUp, 1, 15, true},
        {15, {}, keyEnd, 1, 15, true},
        {16, repeated(keyDown, 14), keyDown, 2, 1, true},
        {16, repeated(keyDown, 15), keyDown, 1, 1, true},
        {16, {}, keyUp, 2, 1, true},
        {16, repeated(keyDown, 6), keyPgDn, 2, 1, true},
        {16, {keyPgDn}, keyPgUp, 1, 1, true},
        {16, {}, keyEnd, 2, 1, true},
        {16, {keyEnd}, keyHome, 1, 1, true},
        {16, {keyEnd}, keyUp, 1, 15, true},
        {31, repeated(keyDown, 8), keyPgUp, 3, 1, true},
        {31, repeated(keyDown, 8), keyPgDn, 2, 9, true},
        {31, repeated(keyDown, 8), keyUp, 1, 8, false},
        {31, {keyEnd}, keyPgDn, 1, 1, true},
        {31, {keyEnd}, keyDown, 1, 1, true},
        {31, {keyPgDn}, keyEnd, 3, 1, true},
    };
    for (const Case& c : cases) {
        // The last byte of the key is printed as a number to tell the cases apart. The cast keeps
        // a byte above 127 from coming out negative.
        std::string name = std::to_string(c.conferences) + " conferences, " +
                           std::to_string(c.before.size()) + " keys first, then key " +
                           std::to_string(static_cast<unsigned char>(c.key.back()));
        BoardDir board("numbered-conferences");
        ProgramRun p;
        pressAll(p.backend, c.before);
        // The mark is made after the opening keys and just before the key under test, so page
        // draws on the way there cannot wipe it and only that key's effect is measured.
        p.backend.then([&] { scribble(p); });
        p.backend.press(c.key);
        p.start(board, numberedConferences(c.conferences));
        ASSERT_FALSE(p.ended) << name;
        // The first row tells the page: page 3 must begin with (3 - 1) * 15 + 1 = 31.
        EXPECT_EQ(numberOnRow(p, firstListRow), (c.page - 1) * 15 + 1) << name;
        EXPECT_EQ(barRows(p), std::vector<int>{5 + c.row}) << name;
        EXPECT_EQ(scribbleGone(p), c.redrawn) << name;
    }
}

TEST(ConferenceList, PageShowsEachConferenceRowInItsFields) {
    BoardDir board("chat-empty-and-missing");
    ProgramRun p;
    p.start(board, chatEmptyAndMissing());
    // Each string covers columns 5 to 76, one byte a column. High comes from the conference record
    // and not from the messages: the chat's last message is 102, yet the row shows 120. A letter
    // from A to F or a digit right after a \x escape would be read as part of it, so a blank or a
    // new string literal follows each one.
    const std::vector<std::string> expected = {
        "\xda Area \xc4 Area Name " + std::string(32, '\xc4') + " Msgs \xc4 High \xc4 Last \xbf",
        "\xb3    1   General chat                                  2    120    100 \xb3",
        "\xb3    2   Empty one                                     0      0      0 \xb3",
        "\xb3    3   Lost headers                                  0      7      5 \xb3",
    };
    for (int i = 0; i < static_cast<int>(expected.size()); ++i)
        EXPECT_EQ(p.text(Layer::list, 5 + i, 5, 76), expected[i]) << "row " << 5 + i;
    // Rows without a conference are still drawn as blanks between the frame's sides, down to the
    // end of the page.
    for (int row = 9; row <= 20; ++row)
        EXPECT_EQ(p.text(Layer::list, row, 5, 76), "\xb3" + std::string(70, ' ') + "\xb3") << row;
    EXPECT_EQ(p.text(Layer::list, 21, 5, 76), "\xc0" + std::string(70, '\xc4') + "\xd9");

    EXPECT_EQ(p.cell(Layer::list, 5, 6), (Cell{' ', 14, 0, false})) << "column head";
    EXPECT_EQ(p.cell(Layer::list, 5, 12), (Cell{196, 15, 0, false})) << "frame between heads";
    // Column 10 is the last of the four-column number field, where a right-aligned single digit
    // stands.
    EXPECT_EQ(p.cell(Layer::list, 6, 10), (Cell{'1', 15, 3, false})) << "the bar on row 1";
    EXPECT_EQ(p.cell(Layer::list, 6, 11), (Cell{' ', 15, 3, false}));
    EXPECT_EQ(p.cell(Layer::list, 7, 10), (Cell{'2', 11, 0, false}));
    EXPECT_EQ(p.cell(Layer::list, 7, 6), (Cell{' ', 11, 0, false}));
    EXPECT_EQ(p.cell(Layer::list, 8, 74), (Cell{'5', 11, 0, false}));
    EXPECT_EQ(p.cell(Layer::list, 9, 40), (Cell{' ', 11, 0, false})) << "a row with no conference";
    EXPECT_EQ(p.cell(Layer::list, 22, 30), (Cell{178, 8, 0, false})) << "the window's shadow";
    EXPECT_EQ(p.text(Layer::list, 24, 33, 47), "\xb4 F1 for help \xc3");
}

TEST(ConferenceList, NamesFillTheirFortyColumnsExactly) {
    // A row is 4 columns of number, 3 blanks, 40 of name and three fields of 7, which makes the 68
    // columns from 7 to 74. The name ends in column 53, so one character too many would run into
    // the message count.
    BaseSpec base;
    base.conferences.push_back(ConferenceSpec{.name = std::string(40, 'N'), .highNumber = 1});
    // 41 bytes with no NUL: the field is cut to its 40 columns.
    base.conferences.push_back(ConferenceSpec{.name = std::string(41, 'X'), .highNumber = 2});
    BoardDir board("forty-and-forty-one-byte-names");
    ProgramRun p;
    p.start(board, base);
    EXPECT_EQ(p.text(Layer::list, 6, 7, 74),
              "   1   " + std::string(40, 'N') + "      0      1      0");
    EXPECT_EQ(p.text(Layer::list, 7, 7, 74),
              "   2   " + std::string(40, 'X') + "      0      2      0");
}

TEST(ConferenceList, BarRecoloursTheWholeRowBlanksIncluded) {
    BoardDir board("chat-empty-and-missing");
    ProgramRun p;
    p.backend.press(keyDown);
    p.start(board, chatEmptyAndMissing());
    // These columns are blank in both rows: the two edges, the gap between number and name, and
    // column 54, where the right-aligned message count begins. A bar that coloured only the
    // characters of the text would miss them.
    for (int column : {6, 11, 12, 13, 54, 75}) {
        EXPECT_EQ(p.cell(Layer::list, 6, column), (Cell{' ', 11, 0, false}))
            << "old row, column " << column;
        EXPECT_EQ(p.cell(Layer::list, 7, column), (Cell{' ', 15, 3, false}))
            << "new row, column " << column;
    }
    EXPECT_EQ(p.cell(Layer::list, 7, 14), (Cell{'E', 15, 3, false}));
    EXPECT_EQ(p.cell(Layer::list, 7, 5), (Cell{179, 15, 0, false})) << "the frame stays";
    EXPECT_EQ(p.cell(Layer::list, 7, 76), (Cell{179, 15, 0, false}));
}

TEST(ConferenceList, EnterOnAConferenceWithoutMessagesShowsTheNoticeAndStays) {
    struct Case {
        const char* name;
        // One down reaches the area whose header file is empty, two reach the one without a header
        // file. Both must look the same to the user.
        int downs;
    } cases[] = {{"empty header file", 1}, {"missing header file", 2}};
    for (const Case& c : cases) {
        BoardDir board("chat-empty-and-missing");
        ProgramRun p;
        Page before;
        pressAll(p.backend, repeated(keyDown, c.downs));
        p.backend.then([&] { before = p.page(Layer::list); });
        p.backend.press(keyEnter);
        // Queued between Enter and the next key, this runs while the notice is up. After that key
        // the notice is gone and its text could no longer be read.
        p.backend.then([&] {
            EXPECT_EQ(p.backend.bells, 1) << c.name;
            EXPECT_EQ(p.shownLayer(), Layer::reader) << c.name;
            EXPECT_EQ(p.text(Layer::reader, 10, 25, 55), "\xda" + std::string(29, '\xc4') + "\xbf");
            EXPECT_EQ(p.text(Layer::reader, 12, 25, 55), "\xb3 This message area is empty! \xb3");
            EXPECT_EQ(p.text(Layer::reader, 14, 25, 55), "\xc0" + std::string(7, '\xc4') +
                                                             " Press any key " +
                                                             std::string(7, '\xc4') + "\xd9");
            EXPECT_EQ(p.cell(Layer::reader, 12, 27), (Cell{'T', 15, 4, false}));
            EXPECT_EQ(p.cell(Layer::reader, 14, 33), (Cell{' ', 4, 7, false}));
            EXPECT_EQ(p.cell(Layer::reader, 15, 40).fg, 8) << "shadow";
        });
        p.backend.press(plainKey('x'));
        p.start(board, chatEmptyAndMissing());
        ASSERT_FALSE(p.ended) << c.name;
        EXPECT_EQ(p.shownLayer(), Layer::list) << c.name;
        // The whole page is compared, colours included, so the bar must be back on the same row
        // too.
        EXPECT_EQ(p.page(Layer::list), before) << c.name << ": the list is back unchanged";
    }
}

TEST(ConferenceList, EnterHandsTheChosenConferenceToTheMessageList) {
    BoardDir board("numbered-conferences");
    ListRun r;
    // Sixteen downs from conference 1 reach conference 17, that is page 2, row 2. Its stored
    // last-read number, 1017, becomes the start number handed to the message list.
    pressAll(r.backend, repeated(keyDown, 16));
    r.backend.then([&] { EXPECT_TRUE(fileOpen(board, "MCONF.DAT")) << "open while shown"; });
    r.backend.press(keyEnter);
    r.start(board, numberedConferences(20));
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.next.screen, Screen::messageList);
    EXPECT_EQ(r.place.page, 2);
    EXPECT_EQ(r.place.row, 2);
    EXPECT_EQ(r.next.conference.number, 17);
    EXPECT_EQ(r.next.conference.startNumber, 1017);
    EXPECT_EQ(r.shownLayer(), Layer::background);
    // The descriptor has to be gone by the time the screen returns, not merely when the program
    // ends.
    EXPECT_FALSE(fileOpen(board, "MCONF.DAT"));
}

TEST(ConferenceList, EscLeavesWithTheConferenceFileClosed) {
    BoardDir board("numbered-conferences");
    ListRun r;
    r.backend.press(keyEsc);
    r.start(board, numberedConferences(2));
    ASSERT_TRUE(r.returned);
    // This shows that Esc was answered with a real exit, since next began as the conference list.
    EXPECT_EQ(r.next, NextScreen::exit);
    EXPECT_FALSE(fileOpen(board, "MCONF.DAT"));
}

TEST(ConferenceList, GotoPrompt) {
    // Reading stops at the first character that is no digit, so "16.9" means 16 and "7abc" means
    // 7. Numbers outside 1 to 32 and text without a number ring the bell, an empty entry just
    // closes the prompt, and 32 exists but has no messages, so it brings the notice.
    struct Case {
        const char* typed;
        bool selects;
        int page, row; // the chosen conference, or where the bar stays
        int bells;
        bool notice;
    } cases[] = {
        {"15", true, 1, 15, 0, false},     {"16", true, 2, 1, 0, false},
        {"31", true, 3, 1, 0, false},      {"16.9", true, 2, 1, 0, false},
        {"7abc", true, 1, 7, 0, false},    {"0", false, 1, 3, 1, false},
        {"-4", false, 1, 3, 1, false},     {"33", false, 1, 3, 1, false},
        {"999999", false, 1, 3, 1, false}, {"abc", false, 1, 3, 1, false},
        {"32", false, 1, 3, 0, true},      {"", false, 1, 3, 0, false},
    };
    BaseSpec base = numberedConferences(31);
    // This becomes conference 32, the highest valid number, so 33 is the first one past the end.
    base.conferences.push_back(ConferenceSpec{.name = "Empty at the end", .lastRead = 9});
    for (const Case& c : cases) {
        BoardDir board("numbered-conferences-and-an-empty-one");
        ListRun r;
        Page before;
        // Two downs move the bar to row 3, so a refused entry that sent it back to the top would
        // show.
        pressAll(r.backend, repeated(keyDown, 2));
        r.backend.then([&] { before = r.page(Layer::list); });
        r.backend.press(keyAltG);
        r.backend.type(c.typed);
        r.backend.press(keyEnter);
        if (c.notice) {
            r.backend.then([&] {
                EXPECT_EQ(r.text(Layer::reader, 12, 27, 53), "This message area is empty!")
                    << c.typed;
            });
            r.backend.press(plainKey('x'));
        }
        r.start(board, base);
        EXPECT_EQ(r.returned, c.selects) << c.typed;
        EXPECT_EQ(r.place.page, c.page) << c.typed;
        EXPECT_EQ(r.place.row, c.row) << c.typed;
        // The notice rings once by itself, which the bells column of the table leaves out.
        EXPECT_EQ(r.backend.bells, c.bells + (c.notice ? 1 : 0)) << c.typed;
        if (c.selects) {
            // Page and row are turned back into a number: "16" gives page 2, row 1, and (2 - 1) *
            // 15 + 1 = 16.
            int number = (c.page - 1) * 15 + c.row;
            EXPECT_EQ(r.next.screen, Screen::messageList) << c.typed;
            EXPECT_EQ(r.next.conference.number, number) << c.typed;
            EXPECT_EQ(r.next.conference.startNumber, 1000 + number) << c.typed;
            EXPECT_EQ(r.shownLayer(), Layer::background) << c.typed;
        } else {
            EXPECT_EQ(r.shownLayer(), Layer::list) << c.typed;
            EXPECT_EQ(r.page(Layer::list), before) << c.typed << ": the list as it was";
            // The prompt shows a cursor for typing, which must be hidden again once the list is
            // back.
            EXPECT_FALSE(r.backend.presentedCursor.visible) << c.typed;
        }
    }
}

TEST(ConferenceList, HelpWindow) {
    BoardDir board("numbered-conferences");
    ProgramRun p;
    Page before;
    p.backend.then([&] { before = p.page(Layer::list); });
    p.backend.press(keyF1);
    p.backend.then([&] {
        // A failed ASSERT leaves just this callback. The key that closes the window is still
        // played, and the checks after start still run.
        ASSERT_EQ(p.shownLayer(), Layer::reader);
        const std::vector<std::string> expected = {
            "\xda" + std::string(16, '\xc4') + " Help " + std::string(16, '\xc4') + "\xbf",
            "\xb3 MOVEMENTS                            \xb3",
            "\xb3 (  \x18  ) Scroll up the list           \xb3",
            "\xb3 (  \x19  ) Scroll down the list         \xb3",
            "\xb3 (PGDN ) Next page of conferences     \xb3",
            "\xb3 (PGUP ) Previous page of conferences \xb3",
            "\xb3 (HOME ) First conference             \xb3",
            "\xb3 ( END ) Last conference              \xb3",
            "\xb3 COMMANDS                             \xb3",
            "\xb3 (ALT-D) Drop to DOS                  \xb3",
            "\xb3 (ALT-G) GOTO a specific conference   \xb3",
            "\xb3 (ENTER) Select conference            \xb3",
            "\xb3 ( ESC ) Exit to DOS                  \xb3",
            "\xc0" + std::string(11, '\xc4') + " Press any key " + std::string(12, '\xc4') + "\xd9",
        };
        for (int i = 0; i < static_cast<int>(expected.size()); ++i)
            EXPECT_EQ(p.text(Layer::reader, 6 + i, 21, 60), expected[i]) << "row " << 6 + i;
        EXPECT_EQ(p.cell(Layer::reader, 6, 38), (Cell{' ', 4, 7, false})) << "title";
        EXPECT_EQ(p.cell(Layer::reader, 7, 23), (Cell{'M', 14, 4, false})) << "heading";
        // Column 30 is the blank after the closing bracket: the label's colour covers it, and the
        // description's begins at column 31.
        EXPECT_EQ(p.cell(Layer::reader, 8, 30), (Cell{' ', 15, 4, false})) << "key label";
        EXPECT_EQ(p.cell(Layer::reader, 8, 31), (Cell{'S', 11, 4, false})) << "description";
        EXPECT_EQ(p.cell(Layer::reader, 20, 40).fg, 8) << "shadow";
    });
    p.backend.press(plainKey('x'));
    p.start(board, numberedConferences(3));
    EXPECT_EQ(p.shownLayer(), Layer::list);
    EXPECT_EQ(p.page(Layer::list), before);
}

TEST(ConferenceList, EveryPageDrawReadsTheFilesAgainAndABarMoveDoesNot) {
    BoardDir board("numbered-conferences");
    // Conferences 1 and 16 open the two pages, so the first row of either page shows whether the
    // files were read again.
    BaseSpec changed = numberedConferences(16);
    for (int n : {1, 16}) {
        ConferenceSpec& conference = changed.conferences[n - 1];
        conference.name = "Renamed " + std::to_string(n);
        conference.highNumber = 7000 + n;
        conference.lastRead = 6000 + n;
        conference.messages.push_back(MessageSpec{.number = 2});
    }
    // The name is padded to its 40 columns: "Renamed 16" is 8 + 2 characters and gets 30 blanks.
    // The count is 2 because a second message was added.
    auto changedRow = [](int n) {
        return rightAligned(n, 4) + "   " + ("Renamed " + std::to_string(n)) +
               std::string(40 - 8 - std::to_string(n).size(), ' ') + "      2" +
               rightAligned(7000 + n, 7) + rightAligned(6000 + n, 7);
    };
    ProgramRun p;
    std::string firstRow;
    p.backend.then([&] {
        firstRow = p.text(Layer::list, 6, 7, 74);
        // The files change while the list is on screen. From here on, old text in a row means it
        // was kept and new text means it was read again.
        writeBase(changed, board.path);
    });
    p.backend.press(keyDown);
    p.backend.then(
        [&] { EXPECT_EQ(p.text(Layer::list, 6, 7, 74), firstRow) << "a bar move reads nothing"; });
    // The bar is on row 2 by now, but page 2 holds just conference 16, so the page's first row is
    // the one to check.
    p.backend.press(keyPgDn);
    p.backend.then([&] { EXPECT_EQ(p.text(Layer::list, 6, 7, 74), changedRow(16)); });
    p.backend.press(keyPgUp);
    p.start(board, numberedConferences(16));
    EXPECT_EQ(p.text(Layer::list, 6, 7, 74), changedRow(1));
}

TEST(ConferenceList, PageAndRowAreKeptAcrossAVisitToTheMessageList) {
    BoardDir board("numbered-conferences");
    ProgramRun p;
    // These keys choose conference 18, on page 2, row 3. The bar is therefore expected on screen
    // row 8 after the return.
    p.backend.press({keyPgDn, keyDown, keyDown, keyEnter});
    p.backend.then([&] { EXPECT_EQ(p.shownText(5, 6, 13), " Number ") << "in the message list"; });
    p.backend.press(keyEsc);
    p.start(board, numberedConferences(31));
    ASSERT_FALSE(p.ended);
    EXPECT_EQ(p.shownLayer(), Layer::list);
    EXPECT_EQ(numberOnRow(p, firstListRow), 16);
    EXPECT_EQ(barRows(p), std::vector<int>{8});
}

TEST(ConferenceList, AConferenceFileThatShrankPutsTheBarOnTheLastConference) {
    // From 31 conferences, the first case leaves page 3 and the second conference 30, and both
    // must land on 20, which is page 2, row 5. Conference 18 still exists and keeps the bar. With
    // nothing left the bar goes to page 1, row 1.
    struct Case {
        std::vector<Key> toChosen;
        int shrunkTo;
        int page, row;
    } cases[] = {
        {{keyEnd}, 20, 2, 5},                    // the page is gone
        {withDowns({keyPgDn}, 14), 20, 2, 5},    // the page is there, the row is not
        {{keyPgDn, keyDown, keyDown}, 20, 2, 3}, // still there: kept
        {{keyPgDn}, 0, 1, 1},                    // nothing left
    };
    for (const Case& c : cases) {
        BoardDir board("numbered-conferences");
        ProgramRun p;
        pressAll(p.backend, c.toChosen);
        p.backend.press(keyEnter);
        p.backend.then([&] {
            // The base is replaced while the message list is shown. Clearing the directory first
            // keeps header files of dropped conferences from staying beside the shorter conference
            // file.
            std::filesystem::remove_all(board.path);
            std::filesystem::create_directories(board.path);
            writeBase(numberedConferences(c.shrunkTo), board.path);
        });
        p.backend.press(keyEsc);
        p.start(board, numberedConferences(31));
        ASSERT_FALSE(p.ended) << c.shrunkTo;
        EXPECT_EQ(barRows(p), std::vector<int>{5 + c.row}) << c.page << "/" << c.row;
        // With no conferences the first row has no number, and numberOnRow would throw.
        if (c.shrunkTo > 0) {
            EXPECT_EQ(numberOnRow(p, firstListRow), (c.page - 1) * 15 + 1)
                << c.page << "/" << c.row;
        }
    }
}

// Numbers too wide for their fields show as '*'s; conferences past 9999 name no files, so they
// have no messages.
TEST(ConferenceList, NumbersWiderThanTheirFields) {
    BoardDir board("ten-thousand-conferences");
    writeBase(numberedConferences(1), board.path);
    std::string conferences;
    // A user record is 13 bytes and begins with the last-read number, so zero bytes mean 0 for
    // each conference not set below.
    std::string users(std::size_t{10000} * 13, '\0');
    for (int n = 1; n <= 10000; ++n) {
        ConferenceSpec conference{.name = "C" + std::to_string(n), .highNumber = n};
        // Seven digits just fill the field, with no blank before them; the eight digits given to
        // conference 10000 do not fit and become '*'s.
        if (n == 9999) conference.highNumber = 9999999;
        if (n == 10000) conference.highNumber = 12345678;
        conferences += encodeConferenceRecord(conference);
    }
    // The record of conference n starts at (n - 1) * 13, so 9998 * 13 belongs to conference 9999.
    // The -5 fits its field, while -1234567 needs eight columns with its sign and shows as '*'s.
    users.replace(std::size_t{9998} * 13, 4, longBytes(static_cast<std::uint32_t>(-5)));
    users.replace(std::size_t{9999} * 13, 4, longBytes(static_cast<std::uint32_t>(-1234567)));
    board.write("MCONF.DAT", conferences);
    board.write("USERS.SPM", users);
    board.write("M9999.HDR", encodeHeaderRecord(MessageSpec{.number = 1}, 0, 0) +
                                 encodeHeaderRecord(MessageSpec{.number = 2}, 0, 0));

    ProgramRun p;
    // Conference 10000 is on page 667, which begins with 9991, so the bar stands on row 10 of the
    // page, screen row 15, with 9999 just above it.
    p.backend.press(keyEnd);
    p.backend.then([&] {
        EXPECT_EQ(p.text(Layer::list, 14, 7, 74),
                  "9999   C9999" + std::string(35, ' ') + "      2" + "9999999" + "     -5");
        EXPECT_EQ(p.text(Layer::list, 15, 7, 74),
                  "****   C10000" + std::string(34, ' ') + "      0" + "*******" + "*******");
        EXPECT_EQ(barRows(p), std::vector<int>{15});
        EXPECT_EQ(p.cell(Layer::list, 15, 76), (Cell{179, 15, 0, false}))
            << "nothing past the field";
    });
    p.backend.press(keyEnter);
    p.backend.then([&] {
        EXPECT_EQ(p.text(Layer::reader, 12, 27, 53), "This message area is empty!");
        EXPECT_EQ(p.backend.bells, 1);
    });
    p.backend.press(plainKey('x'));
    // The goto prompt must refuse conference 10000 in the same way as Enter on its row did, and
    // the second bell shows it did.
    p.backend.press(keyAltG);
    p.backend.type("10000");
    p.backend.press(keyEnter);
    p.backend.then([&] {
        EXPECT_EQ(p.text(Layer::reader, 12, 27, 53), "This message area is empty!");
        EXPECT_EQ(p.backend.bells, 2);
    });
    p.backend.press(plainKey('x'));
    // One step up from 10000 reaches 9999, the last number that fits the four digits of a header
    // file name.
    p.backend.press(keyUp);
    p.backend.press(keyEnter);
    p.backend.then(
        [&] { EXPECT_EQ(p.shownText(5, 6, 13), " Number ") << "conference 9999 opens"; });
    ReaderConfig config;
    // No BaseSpec is passed to start here, so the list reads the files put together by hand above.
    config.messageBaseDir = board.prefix();
    p.start(config);
    EXPECT_FALSE(p.ended);
}

TEST(ConferenceList, NoConferencesAtAll) {
    struct Case {
        const char* name;
        BaseSpec base;
    } cases[] = {
        {"no conference file", BaseSpec{.writeConferenceFile = false}},
        {"a conference file shorter than one record",
         BaseSpec{.conferenceTail = std::string(1023, 'x')}},
    };
    for (const Case& c : cases) {
        BoardDir board("no-conferences");
        ProgramRun p;
        Page first;
        // Compares each cell outside the 15 by 70 area of the rows with the first page, to show
        // that moving about an empty list leaves the frame and its surroundings alone. The ASSERT
        // leaves the lambda at the first difference, so a broken page gives one message and not
        // one for each cell.
        auto outsideUnchanged = [&](const char* after) {
            for (int row = 1; row <= screenRows; ++row)
                for (int column = 1; column <= screenColumns; ++column) {
                    bool inside =
                        row >= firstListRow && row <= lastListRow && column >= 6 && column <= 75;
                    if (!inside) {
                        ASSERT_EQ(p.cell(Layer::list, row, column), first.at(row, column))
                            << c.name << ", after " << after << ": " << row << "," << column;
                    }
                }
        };
        // This must be queued before the moves, since it fills the page that outsideUnchanged
        // compares with.
        p.backend.then([&] {
            first = p.page(Layer::list);
            EXPECT_EQ(barRows(p), std::vector<int>{firstListRow}) << c.name;
            for (int row = firstListRow + 1; row <= lastListRow; ++row)
                EXPECT_EQ(p.text(Layer::list, row, 6, 75), std::string(70, ' ')) << c.name;
        });
        for (const Key& key : {keyDown, keyUp, keyPgDn, keyPgUp, keyHome, keyEnd}) {
            p.backend.press(key);
            // The callback runs later, inside start, when this loop is over. It must not use key,
            // which no longer exists by then.
            p.backend.then([&] {
                outsideUnchanged("a move");
                EXPECT_EQ(barRows(p), std::vector<int>{firstListRow}) << c.name;
            });
        }
        p.backend.press(keyAltG);
        p.backend.type("1");
        p.backend.press(keyEnter);
        p.backend.then([&] {
            // A single bell also shows that the six moves before the prompt were silent.
            EXPECT_EQ(p.backend.bells, 1) << c.name;
            EXPECT_EQ(p.shownLayer(), Layer::list) << c.name << ": nothing selected";
        });
        p.backend.press(keyEsc);
        p.start(board, c.base);
        EXPECT_TRUE(p.ended) << c.name;
        EXPECT_EQ(p.status, 0) << c.name;
    }
}

TEST(ConferenceList, ShellEscapeComesBackToTheListWithItsBar) {
    BoardDir board("numbered-conferences");
    ProgramRun p;
    Page before;
    p.backend.press({keyDown, keyDown});
    p.backend.then([&] { before = p.page(Layer::list); });
    p.backend.press(keyAltD);
    p.start(board, numberedConferences(5));
    ASSERT_EQ(p.backend.shells.size(), 1u);
    // The page recorded for the shell is looked at, not the list's own; the list must come back
    // with the same cells and its bar on conference 3, screen row 8.
    EXPECT_EQ(p.backend.shells[0].page.at(1, 1).ch, 'T') << "the shell ran on the spare page";
    EXPECT_EQ(p.shownLayer(), Layer::list);
    EXPECT_EQ(p.page(Layer::list), before);
    EXPECT_EQ(barRows(p), std::vector<int>{8});
}
