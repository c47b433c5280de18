#pragma once
#include "console/page.h"
#include "screens/run_state.h"

// Enters the conference the conference list chose (state.conferenceNumber names it; startNumber
// and highestRead hold its stored last-read number) and runs the message list
// until the user leaves it for the conference list. A header file found empty on entry (emptied
// or removed since the conference list counted it) is not entered: the empty-conference notice
// shows over the conference list, which then comes back.
NextScreen runMessageList(Console& console, RunState& state);
