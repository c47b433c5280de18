#pragma once
#include "console/page.h"

// "This message area is empty!" with a beep, on page 2 over the conference list's page 1, until
// a key is pressed; page 1 is shown again afterwards.
void showEmptyConferenceNotice(Console& console);
