#include "console/line_editor.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "console/colours.h"
#include "console/screen_kit.h"

namespace {

// Whether the cursor stands on text or padding is read back from the screen, so a text that
// holds the pad character itself behaves as padding at that place.
bool cursorOnPad(const Console& console, const LineEditor& editor) {
    return readCharacter(console, editor.row, editor.column + editor.cursor - 1) == padCharacter;
}

void drawField(Console& console, const LineEditor& editor) {
    writeText(console, editor.row, editor.column, editor.text,
              editor.selected ? colour::selectedField : colour::field);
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
        editor.text += typedText(key);
        editor.cursor = std::min(editor.cursor + 1, editor.width);
    } else if (length < editor.width) {
        editor.text.replace(at, 1, typedText(key));
        editor.cursor = std::min(editor.cursor + 1, editor.width);
    } else {
        editor.text = editor.text.substr(0, at) + typedText(key);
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

// Keys the terminal gives that the board's keyboard never sent into a field: typing them would
// put bytes into the number and file-name fields that were never there before.
bool typesNothing(const LineEditor& editor, const Key& key) {
    if (key == keyUntypable || key == keyF3) return true;
    return editor.charactersOnly && !isCharacter(key);
}

// What a key does to a selected text: the text goes, or stays unselected. True when the key has
// been dealt with.
bool endSelection(Console& console, LineEditor& editor, const Key& key) {
    editor.selected = false;
    if (key == keyDel || key == keyBackspace || (isCharacter(key) && key != keyEsc)) {
        editor.text.clear();
        editor.cursor = 1;
        drawField(console, editor);
        return key == keyDel || key == keyBackspace;
    }
    drawField(console, editor);
    return false;
}

// Edits until Esc or Enter and answers which of the two it was.
Key editUntilEnd(Console& console, LineEditor& editor) {
    for (;;) {
        Key key = waitForKey(console);
        int before = editor.cursor;
        if (key == keyEsc || key == keyEnter) {
            setCursorVisible(console, false);
            return key;
        }
        bool editing = key == keyEnd || key == keyHome || key == keyLeft || key == keyRight ||
                       key == keyDel || key == keyBackspace;
        if (!editing && typesNothing(editor, key)) {
            if (key == keyUntypable && editor.charactersOnly) beep(console);
            continue;
        }
        if (editor.selected && endSelection(console, editor, key)) {
            showEditCursor(console, editor);
            continue;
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

// The prompt boxes differ only in these values; each is one row of the table below.
struct PromptBox {
    Colour frame;
    int left;
    int innerWidth;
    const char* label;
    int fieldColumn;
    int fieldWidth;
    bool charactersOnly = false;
};

constexpr int promptTop = 12;
constexpr int promptRow = 13;

constexpr PromptBox conferenceNumberBox{colour::frame, 21, 27, "Conference Number:", 42, 6};
constexpr PromptBox messageNumberBox{colour::field, 21, 24, "Message Number:", 39, 6};
constexpr PromptBox fileNameBox{colour::frame, 25, 20, "Filename:", 37, 8};
constexpr PromptBox findBox{colour::frame, 14, 49, "Find:", 22, 40, true};

// How an edit ended: the text typed, and whether Esc ended it rather than Enter.
struct PromptAnswer {
    std::string text;
    bool escaped = false;
};

// Every box comes up over the screen shown and goes again when the edit ends, with nothing
// beneath redrawn.
PromptAnswer runPrompt(Console& console, const PromptBox& box, const std::string& offered = {}) {
    openOverlay(console);
    drawWindow(console, box.frame, promptTop, 1, box.left, box.innerWidth);
    writeText(console, promptRow, box.left + 2, box.label, colour::frame);
    LineEditor editor;
    editor.row = promptRow;
    editor.column = box.fieldColumn;
    editor.width = box.fieldWidth;
    editor.charactersOnly = box.charactersOnly;
    editor.text = offered.substr(0, static_cast<std::size_t>(box.fieldWidth));
    editor.selected = !editor.text.empty();
    editor.cursor = std::min(static_cast<int>(editor.text.size()) + 1, editor.width);
    drawField(console, editor);
    showEditCursor(console, editor);
    console.untypableWanted = box.charactersOnly;
    Key ending = editUntilEnd(console, editor);
    console.untypableWanted = false;
    closeOverlay(console);
    return {editor.text, ending == keyEsc};
}

} // namespace

void editLine(Console& console, LineEditor& editor) {
    editUntilEnd(console, editor);
}

std::string promptConferenceNumber(Console& console) {
    return runPrompt(console, conferenceNumberBox).text;
}

std::string promptMessageNumber(Console& console) {
    return runPrompt(console, messageNumberBox).text;
}

std::string promptFileName(Console& console) {
    return runPrompt(console, fileNameBox).text;
}

std::optional<std::string> promptFind(Console& console, const std::string& offered) {
    PromptAnswer answer = runPrompt(console, findBox, offered);
    if (answer.escaped) return std::nullopt;
    return answer.text;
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
