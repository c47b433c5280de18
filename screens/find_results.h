#pragma once
// The messages of every conference that hold a text: "/" in the conference list searches the
// whole board under a notice that shows how far it has got, and lists what it found fifteen to a
// page, in the conference list's style. Enter reads a message found, in its own conference;
// there "n" (also F3) and "N" go on to the next and previous ones, into other conferences too.
// "/" on the list searches the whole board again.
#include "console/page.h"
#include "screens/board_context.h"
#include "screens/next_screen.h"
#include "screens/run_preferences.h"
#include "screens/shown_this_run.h"

// Searches for the run's last text searched, then lists what was found until Esc, which answers
// NextScreen::conferenceList. Nothing found (also when the user stopped the search before
// anything was): one bell and NextScreen::conferenceList at once.
NextScreen runFindResults(Console& console, const BoardContext& board, RunPreferences& preferences,
                          ShownThisRun& shown);
