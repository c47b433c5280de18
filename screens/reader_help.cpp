/*
 * Holds the fixed contents of the reader's key window: its place, its title and its lines from top
 * to bottom.
 */
#include "screens/reader_help.h"

// An entry with one string is a section heading. Each key text is eight characters long, blanks
// included, so the descriptions start in one column; \x1a and \x1b are the right and left arrows
// of code page 437. The height equals the 17 entries, so look at both when a line is added.
const HelpWindow readerHelp{
    .top = 3,
    .height = 17,
    .left = 5,
    .width = 69,
    .titleColumn = 31,
    .title = " Reading Area Keys ",
    .textColumn = 7,
    .lines =
        {
            {"MOVEMENTS"},
            {"(PgUp ) ", "Page up one screen at a time to top of current message"},
            {"(PgDn ) ", "Page down one screen at a time to bottom of current message"},
            {"(ENTER) ", "Like PgDn but will go to next message if at the bottom"},
            {"(HOME ) ", "First message in the current conference"},
            {"( END ) ", "Last message in the current conference"},
            {"(  \x1a  ) ", "Next message"},
            {"(  \x1b  ) ", "Previous message"},
            {"(  +  ) ", "Next message in current conference with same subject"},
            {"(  -  ) ", "Previous message in current conference with same subject"},
            {"(  >  ) ", "Next marked message"},
            {"(  <  ) ", "Previous marked message"},
            {"COMMANDS"},
            {"(ALT-D) ", "Drop to DOS"},
            {"(ALT-G) ", "GOTO a specific message"},
            {"(ALT-S) ", "Save message to disk"},
            {"( ESC ) ", "Exit"},
        },
};
