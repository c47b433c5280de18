#include "screens/find_results_help.h"

// Wider by two columns each side than the conference list's window, which it otherwise follows, so
// that its longest row keeps a blank column before the frame.
const HelpWindow findResultsHelp{
    .top = 6,
    .height = 13,
    .left = 19,
    .width = 42,
    .titleColumn = 38,
    .title = " Help ",
    .textColumn = 21,
    .lines =
        {
            {"MOVEMENTS"},
            {"(  \x18  ) ", "Scroll up the list"},
            {"(  \x19  ) ", "Scroll down the list"},
            {"(PGDN ) ", "Next page of messages found"},
            {"(PGUP ) ", "Previous page of messages found"},
            {"(HOME ) ", "First message found"},
            {"( END ) ", "Last message found"},
            {"COMMANDS"},
            {"(ALT-D) ", "Drop to DOS"},
            {"(ENTER) ", "Read the message found"},
            {"(  /  ) ", "Search the whole board again"},
            {"(  ?  ) ", "More keys"},
            {"( ESC ) ", "Exit to conference list"},
        },
};
