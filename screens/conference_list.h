#pragma once
#include "console/page.h"
#include "screens/run_state.h"

// The first screen: every conference of the board, fifteen to a page, with the bar on the one the
// run state's page and row name. Returns NextScreen::messageList once a conference with messages
// is chosen (the run state then points at it and holds its stored last-read number, page 0 is
// shown), NextScreen::exit on Esc. The conference file is open only while the list runs.
NextScreen runConferenceList(Console& console, RunState& state);
