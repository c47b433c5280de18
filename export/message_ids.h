#pragma once
// Names an export gives a conference and its messages, the same on every run of the same board.
#include <string>

#include "export/board_walk.h"

// "<number>.c<conference>@ondrel.invalid" for the first message of its number in its conference;
// a later message of the same number adds ".r<record>", its record index, to stay unique.
std::string messageId(int conferenceNumber, const ReplyMap& map, int record);

// "M0001", as the board's own files of the conference are named ("M12345" past 9999).
std::string conferenceStem(int conferenceNumber);
