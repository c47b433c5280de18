#pragma once
#include "console/page.h"

// Runs the user's shell on the active page (the caller has opened an overlay for it) and returns
// when the user leaves it. A shell that cannot be started is reported in a notice instead.
void shellEscape(Console& console);

// Alt-D on any screen: the shell on a page of its own over the one shown, which comes back
// unchanged when the shell is left.
void dropToShell(Console& console);
