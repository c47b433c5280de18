#include "screens/reader_help.h"

#include "console/help_window.h"
#include "console/screen_kit.h"

namespace {

const HelpWindow readerHelp{
    3,
    17,
    5,
    69,
    31,
    " Reading Area Keys ",
    7,
    {
        {4, "MOVEMENTS", nullptr},
        {5, "(PgUp ) ", "Page up one screen at a time to top of current message"},
        {6, "(PgDn ) ", "Page down one screen at a time to bottom of current message"},
        {7, "(ENTER) ", "Like PgDn but will go to next message if at the bottom"},
        {8, "(HOME ) ", "First message in the current conference"},
        {9, "( END ) ", "Last message in the current conference"},
        {10, "(  \x1a  ) ", "Next message"},
        {11, "(  \x1b  ) ", "Previous message"},
        {12, "(  +  ) ", "Next message in current conference with same subject"},
        {13, "(  -  ) ", "Previous message in current conference with same subject"},
        {14, "(  >  ) ", "Next marked message"},
        {15, "(  <  ) ", "Previous marked message"},
        {16, "COMMANDS", nullptr},
        {17, "(ALT-D) ", "Drop to DOS"},
        {18, "(ALT-G) ", "GOTO a specific message"},
        {19, "(ALT-S) ", "Save message to disk"},
        {20, "( ESC ) ", "Exit"},
    },
};

} // namespace

void showReaderHelp(Console& console) {
    openOverlay(console);
    drawHelpWindow(console, readerHelp);
    // The key only closes the window; it is not taken as a command.
    waitForKey(console);
    closeOverlay(console);
}
