#pragma once
// The message reader: one message of the open conference at a time.
#include "console/page.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"

enum class ReaderExit {
    backToList,      // Esc: the list redraws its page at the message last shown
    leaveConference, // moved past either end: the conference is closed, the conference list next
    notOpened, // the first message's long text was stopped with Esc: the list as it was, no write
};

// Shows record `readerIndex` (1 to the index's count) on page 2, which the caller has made a copy
// of the list's page 1 and shown. Returns with the last-read pointer written when enabled; a
// signal, a lost terminal or a board file that can no longer be read ends it with the pointer of
// the messages shown written first, when it can be.
ReaderExit runReader(Console& console, RunState& state, OpenConference& conference,
                     int readerIndex);
