#pragma once
// F1 in the conference list: the window of its keys.
#include "console/help_window.h"

extern const HelpWindow conferenceListHelp;
