#pragma once
// F1 in the list of messages found: the window of its keys.
#include "console/help_window.h"

extern const HelpWindow findResultsHelp;
