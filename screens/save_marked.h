#pragma once
// "s" in the message list: every marked message, in the list's order, into one NAME.OMR, each
// written as the reader's Alt-S writes it, one after another.
#include "console/page.h"
#include "screens/open_conference.h"

// Asks for the name over the list and saves; without a marked message it only beeps. Each
// message is read and written before the next is read, so the file grows while only one message
// is held. Esc on a long text's notice stops the save and leaves no file.
void saveMarkedMessages(Console& console, const BoardDirectory& board, OpenConference& conference);
