#pragma once
// "?" on every screen: the window of the keys the screen takes beyond the board's own, which
// F1's windows, kept exactly as they were, do not list.
#include "console/help_window.h"

extern const HelpWindow conferenceListFurtherKeys;
extern const HelpWindow messageListFurtherKeys;
extern const HelpWindow readerFurtherKeys;
extern const HelpWindow threadViewFurtherKeys;
extern const HelpWindow resultsFurtherKeys;
