/*
 * Draws the red windows laid over a screen. showHelpWindow opens an overlay before drawing and
 * closes it after the key wait, which brings the covered screen back; drawNotice only draws,
 * leaving both steps to its caller.
 */
#include "console/help_window.h"

#include <cstring>

#include "console/colours.h"
#include "console/screen_kit.h"

namespace {

void drawHelpWindow(Console& console, const HelpWindow& window) {
    drawWindow(console, colour::helpFrame, window.top, window.height, window.left, window.width);
    writeText(console, window.top, window.titleColumn, window.title, colour::helpTitle);
    int row = window.top + 1;
    for (const HelpLine& line : window.lines) {
        if (line.description == nullptr) {
            writeText(console, row++, window.textColumn, line.key, colour::helpHeading);
            continue;
        }
        writeText(console, row, window.textColumn, line.key, colour::helpKey);
        // The description starts right behind the label, so any gap must be part of the strings: a
        // two-character label at column 12 puts it at 14.
        int descriptionColumn = window.textColumn + static_cast<int>(std::strlen(line.key));
        writeText(console, row++, descriptionColumn, line.description, colour::helpText);
    }
    // The height counts inner rows, so the bottom frame line is one further down: top 5 and height
    // 10 give row 16.
    drawPressAnyKey(console, window.top + window.height + 1, 33);
}

} // namespace

void showHelpWindow(Console& console, const HelpWindow& window) {
    openOverlay(console);
    drawHelpWindow(console, window);
    if (window.waitRefreshesHour)
        waitForKey(console);
    else
        waitForAnyKey(console);
    closeOverlay(console);
}

void drawPressAnyKey(Console& console, int row, int column) {
    writeText(console, row, column, " Press any key ", colour::helpTitle);
}

void drawNotice(Console& console, const std::string& heading, const std::string& reason) {
    constexpr int noticeTop = 10;
    constexpr int noticeLeft = 10;
    constexpr int innerWidth = 58;
    // Leaves a blank column on either side: 56 characters from column 12 end at 67, inside the
    // frame.
    constexpr int textWidth = innerWidth - 2;
    drawWindow(console, colour::helpFrame, noticeTop, 3, noticeLeft, innerWidth);
    writeText(console, noticeTop + 1, noticeLeft + 2,
              std::string_view(heading).substr(0, textWidth), colour::helpKey);
    writeText(console, noticeTop + 2, noticeLeft + 2, std::string_view(reason).substr(0, textWidth),
              colour::noticeReason);
    drawPressAnyKey(console, noticeTop + 4, 32);
}
