#pragma once
// "t" in the message list: the conference's messages as threads, in the message list's look, one
// row a message with the reply tree drawn in the subject column. A thread folds to its first
// message and opens again; the reader opened here steps through the threads' order; marks set
// here are the list's own.
#include "console/page.h"
#include "find/unread_search.h"
#include "screens/board_context.h"
#include "screens/open_conference.h"
#include "screens/run_preferences.h"
#include "screens/shown_this_run.h"

enum class ThreadViewEnd {
    backToList,      // Esc or "t": the list, its bar on the message the view's bar was on
    leaveConference, // the reader moved past either end of the threads' order
    unreadElsewhere, // "u" in the reader found the next unread message in another conference
};

struct ThreadViewOutcome {
    ThreadViewEnd end = ThreadViewEnd::backToList;
    UnreadMessage unread; // for unreadElsewhere
};

// Runs the view over the list's open conference, its layer laid over the list's; on the way back
// the conference's list position is on the message the view's bar was on, and the list's layer
// is to be drawn again.
ThreadViewOutcome runThreadView(Console& console, const BoardContext& board,
                                RunPreferences& preferences, ShownThisRun& shown,
                                OpenConference& conference);
