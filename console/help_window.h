#pragma once
// The help windows and notices of the screens are tables, drawn by one function: a framed window
// with a title on its top line, key labels with their descriptions or headings, and " Press any
// key " on its bottom line.
#include <string>
#include <vector>

#include "console/page.h"

struct HelpLine {
    int row;
    const char* key;         // the key label in 15 on 4; or the heading, when description is null
    const char* description; // directly after the label, in 11 on 4
};

struct HelpWindow {
    int top, height, left, width; // as drawWindow takes them
    int titleColumn;
    const char* title; // on the top frame line, 4 on 7
    int textColumn;    // where labels and headings start
    std::vector<HelpLine> lines;
};

// Draws the window with drawWindow in 15 on 4 and its texts; the caller opens the overlay first
// and waits for the key.
void drawHelpWindow(Console& console, const HelpWindow& window);

// " Press any key " on a window's bottom frame line, in 4 on 7.
void drawPressAnyKey(Console& console, int row, int column);

// A notice of something that went wrong and did not end the program (a shell that would not
// start, a save that failed): a heading and the system's reason, each cut to the window, in
// 15 on 4 over the screen it interrupts. The caller opens the overlay and waits for the key.
void drawNotice(Console& console, const std::string& heading, const std::string& reason);
