#pragma once
// Finding text in the open conference: "/", "n" (also F3) and "N" in the message list and the
// reader. The search runs over the conference's files from the record after the one the user
// stands on, round past the last record to the first, and the record stood on comes last.
#include "console/page.h"
#include "find/message_search.h"
#include "screens/open_conference.h"
#include "screens/run_preferences.h"

// The "Find:" box, offering the last text searched; what is typed becomes the last text
// searched. False when nothing was typed or Esc closed the box: there is nothing to find.
bool askFindText(Console& console, RunPreferences& preferences);

// The record nearest after (forward) or before (backward) `fromIndex`, round the conference,
// that holds `text` (the last text searched). 0, after one bell, when none does or nothing was
// searched yet in this run; 0 with no bell when the user stopped a long search with Esc.
int findAgainInConference(Console& console, const BoardDirectory& board, const std::string& text,
                          const OpenConference& conference, int fromIndex, SearchDirection order);
