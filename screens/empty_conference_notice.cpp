#include "screens/empty_conference_notice.h"

#include "console/colours.h"
#include "console/help_window.h"
#include "console/screen_kit.h"

void showEmptyConferenceNotice(Console& console) {
    beep(console);
    // Over the conference list, also when the message list found the conference empty after
    // the conference list had handed it over and shown the background.
    layOver(console, Layer::list);
    drawWindow(console, colour::helpFrame, 10, 3, 25, 29);
    writeText(console, 12, 27, "This message area is empty!", colour::helpKey);
    drawPressAnyKey(console, 14, 33);
    waitForAnyKey(console);
    showLayer(console, Layer::list);
}
