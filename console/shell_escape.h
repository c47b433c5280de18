#pragma once
#include "console/page.h"

// Runs the user's shell on the active page (the caller has opened an overlay for it) and returns
// when the user leaves it. A shell that cannot be started is reported in a notice instead.
void shellEscape(Console& console);
