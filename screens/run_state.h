#pragma once
// The few values that carry the user's place from one screen to the next.
#include <cstdint>
#include <string>

#include "msgbase/board_directory.h"

struct RunState {
    BoardDirectory messageBaseDir; // where the board's files are
    bool updateLastRead = false;   // whether leaving the reader writes the last-read pointer
    std::string dateText;
    // The text last searched for, in code page 437, offered again by the next "Find:" box.
    std::string lastFind;
    // Whether the reader wraps lines wider than the screen, for every message until the end.
    bool wrapLongLines = false;
    // The conference list's place, kept for the whole run.
    int conferencePage = 1;
    int conferenceRow = 1;
    // The chosen conference, named by its number when it is chosen, until it is left.
    int conferenceNumber = 0;
    std::int32_t startNumber = 0; // its stored last-read number, where the list opens
    std::int32_t highestRead = 0; // the highest number the reader has shown since; only rises
};

// Where control goes next: what every screen, key handler and long load answers. The program's
// loop takes the screens; a screen that opened another (a list that opened the reader) takes
// stay and redraw itself.
enum class NextScreen {
    stay,   // the screen that asked goes on as it is
    redraw, // it goes on with its page drawn anew, since another screen was over it
    conferenceList,
    messageList,
    findResults, // the messages of every conference that hold the last text searched
    exit,
};
