#pragma once
// The one-line input field of the number prompts and the file-name prompt: yellow cells filled
// with the text and padded with dark-shade blocks.
#include <optional>
#include <string>

#include "console/page.h"

constexpr unsigned char padCharacter = 178;

struct LineEditor {
    std::string text;
    int row = 13;
    int column = 1;
    int width = 6;
    int cursor = 1; // cell of the field, 1 to width
    // The whole text stands selected, as a text offered again does: the first character typed
    // replaces it, Backspace or Del removes it, a key that moves keeps it and ends the selection.
    bool selected = false;
    // A field for text rather than numbers and names: only characters are typed (an extended key
    // types nothing), and a character the code page lacks is refused with a bell.
    bool charactersOnly = false;
};

// Edits until Esc or Enter; both hand back the text typed so far, and the cursor is hidden.
void editLine(Console& console, LineEditor& editor);

// The number and file-name boxes, each over the screen shown until the edit ends; Esc and Enter
// alike hand back the text typed, the empty text when nothing was.
std::string promptConferenceNumber(Console& console);
std::string promptMessageNumber(Console& console);
// The save command's "Filename:" box, an 8-cell field.
std::string promptFileName(Console& console);
// The "Find:" box, a 40-cell field of text, `offered` (the last text searched) in it, selected.
// Enter hands back the text in the field; Esc closes the box and hands back nothing, since the
// offered text would otherwise be searched again by a key that means "leave".
std::optional<std::string> promptFind(Console& console, const std::string& offered);

// The number a prompt's text begins with, leading blanks skipped; 0 when it begins with none.
long leadingNumber(const std::string& text);
