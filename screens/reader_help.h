#pragma once
#include "console/page.h"

// F1 in the reader: the window of its keys over the reader, closed by any key.
void showReaderHelp(Console& console);
