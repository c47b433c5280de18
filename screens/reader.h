#pragma once
// The message reader: one message of an open conference at a time.
#include <cstdint>

#include "console/page.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"

// What the reader reads and where its ways out lead. Whoever opens the reader fills it in, so any
// list can open it without the reader knowing which list it is.
struct Reading {
    OpenConference& conference; // its header file, its index with the marks, its list position
    std::int32_t& highestRead;  // the highest number shown of that conference; only rises
    int firstIndex = 1;         // the record opened first, 1 to the index's count
    NextScreen afterEsc = NextScreen::redraw;
    NextScreen afterPastEnd = NextScreen::conferenceList; // moving past either end
};

// Shows the message on the reader's layer, which the caller has laid over its list and shown,
// and reads on until the user leaves. Every way out writes the conference's last-read pointer
// when that is enabled, puts the conference's list position on the message shown last and shows
// the list's layer again; it answers the reading's afterEsc or afterPastEnd. When the user
// stops the first message's long text with Esc nothing was shown: the answer is
// NextScreen::stay and nothing is written. A signal, a lost terminal or a board file that can no
// longer be read ends it with the pointer of the messages shown written first, when it can be.
NextScreen runReader(Console& console, RunState& state, const Reading& reading);
