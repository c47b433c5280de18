#include "console/help_window.h"

#include <cstring>

#include "console/screen_kit.h"

namespace {

void drawHelpWindow(Console& console, const HelpWindow& window) {
    drawWindow(console, 15, 4, window.top, window.height, window.left, window.width);
    writeText(console, window.top, window.titleColumn, window.title, 4, 7);
    int row = window.top + 1;
    for (const HelpLine& line : window.lines) {
        if (line.description == nullptr) {
            writeText(console, row++, window.textColumn, line.key, 14, 4);
            continue;
        }
        writeText(console, row, window.textColumn, line.key, 15, 4);
        int descriptionColumn = window.textColumn + static_cast<int>(std::strlen(line.key));
        writeText(console, row++, descriptionColumn, line.description, 11, 4);
    }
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
    writeText(console, row, column, " Press any key ", 4, 7);
}

void drawNotice(Console& console, const std::string& heading, const std::string& reason) {
    constexpr int innerWidth = 58;
    constexpr int textWidth = innerWidth - 2;
    drawWindow(console, 15, 4, 10, 3, 10, innerWidth);
    writeText(console, 11, 12, std::string_view(heading).substr(0, textWidth), 15, 4);
    writeText(console, 12, 12, std::string_view(reason).substr(0, textWidth), 14, 4);
    drawPressAnyKey(console, 14, 32);
}
