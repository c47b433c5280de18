/*
 * Draws windows, the status line and the clock on the active page, and runs the loop that keeps
 * the clock going. waitForKey puts up the hour and enters waitForAnyKey, which on each pass
 * redraws minutes and seconds, presents the page and sleeps until input or the next second.
 * Because the wait itself presents, a screen drawn just before it needs no showScreenNow.
 */
#include "console/screen_kit.h"
#include "console/colours.h"
#include "console/glyphs.h"

#include <cstdio>

namespace {

constexpr int statusRow = 24;
constexpr int clockRow = 25;
// The hour takes columns 73 and 74 and ":MM:SS" takes 75 to 80, so the clock ends at the screen's
// edge and its two parts can be redrawn separately.
constexpr int clockHourColumn = 73;
constexpr int clockMinutesColumn = 75;

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void showClockMinutesSeconds(Console& console, const LocalTime& time) {
    writeText(console, clockRow, clockMinutesColumn,
              ":" + twoDigits(time.minute) + ":" + twoDigits(time.second), colour::frame);
}

// The clock's hour in 12-hour form without AM/PM: 13 to 23 become 1 to 11, 0 and 12 stay.
int clockHour(int hour) {
    return hour > 12 ? hour - 12 : hour;
}

// Sleeping a little past the boundary makes the next reading fall inside the new second.
int millisecondsToNextSecond(const LocalTime& time) {
    // For milliseconds of 0 to 999 this gives 1002 down to 3, so the timeout is never zero.
    return 1000 - time.millisecond + 2;
}

} // namespace

void drawWindow(Console& console, Colour frame, int top, int height, int left, int width) {
    writeRepeated(console, top, left, glyph::topLeft, 1, frame);
    writeRepeated(console, top, left + 1, glyph::horizontal, width, frame);
    writeRepeated(console, top, left + width + 1, glyph::topRight, 1, frame);
    for (int row = top + 1; row <= top + height; ++row) {
        writeRepeated(console, row, left, glyph::vertical, 1, frame);
        writeRepeated(console, row, left + 1, ' ', width, frame);
        writeRepeated(console, row, left + width + 1, glyph::vertical, 1, frame);
    }
    // With top 5, height 3, left 10 and width 20, the bottom border is on row 9 and the right one
    // in column 31.
    int bottom = top + height + 1;
    writeRepeated(console, bottom, left, glyph::bottomLeft, 1, frame);
    writeRepeated(console, bottom, left + 1, glyph::horizontal, width, frame);
    writeRepeated(console, bottom, left + width + 1, glyph::bottomRight, 1, frame);

    // The shadow only recolours, so the text under it stays. In the same example it covers columns
    // 32 and 33 on rows 6 to 10.
    for (int row = top + 1; row <= top + height + 2; ++row)
        recolourCells(console, row, left + width + 2, left + width + 3, colour::shadow);
    // Columns 12 to 31 here, joining the side shadow at 32.
    recolourCells(console, top + height + 2, left + 2, left + width + 1, colour::shadow);
}

void drawWindow(Console& console, int fg, int bg, int top, int height, int left, int width) {
    drawWindow(console, Colour{fg, bg}, top, height, left, width);
}

// Both ends are included; a lastCol below firstCol changes nothing.
void recolourCells(Console& console, int row, int firstCol, int lastCol, Colour colour) {
    for (int column = firstCol; column <= lastCol; ++column)
        setCellColour(console, row, column, colour);
}

void recolourCells(Console& console, int row, int firstCol, int lastCol, int fg, int bg) {
    recolourCells(console, row, firstCol, lastCol, Colour{fg, bg});
}

void drawStatusLine(Console& console, const std::string& dateText) {
    writeRepeated(console, statusRow, 33, glyph::teeLeft, 1, colour::rule);
    writeRepeated(console, statusRow, 34, ' ', 13, colour::rule);
    writeRepeated(console, statusRow, 47, glyph::teeRight, 1, colour::rule);
    // Exactly 13 characters, filling columns 34 to 46; a longer text would overwrite the right
    // tee.
    writeText(console, statusRow, 34, " F1 for help ", colour::statusHelp);
    // Room for 22 characters: the title written next starts in column 23 and covers anything
    // longer.
    writeText(console, clockRow, 1, dateText, colour::frame);
    writeText(console, clockRow, 23, " Ondrel Offline Message Reader v2.0 ", colour::frame);
}

void showClockHour(Console& console, const LocalTime& time) {
    writeText(console, clockRow, clockHourColumn, twoDigits(clockHour(time.hour)), colour::frame);
}

Key waitForKey(Console& console) {
    // waitForAnyKey redraws the hour only when it changes or in an hour's first second, so it must
    // be put up here first.
    showClockHour(console, console.backend->now());
    return waitForAnyKey(console);
}

Key waitForAnyKey(Console& console) {
    LocalTime previous = console.backend->now();
    for (;;) {
        // One reading serves the digits shown and the sleep, so they agree.
        LocalTime time = console.backend->now();
        // A wait that sleeps across the top of the hour still sees the hour change, just as a
        // wait that is running during its first second does.
        if ((time.minute == 0 && time.second == 0) || time.hour != previous.hour)
            showClockHour(console, time);
        showClockMinutesSeconds(console, time);
        presentScreen(console);
        Input input = console.backend->waitForInput(millisecondsToNextSecond(time));
        // A timeout or an unwanted keyUntypable falls through to another pass, which redraws the
        // clock.
        if (input.kind == InputKind::key && (input.key != keyUntypable || console.untypableWanted))
            return input.key;
        if (input.kind == InputKind::end) throw ProgramEnding{input.endStatus};
        previous = time;
    }
}

void showScreenNow(Console& console) {
    presentScreen(console);
}

void beep(Console& console) {
    console.backend->bell();
}
