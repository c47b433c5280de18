#pragma once
// Alt-S in the reader: the message on screen, with a header block, into NAME.OMR in the current
// directory. A save that cannot be made is reported in a notice and the reader carries on: the
// program never ends over it, and an earlier file of that name is left as it was.
#include "console/page.h"
#include "screens/open_conference.h"
#include "screens/reader_screen.h"

// Asks for the name over the reader (page 2), writes the file, and returns with page 2 shown.
void saveMessage(Console& console, const MessageView& view, const MessageIndex& index);
