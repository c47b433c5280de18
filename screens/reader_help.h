#pragma once
// F1 in the reader: the window of its keys.
#include "console/help_window.h"

extern const HelpWindow readerHelp;
