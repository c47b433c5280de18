/*
 * Holds the fixed table of key texts shown over the conference list, movements first and commands
 * after.
 */
#include "screens/conference_list_help.h"

// The height of 12 equals the number of entries in lines, the two headings included, so a key
// added or removed means changing it too.
const HelpWindow conferenceListHelp{
    .top = 6,
    .height = 12,
    .left = 21,
    .width = 38,
    .titleColumn = 38,
    .title = " Help ",
    .textColumn = 23,
    .lines =
        {
            {"MOVEMENTS"},
            {"(  \x18  ) ", "Scroll up the list"},
            {"(  \x19  ) ", "Scroll down the list"},
            {"(PGDN ) ", "Next page of conferences"},
            {"(PGUP ) ", "Previous page of conferences"},
            {"(HOME ) ", "First conference"},
            {"( END ) ", "Last conference"},
            {"COMMANDS"},
            {"(ALT-D) ", "Drop to DOS"},
            {"(ALT-G) ", "GOTO a specific conference"},
            {"(ENTER) ", "Select conference"},
            {"( ESC ) ", "Exit to DOS"},
        },
    .waitRefreshesHour = false,
};
