#pragma once
// The message reader: one message of an open conference at a time.
#include "console/page.h"
#include "find/unread_search.h"
#include "screens/board_context.h"
#include "screens/run_preferences.h"
#include "screens/shown_this_run.h"
#include "screens/step_source.h"

// What the reader reads. Whoever opens it fills it in, so any list can open it without the
// reader knowing which list it is.
struct Reading {
    ReadingPlace start;      // the message opened first
    const StepSource& order; // what Right, Left, Enter past the last page, Home and End follow
    // Set when opened on a list of messages found: "n" and "N" step through them, until a "/"
    // in the reader. Unset, or after that "/", they find the last text searched again in the
    // conference on screen.
    const StepSource* found = nullptr;
};

enum class ReaderEnd {
    esc,             // the user left with Esc
    pastEnd,         // the user moved past either end of the order
    neverShown,      // the user stopped the first message's long text with Esc: nothing was shown
    unreadElsewhere, // "u" found the next unread message in another conference
};

struct ReaderOutcome {
    ReaderEnd end = ReaderEnd::esc;
    ReadingPlace shown;   // the message on screen last
    UnreadMessage unread; // for unreadElsewhere: where it is, for its list to open
};

// Shows the message on the reader's layer, which the caller has laid over its list and shown,
// and reads on until the user leaves. Stepping into another conference writes the pointer of the
// one left, as leaving the reader would. Every way out but neverShown writes the last-read
// pointer of the conference on screen, puts that conference's list position on the message
// shown last and shows the list's layer again; neverShown writes nothing and leaves the screen
// as it was. A signal, a lost terminal or a board file that can no longer be read ends it with
// the pointer of the messages shown written first, when it can be.
ReaderOutcome runReader(Console& console, const BoardContext& board, RunPreferences& preferences,
                        ShownThisRun& shown, const Reading& reading);
