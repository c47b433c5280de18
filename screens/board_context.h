#pragma once
// What every screen knows of the board it runs on, set at start-up and only read after: where
// the board's files are, whether leaving the reader writes the last-read pointer back, and the
// date the status line shows.
#include <string>

#include "msgbase/board_directory.h"

struct BoardContext {
    BoardDirectory directory; // its listing is learnt as the files are looked up
    bool updateLastRead = false;
    std::string dateText;
};
