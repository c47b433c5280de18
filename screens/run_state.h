#pragma once
// The few values that carry the user's place from one screen to the next.
#include <cstdint>
#include <string>

#include "msgbase/board_directory.h"

struct RunState {
    BoardDirectory messageBaseDir; // where the board's files are
    bool updateLastRead = false;   // whether leaving the reader writes the last-read pointer
    std::string dateText;
    // The conference list's place, kept for the whole run.
    int conferencePage = 1;
    int conferenceRow = 1;
    // The chosen conference, from choosing it until it is left.
    int conferenceNumber = 0;
    std::int32_t startNumber = 0; // its stored last-read number, where the list opens
    std::int32_t highestRead = 0; // the highest number the reader has shown since; only rises
};

// Where a screen hands control when its key loop ends.
enum class NextScreen { conferenceList, messageList, exit };
