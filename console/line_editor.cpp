#include "console/line_editor.h"

#include <algorithm>
#include <cctype>

#include "console/colours.h"
#include "console/screen_kit.h"

namespace {

// Whether the cursor stands on text or padding is read back from the screen, so a text that
// holds the pad character itself behaves as padding at that place.
bool cursorOnPad(const Console& console, const LineEditor& editor) {
    return readCharacter(console, editor.row, editor.column + editor.cursor - 1) == padCharacter;
}

void drawField(Console& console, const LineEditor& editor) {
    writeText(console, editor.row, editor.column, editor.text, colour::field);
    int padding = editor.width - static_cast<int>(editor.text.size());
    writeRepeated(console, editor.row, editor.column + static_cast<int>(editor.text.size()),
                  padCharacter, padding, colour::field);
}

void showEditCursor(Console& console, const LineEditor& editor) {
    moveCursor(console, editor.row, editor.column + editor.cursor - 1);
    setCursorVisible(console, true);
}

// An extended key is two characters but takes one cell, so a text of them could outgrow the
// field; it is cut back to the field's width.
void typeKey(Console& console, LineEditor& editor, const Key& key) {
    auto at = static_cast<std::size_t>(editor.cursor - 1);
    int length = static_cast<int>(editor.text.size());
    if (cursorOnPad(console, editor) || at >= editor.text.size()) {
        editor.text += key;
        editor.cursor = std::min(editor.cursor + 1, editor.width);
    } else if (length < editor.width) {
        editor.text.replace(at, 1, key);
        editor.cursor = std::min(editor.cursor + 1, editor.width);
    } else {
        editor.text = editor.text.substr(0, at) + key;
        editor.cursor = editor.width;
    }
    if (static_cast<int>(editor.text.size()) > editor.width) editor.text.resize(editor.width);
}

bool removeUnderCursor(Console& console, LineEditor& editor) {
    auto at = static_cast<std::size_t>(editor.cursor - 1);
    if (editor.text.empty() || cursorOnPad(console, editor) || at >= editor.text.size())
        return false;
    editor.text.erase(at, 1);
    return true;
}

// The three prompt boxes differ only in these values; each is one row of the table below.
struct PromptBox {
    Colour frame;
    int left;
    int innerWidth;
    const char* label;
    int fieldColumn;
    int fieldWidth;
};

constexpr int promptTop = 12;
constexpr int promptRow = 13;

constexpr PromptBox conferenceNumberBox{colour::frame, 21, 27, "Conference Number:", 42, 6};
constexpr PromptBox messageNumberBox{colour::field, 21, 24, "Message Number:", 39, 6};
constexpr PromptBox fileNameBox{colour::frame, 25, 20, "Filename:", 37, 8};

// Every box comes up over the screen shown and goes again when the edit ends, with nothing
// beneath redrawn.
std::string runPrompt(Console& console, const PromptBox& box) {
    openOverlay(console);
    drawWindow(console, box.frame, promptTop, 1, box.left, box.innerWidth);
    writeText(console, promptRow, box.left + 2, box.label, colour::frame);
    LineEditor editor;
    editor.row = promptRow;
    editor.column = box.fieldColumn;
    editor.width = box.fieldWidth;
    drawField(console, editor);
    showEditCursor(console, editor);
    editLine(console, editor);
    closeOverlay(console);
    return editor.text;
}

} // namespace

void editLine(Console& console, LineEditor& editor) {
    for (;;) {
        Key key = waitForKey(console);
        int before = editor.cursor;
        if (key == keyEsc || key == keyEnter) {
            setCursorVisible(console, false);
            return;
        }
        if (key == keyEnd) {
            int length = static_cast<int>(editor.text.size());
            editor.cursor = length == editor.width ? editor.width : length + 1;
        } else if (key == keyHome) {
            editor.cursor = 1;
        } else if (key == keyLeft) {
            editor.cursor = std::max(editor.cursor - 1, 1);
        } else if (key == keyRight) {
            editor.cursor = std::min(editor.cursor + 1, editor.width);
        } else if (key == keyDel) {
            if (removeUnderCursor(console, editor)) drawField(console, editor);
        } else if (key == keyBackspace) {
            editor.cursor = std::max(editor.cursor - 1, 1);
            if (editor.cursor != before && removeUnderCursor(console, editor))
                drawField(console, editor);
        } else {
            typeKey(console, editor, key);
            drawField(console, editor);
        }
        // Also after a Backspace that removed nothing, so the visible cursor never stands
        // apart from the editing position.
        showEditCursor(console, editor);
    }
}

std::string promptConferenceNumber(Console& console) {
    return runPrompt(console, conferenceNumberBox);
}

std::string promptMessageNumber(Console& console) {
    return runPrompt(console, messageNumberBox);
}

std::string promptFileName(Console& console) {
    return runPrompt(console, fileNameBox);
}

long leadingNumber(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    bool negative = false;
    if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = value * 10 + (text[at] - '0');
    return negative ? -value : value;
}
