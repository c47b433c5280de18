#include "console/help_window.h"

#include <cstring>

#include "console/screen_kit.h"

void drawHelpWindow(Console& console, const HelpWindow& window) {
    drawWindow(console, 15, 4, window.top, window.height, window.left, window.width);
    writeText(console, window.top, window.titleColumn, window.title, 4, 7);
    for (const HelpLine& line : window.lines) {
        if (line.description == nullptr) {
            writeText(console, line.row, window.textColumn, line.key, 14, 4);
            continue;
        }
        writeText(console, line.row, window.textColumn, line.key, 15, 4);
        int descriptionColumn = window.textColumn + static_cast<int>(std::strlen(line.key));
        writeText(console, line.row, descriptionColumn, line.description, 11, 4);
    }
    drawPressAnyKey(console, window.top + window.height + 1, 33);
}

void drawPressAnyKey(Console& console, int row, int column) {
    writeText(console, row, column, " Press any key ", 4, 7);
}
