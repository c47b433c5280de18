#pragma once
// The message reader: one message of an open conference at a time.
#include <cstdint>
#include <functional>
#include <optional>

#include "console/page.h"
#include "find/message_search.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"

// A message of a conference the reader can be on.
struct ReadingPlace {
    OpenConference* conference = nullptr;
    std::int32_t* highestRead = nullptr; // that conference's
    int index = 0;
};

// The messages found that "n" (also F3) and "N" step through, when the reader is opened on a
// list of them: possibly in other conferences, which the list opens for the reader.
struct FoundSteps {
    int current = 0; // the one opened last, from 0; the reader moves it
    // The nearest one after (forward) or before (backward) found message `at` that can still be
    // read, passing over those whose records the board has lost since; -1 when there is none.
    std::function<int(int at, SearchOrder order)> nearest;
    // Where found message `at` (from 0) lies; nothing when it cannot be opened now.
    std::function<std::optional<ReadingPlace>(int at)> placeOf;
    // Where the reader ended: the conference and record shown last.
    int shownConference = 0;
    int shownIndex = 0;
};

// What the reader reads and where its ways out lead. Whoever opens the reader fills it in, so any
// list can open it without the reader knowing which list it is.
struct Reading {
    OpenConference& conference; // its header file, its index with the marks, its list position
    std::int32_t& highestRead;  // the highest number shown of that conference; only rises
    int firstIndex = 1;         // the record opened first, 1 to the index's count
    NextScreen afterEsc = NextScreen::redraw;
    NextScreen afterPastEnd = NextScreen::conferenceList; // moving past either end
    // Set when opened on a list of messages found: "n" and "N" step through them, until a "/"
    // in the reader. Unset, or after that "/", they find the last text searched again in the
    // conference on screen.
    FoundSteps* found = nullptr;
};

// Shows the message on the reader's layer, which the caller has laid over its list and shown,
// and reads on until the user leaves. Stepping to a message found in another conference writes
// the pointer of the one left, as leaving the reader would. Every way out writes the last-read
// pointer of the conference on screen
// when that is enabled, puts the conference's list position on the message shown last and shows
// the list's layer again; it answers the reading's afterEsc or afterPastEnd. When the user
// stops the first message's long text with Esc nothing was shown: the answer is
// NextScreen::stay and nothing is written. A signal, a lost terminal or a board file that can no
// longer be read ends it with the pointer of the messages shown written first, when it can be.
NextScreen runReader(Console& console, RunState& state, const Reading& reading);
