#include "screens/reader.h"

#include "console/screen_kit.h"

// Until the reader is built: any key goes back to the list, on the message it was asked for.
ReaderExit runReader(Console& console, RunState&, OpenConference& conference, int readerIndex) {
    waitForKey(console);
    conference.position = positionOfIndex(conference.index.count(), readerIndex);
    showPage(console, 1);
    return ReaderExit::backToList;
}
