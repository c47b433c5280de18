#pragma once
// The drawing and input pieces every screen is made of: framed windows with shadows, recoloured
// bars, the status line, the running clock and the key wait that keeps it running.
#include <string>

#include "console/backend.h"
#include "console/page.h"

// A single-line frame around `height` rows of `width` blanks inside, its top-left corner at
// (top, left), and a shadow two columns wide on its right and one row deep below it.
void drawWindow(Console& console, Colour frame, int top, int height, int left, int width);
void drawWindow(Console& console, int fg, int bg, int top, int height, int left, int width);
void recolourCells(Console& console, int row, int firstCol, int lastCol, Colour colour);
void recolourCells(Console& console, int row, int firstCol, int lastCol, int fg, int bg);
void drawStatusLine(Console& console, const std::string& dateText);

void showClockHour(Console& console, const LocalTime& time);

// Both waits send the visible page to the terminal and then sleep until a key or the next whole
// second, so an idle reader costs nothing while the clock stays exact to the second.
Key waitForKey(Console& console);
// A wait that the program must end throws ProgramEnding.
Key waitForAnyKey(Console& console);
// Sends the visible page to the terminal at once: before long work, which the user must see
// announced rather than wait in front of the previous screen.
void showScreenNow(Console& console);
void beep(Console& console);
