#include "screens/message_list_help.h"

#include "console/help_window.h"
#include "console/screen_kit.h"

namespace {

const HelpWindow messageListHelp{
    5,
    15,
    21,
    37,
    37,
    " Help ",
    23,
    {
        {6, "MOVEMENTS", nullptr},
        {7, "(  \x18  ) ", "Scroll up the list"},
        {8, "(  \x19  ) ", "Scroll down the list"},
        {9, "(PGDN ) ", "Next page of messages"},
        {10, "(PGUP ) ", "Previous page of messages"},
        {11, "(HOME ) ", "First message in conference"},
        {12, "( END ) ", "Last message in conference"},
        {13, "COMMANDS", nullptr},
        {14, "(ALT-C) ", "Clear all marked messages"},
        {15, "(ALT-D) ", "Drop to DOS"},
        {16, "(ALT-G) ", "GOTO a specified message"},
        {17, "(ALT-R) ", "Read marked messages"},
        {18, "(ENTER) ", "Select message to read"},
        {19, "(SPACE) ", "Mark/Unmark messages"},
        {20, "( ESC ) ", "Exit to conference list"},
    },
};

} // namespace

void showMessageListHelp(Console& console) {
    openOverlay(console);
    drawHelpWindow(console, messageListHelp);
    waitForKey(console);
    closeOverlay(console);
}
