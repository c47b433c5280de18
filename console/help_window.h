#pragma once
// The help windows and notices of the screens are tables, drawn by one function: a framed window
// with a title on its top line, key labels with their descriptions or headings, and " Press any
// key " on its bottom line.
#include <string>
#include <vector>

#include "console/page.h"

// One row of a help window; the rows follow one another from the window's first inner row.
struct HelpLine {
    const char* key;                   // the key label; or the heading, with no description
    const char* description = nullptr; // directly after the label
};

struct HelpWindow {
    int top, height, left, width; // as drawWindow takes them
    int titleColumn;
    const char* title; // on the top frame line
    int textColumn;    // where labels and headings start
    std::vector<HelpLine> lines;
    // Whether the wait for the closing key refreshes the clock's hour first, as the screen's own
    // key wait does.
    bool waitRefreshesHour = true;
};

// The window over the screen shown, until any key, which is not taken as a command; the screen
// then shows again unchanged.
void showHelpWindow(Console& console, const HelpWindow& window);

// " Press any key " on a window's bottom frame line, in 4 on 7.
void drawPressAnyKey(Console& console, int row, int column);

// A notice of something that went wrong and did not end the program (a shell that would not
// start, a save that failed): a heading and the system's reason, each cut to the window, in
// 15 on 4 over the screen it interrupts. The caller opens the overlay and waits for the key.
void drawNotice(Console& console, const std::string& heading, const std::string& reason);
