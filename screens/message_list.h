#pragma once
#include "console/page.h"
#include "screens/board_context.h"
#include "screens/next_screen.h"
#include "screens/run_preferences.h"
#include "screens/shown_this_run.h"

// Enters the conference the conference list chose and runs the message list until the user
// leaves it for the conference list. A header file found empty on entry (emptied or removed since
// the conference list counted it) is not entered: the empty-conference notice shows over the
// conference list, which then comes back. A record to read first opens the reader on it once the
// list is drawn, as if it had been chosen there.
NextScreen runMessageList(Console& console, const BoardContext& board, RunPreferences& preferences,
                          ShownThisRun& shown, const ChosenConference& chosen);
