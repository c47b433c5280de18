/*
 * Describes one help window purely as data: its place, its title and its lines of text.
 */
#include "screens/message_list_help.h"

// The height of 15 equals the number of lines listed, so adding or removing a line means changing
// it too. A line with one string is a heading; the others pair a key with what it does.
const HelpWindow messageListHelp{
    .top = 5,
    .height = 15,
    .left = 21,
    .width = 37,
    .titleColumn = 37,
    .title = " Help ",
    .textColumn = 23,
    .lines =
        {
            {"MOVEMENTS"},
            {"(  \x18  ) ", "Scroll up the list"},
            {"(  \x19  ) ", "Scroll down the list"},
            {"(PGDN ) ", "Next page of messages"},
            {"(PGUP ) ", "Previous page of messages"},
            {"(HOME ) ", "First message in conference"},
            {"( END ) ", "Last message in conference"},
            {"COMMANDS"},
            {"(ALT-C) ", "Clear all marked messages"},
            {"(ALT-D) ", "Drop to DOS"},
            {"(ALT-G) ", "GOTO a specified message"},
            {"(ALT-R) ", "Read marked messages"},
            {"(ENTER) ", "Select message to read"},
            {"(SPACE) ", "Mark/Unmark messages"},
            {"( ESC ) ", "Exit to conference list"},
        },
};
