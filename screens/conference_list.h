#pragma once
#include "console/page.h"
#include "screens/run_state.h"

NextScreen runConferenceList(Console& console, RunState& state);
