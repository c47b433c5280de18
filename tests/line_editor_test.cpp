/*
 * Feeds scripted keys to editLine and the box prompts and checks the text handed back, the cursor
 * and the cells drawn. A test queues keys on the harness backend, with checks between them through
 * then(), and calls run() last, so the order of queueing is the order of events. The edit helper
 * serves tests that need only the finished editor; others queue their own input to look at a field
 * or box that is still open. An editor's cursor counts cells from 1, whereas the console's columns
 * are absolute.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "harness.h"
#include "key_text.h"

namespace {

const std::string pad = "\xb2";

struct EditCase {
    const char* name;
    std::vector<Key> keys; // typed into an empty 6-cell field, before the closing Esc
    std::string text;
    // The cell the cursor ends on, from 1 to 6. On a full field it stays on cell 6, so it need not
    // be one past the text.
    int cursor;
};

// Makes one key per byte without the terminal decoder, so a byte such as pad reaches the field
// unchanged. Glyphs written in UTF-8 need typedUtf8 instead.
std::vector<Key> typed(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text)
        keys.push_back(Key(1, c));
    return keys;
}

// The keys of text typed through the keyboard in UTF-8, as the terminal decodes them.
std::vector<Key> typedUtf8(const std::string& text) {
    return decodeAll(inputOf(text));
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The field as the prompts draw it before editing: six pad cells at row 13, column 39.
LineEditor emptyField(Harness& h) {
    // Text and cursor keep LineEditor's defaults, and the first case relies on them: Esc at once
    // must give an empty text and cursor 1.
    LineEditor editor;
    editor.row = 13;
    editor.column = 39;
    editor.width = 6;
    writeRepeated(h.console, 13, 39, padCharacter, 6, 14, 0);
    return editor;
}

// Runs one whole edit from the empty field. The closing key is queued last, so the edit has ended
// when the editor is returned; editLine works on this same editor, which then holds the final text
// and cursor.
LineEditor edit(Harness& h, const std::vector<Key>& keys, const Key& closing = keyEsc) {
    LineEditor editor = emptyField(h);
    for (const Key& key : keys)
        h.backend.press(key);
    h.backend.press(closing);
    EXPECT_TRUE(h.run([&] { editLine(h.console, editor); }));
    return editor;
}

} // namespace

// A key on a text cell overwrites it; on padding it goes to the end of the text. After 12 the
// cursor is on 3, three Rights bring it to 6, and a typed 3 becomes the third character while the
// cursor stays on 6. The first cell of a full field differs: 123456, Home, 9 drops the old text
// and leaves 9 with the cursor on 6, so a following 8 lands on padding and appends.
TEST(EditLine, EditsAsTheFieldRulesSay) {
    // An extended key adds two characters but moves the cursor one cell: 1 then Up gives three
    // characters and cursor 3. Only what fits is kept, so F1 after 12345 leaves just its first
    // character, a zero byte. The expected text builds that byte with std::string(1, '\0'),
    // because a plain literal would end before it.
    const EditCase cases[] = {
        {"Esc on the empty field", {}, "", 1},
        {"typed digits", typed("12"), "12", 3},
        {"six digits fill the field", typed("123456"), "123456", 6},
        {"a seventh key replaces the last", typed("1234567"), "123457", 6},
        {"Home on a full field then 9", typed("123456") + std::vector<Key>{keyHome} + typed("9"),
         "9", 6},
        {"and then 8 appends", typed("123456") + std::vector<Key>{keyHome} + typed("98"), "98", 6},
        {"typing overwrites", typed("123") + std::vector<Key>{keyHome} + typed("9"), "923", 2},
        {"Right onto the padding", typed("12") + std::vector<Key>{keyRight, keyRight, keyRight},
         "12", 6},
        {"typing on padding appends",
         typed("12") + std::vector<Key>{keyRight, keyRight, keyRight} + typed("3"), "123", 6},
        {"Backspace after the text", typed("12") + std::vector<Key>{keyBackspace}, "1", 2},
        {"Backspace twice", typed("12") + std::vector<Key>{keyBackspace, keyBackspace}, "", 1},
        {"Backspace onto padding removes nothing",
         typed("12") + std::vector<Key>{keyRight, keyRight, keyBackspace}, "12", 4},
        {"Backspace at the first cell", std::vector<Key>{keyBackspace}, "", 1},
        {"Backspace on the first cell of the text removes nothing",
         typed("123") + std::vector<Key>{keyHome, keyBackspace}, "123", 1},
        {"Backspace on the first cell of a full field removes nothing",
         typed("123456") + std::vector<Key>{keyHome, keyBackspace}, "123456", 1},
        {"Del on the first cell", typed("123") + std::vector<Key>{keyHome, keyDel}, "23", 1},
        {"Del on an empty field", std::vector<Key>{keyDel}, "", 1},
        {"Del on padding", typed("12") + std::vector<Key>{keyDel}, "12", 3},
        {"End after the text", typed("12") + std::vector<Key>{keyHome, keyEnd}, "12", 3},
        {"End on a full field", typed("123456") + std::vector<Key>{keyHome, keyEnd}, "123456", 6},
        {"Left stops at the first cell", typed("1") + std::vector<Key>{keyLeft, keyLeft}, "1", 1},
        {"Right stops at the last cell", std::vector<Key>(8, keyRight), "", 6},
        {"letters are text", typed("1a"), "1a", 3},
        {"the glyphs of Backspace, Enter and Esc are typed, not taken for the keys",
         typedUtf8("1\u25D8\u266A\u2190"), "1\b\r\x1b", 5},
        {"a typed pad character reads as padding",
         typed("1" + pad + "3") + std::vector<Key>{keyHome, keyRight} + typed("9"),
         "1" + pad + "39", 3},
        {"Del on a typed pad character",
         typed("1" + pad + "3") + std::vector<Key>{keyHome, keyRight, keyDel}, "1" + pad + "3", 2},
        {"an extended key is typed as its two characters", typed("1") + std::vector<Key>{keyUp},
         "1" + keyUp, 3},
        {"an extended key on the last free cell is cut to the field",
         typed("12345") + std::vector<Key>{keyF1}, "12345" + std::string(1, '\0'), 6},
        {"an extended key on a full field stays in the field",
         typed("123456") + std::vector<Key>{keyPgDn, keyPgUp, keyDown},
         "12345" + std::string(1, '\0'), 6},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        LineEditor editor = edit(h, c.keys);
        EXPECT_EQ(editor.text, c.text);
        EXPECT_EQ(editor.cursor, c.cursor);
        EXPECT_LE(editor.text.size(), 6u);
    }
}

TEST(EditLine, EnterEndsTheEditLikeEsc) {
    Harness h;
    EXPECT_EQ(edit(h, typed("12"), keyEnter).text, "12");
    EXPECT_FALSE(h.console.cursor.visible);
}

TEST(EditLine, FieldShowsTextThenPaddingInYellow) {
    Harness h;
    LineEditor editor = emptyField(h);
    h.backend.type("123");
    // Home puts the cursor on the 1 and Del removes it, so 23 moves left and a fourth pad cell
    // appears. With no closing key queued, the checks see the field while its edit is open.
    h.backend.press({keyHome, keyDel});
    h.run([&] { editLine(h.console, editor); });
    EXPECT_EQ(h.text(Layer::background, 13, 39, 44), "23" + pad + pad + pad + pad);
    for (int column = 39; column <= 44; ++column) {
        EXPECT_EQ(h.cell(Layer::background, 13, column).fg, 14);
        EXPECT_EQ(h.cell(Layer::background, 13, column).bg, 0);
    }
    EXPECT_TRUE(h.console.cursor.visible);
    EXPECT_EQ(h.console.cursor.column, 39);
}

TEST(EditLine, VisibleCursorFollowsABackspaceOntoPadding) {
    Harness h;
    LineEditor editor = emptyField(h);
    h.backend.type("12");
    // The cursor goes from cell 3 to 5 with the two Rights and back to 4 with Backspace. The text
    // stays 12, so the cursor alone shows the key's effect; cell 4 is column 39 + 3.
    h.backend.press({keyRight, keyRight, keyBackspace});
    h.run([&] { editLine(h.console, editor); });
    EXPECT_EQ(editor.cursor, 4);
    EXPECT_EQ(h.console.cursor.column, 39 + 3);
}

// One script serves three prompts that differ in function and layout. The label starts two columns
// right of the frame's edge, and one blank parts it from the field: "Message Number:" fills
// columns 23 to 37, its field 39 to 44.
TEST(PromptBox, DrawsItsBoxAndHandsBackTheText) {
    struct Case {
        const char* name;
        std::string (*prompt)(Console&);
        int frameFg, frameLeft, frameRight;
        const char* label;
        int fieldColumn, fieldWidth;
    } cases[] = {
        {"conference", promptConferenceNumber, 15, 21, 49, "Conference Number:", 42, 6},
        {"message", promptMessageNumber, 14, 21, 46, "Message Number:", 39, 6},
        {"file name", promptFileName, 15, 25, 46, "Filename:", 37, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // Queued ahead of the keys, so it sees the box with its field still empty. A failed ASSERT
        // leaves only this lambda, not the test.
        h.backend.then([&] {
            ASSERT_EQ(h.shownLayer(), Layer::list) << "over the screen shown";
            EXPECT_EQ(h.cell(Layer::list, 12, c.frameLeft),
                      (Cell{218, static_cast<std::uint8_t>(c.frameFg), 0, false}));
            EXPECT_EQ(h.cell(Layer::list, 14, c.frameRight).ch, 217);
            int labelColumn = c.frameLeft + 2;
            EXPECT_EQ(h.text(Layer::list, 13, labelColumn,
                             labelColumn - 1 + static_cast<int>(std::string(c.label).size())),
                      c.label);
            EXPECT_EQ(h.cell(Layer::list, 13, labelColumn).fg, 15);
            std::string field;
            for (int i = 0; i < c.fieldWidth; ++i)
                field += pad;
            EXPECT_EQ(h.text(Layer::list, 13, c.fieldColumn, c.fieldColumn + c.fieldWidth),
                      field + " ");
            EXPECT_TRUE(h.backend.presentedCursor.visible);
            EXPECT_EQ(h.backend.presentedCursor.column, c.fieldColumn);
            EXPECT_EQ(h.backend.presentedCursor.row, 13);
        });
        // Nine keys overfill both widths: six cells end as 123459, eight as 12345679.
        h.backend.type("123456789");
        h.backend.press(keyEsc);
        std::string text;
        EXPECT_TRUE(h.run([&] { text = c.prompt(h.console); }));
        // The field takes as many characters as it has cells; the last key replaces the last.
        EXPECT_EQ(text, std::string("12345678").substr(0, c.fieldWidth - 1) + "9");
        EXPECT_FALSE(h.console.cursor.visible);
        EXPECT_EQ(h.shownLayer(), Layer::background) << "the box is gone";
        EXPECT_EQ(h.page(Layer::background), Page{}) << "and the screen beneath was never written";
    }
}

// Leading spaces are skipped and reading stops at the first character that is no digit. A text
// that does not begin with a number gives 0, so 0 alone does not tell a caller that one was there.
// Leading zeros stay decimal: 000015 is 15, not octal 13.
TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    struct Case {
        const char* text;
        long value;
    } cases[] = {{"12", 12}, {"  7x", 7}, {"1a", 1},  {"a1", 0},
                 {"", 0},    {"   ", 0},  {"-3", -3}, {"000015", 15}};
    for (const Case& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

// The "Find:" box: a text field of 40 cells that offers the last text searched again, selected.
TEST(FindBox, OffersTheLastTextSelectedAndTakesOnlyCharacters) {
    struct Case {
        const char* name;
        std::string offered;
        std::vector<Key> keys;
        // No value stands for Esc, an empty string for Enter on an emptied field, as in the
        // Backspace case; the two must stay distinct.
        std::optional<std::string> text;
        int bells;
    } cases[] = {
        {"typed into an empty field", "", {Key("m"), Key("o"), keyEnter}, "mo", 0},
        {"the offered text taken as it is", "modem", {keyEnter}, "modem", 0},
        {"Esc hands back nothing, not the offered text", "modem", {keyEsc}, std::nullopt, 0},
        {"Esc after typing hands back nothing", "", {Key("a"), keyEsc}, std::nullopt, 0},
        {"a character replaces the selection", "modem", {Key("x"), keyEnter}, "x", 0},
        {"End keeps it and types after it", "modem", {keyEnd, Key("s"), keyEnter}, "modems", 0},
        {"Left keeps it and overwrites", "modem", {keyHome, Key("M"), keyEnter}, "Modem", 0},
        {"Backspace removes the selection", "modem", {keyBackspace, keyEnter}, "", 0},
        {"Del removes the selection", "modem", {keyDel, Key("a"), keyEnter}, "a", 0},
        {"a character the code page lacks is refused",
         "",
         {Key("a"), keyUntypable, Key("b"), keyEnter},
         "ab",
         1},
        {"extended keys type nothing", "", {Key("a"), keyF1, keyF3, keyAltS, keyEnter}, "a", 0},
        {"the glyph of Backspace is typed", "", typedUtf8("ab\u25D8c") + std::vector<Key>{keyEnter},
         "ab\bc", 0},
        {"the glyph of Esc is typed and the box stays open", "",
         typedUtf8("ab\u2190") + std::vector<Key>{keyEnter}, "ab\x1b", 0},
        {"the glyph of Enter replaces the selection as a character does", "modem",
         typedUtf8("\u266A") + std::vector<Key>{keyEnter}, "\r", 0},
        {"accented letters are characters",
         "",
         {Key("\x82"), Key("\x9A"), keyEnter},
         "\x82\x9A",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        for (const Key& key : c.keys)
            h.backend.press(key);
        std::optional<std::string> text;
        EXPECT_TRUE(h.run([&] { text = promptFind(h.console, c.offered); }));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(h.backend.bells, c.bells);
        EXPECT_FALSE(h.console.untypableWanted) << "only while the field is edited";
    }
}

// The field spans columns 22 to 61: modem takes the first five cells, 35 pads the rest, and the
// cursor waits on 27, just after the text.
TEST(FindBox, DrawsAFortyCellFieldWithTheOfferedTextSelected) {
    Harness h;
    h.backend.then([&] {
        EXPECT_EQ(h.text(Layer::list, 13, 16, 20), "Find:");
        EXPECT_EQ(h.text(Layer::list, 13, 22, 26), "modem");
        EXPECT_EQ(h.cell(Layer::list, 13, 22).bg, 3) << "selected";
        EXPECT_EQ(h.text(Layer::list, 13, 27, 61), std::string(35, pad[0]));
        EXPECT_EQ(h.cell(Layer::list, 13, 62).ch, ' ');
        EXPECT_EQ(h.backend.presentedCursor.column, 27);
    });
    // Right drops the selection but keeps the text, so the check queued after it finds the m in
    // the field's plain colours.
    h.backend.press(keyRight);
    h.backend.then([&] { EXPECT_EQ(h.cell(Layer::list, 13, 22), (Cell{'m', 14, 0, false})); });
    // Fifty characters are more than the 35 free cells, so the text must stop growing at 40.
    h.backend.type(std::string(50, 'z'));
    h.backend.press(keyEnter);
    std::optional<std::string> text;
    h.run([&] { text = promptFind(h.console, "modem"); });
    EXPECT_EQ(text.value_or("").size(), 40u);
}

// Keys the terminal could not send before (F3, a character outside the code page) type nothing
// into the number and file-name fields, as before.
TEST(PromptBox, KeysTheBoardsKeyboardNeverSentTypeNothing) {
    Harness h;
    h.backend.press({Key("1"), keyF3, keyUntypable, Key("2"), keyEnter});
    std::string text;
    h.run([&] { text = promptMessageNumber(h.console); });
    EXPECT_EQ(text, "12");
    // The untypable key is passed over silently here, while the Find box rings for it.
    EXPECT_EQ(h.backend.bells, 0);
}
