#include "screens/conference_list.h"

#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "console/shell_escape.h"

// The list's frame so far: the status line with its running clock over the background, the goto
// prompt and the shell. The conferences themselves are not listed yet, so every number is out of
// range.
NextScreen runConferenceList(Console& console, RunState& state) {
    copyPage(console, 0, 1);
    showPage(console, 1);
    drawStatusLine(console, state.dateText);
    for (;;) {
        Key key = waitForKey(console);
        if (key == keyEsc) return NextScreen::exit;
        if (key == keyAltD) {
            openOverlay(console);
            shellEscape(console);
            closeOverlay(console);
        } else if (key == keyAltG) {
            openOverlay(console);
            std::string text = promptConferenceNumber(console);
            closeOverlay(console);
            setCursorVisible(console, false);
            if (!text.empty()) beep(console);
        }
    }
}
