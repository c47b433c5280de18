#pragma once
// The few values that carry the user's place from one screen to the next.
#include <string>

struct ReaderConfig {
    std::string firstLine;       // read and not otherwise used
    std::string messageBaseDir;  // put verbatim in front of every board file name
    std::string thirdLine;       // read and not otherwise used
    bool updateLastRead = false; // line 4 is exactly "y" or "Y"
};

struct RunState {
    ReaderConfig config;
    std::string dateText;
    int conferencePage = 1;
    int conferenceRow = 1;
    int conferenceNumber = 0;
    int startNumber = 0;
    int highestRead = 0;
};

// Where a screen hands control when its key loop ends.
enum class NextScreen { conferenceList, exit };
