#pragma once
#include "console/page.h"
#include "screens/run_state.h"

// Enters the conference the conference list chose (state.conferencePage and conferenceRow point
// at it; startNumber and highestRead hold its stored last-read number) and runs the message list
// until the user leaves it for the conference list.
NextScreen runMessageList(Console& console, RunState& state);
