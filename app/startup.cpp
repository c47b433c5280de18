/*
 * Formats the start-up date and paints the backdrop on the active page.
 */
#include "app/startup.h"
#include "console/colours.h"
#include "console/glyphs.h"

#include <cstdio>

std::string buildDateText(const LocalTime& time) {
    char text[16];
    // The remainders keep two digits a field: a year of 2026 prints as 26.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", time.month % 100, time.day % 100,
                  time.year % 100);
    return text;
}

void paintBackground(Console& console) {
    clearActivePage(console);
    writeRepeated(console, 2, 1, glyph::horizontal, screenColumns, colour::rule);
    writeRepeated(console, 24, 1, glyph::horizontal, screenColumns, colour::rule);
    // Fills only between the two rules; row 1 stays as cleared.
    for (int row = 3; row <= 23; ++row)
        writeRepeated(console, row, 1, glyph::darkShade, screenColumns, colour::backgroundFill);
}
