#pragma once
#include "console/page.h"

// The message list's help window over a copy of the list, until a key is pressed.
void showMessageListHelp(Console& console);
