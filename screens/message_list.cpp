#include "screens/message_list.h"

#include "console/screen_kit.h"

// Until the message list is built: any key goes back to the conference list.
NextScreen runMessageList(Console& console, RunState&) {
    showPage(console, 0);
    waitForKey(console);
    return NextScreen::conferenceList;
}
