#pragma once
// MCONF.DAT, the board's list of conferences: a plain run of 1024-byte records with no header,
// record r describing conference r. Of each record only the name (41 bytes at 0, ended by its
// first 0 byte) and the high message number (a LONG at 47) are read; the rest is the board's.
//
// Limits and broken files: a missing file is an empty list; a partial last record is not a
// conference; a name with no 0 byte is cut to 40 characters; a record index outside the file
// reads as an empty name and high number 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/board_file.h"

inline constexpr int conferenceRecordSize = 1024;
inline constexpr int conferenceNameLength = 40;

struct ConferenceRecord {
    std::string name; // raw code-page-437 bytes, at most 40, no 0 byte
    std::int32_t highNumber = 0;
};

// Held open by the conference list while it is on screen.
struct ConferenceFile {
    BoardFile file;
};

ConferenceFile openConferenceFile(const BoardDirectory& board);
void closeConferenceFile(ConferenceFile& conferences);

// Whole records in the file.
int readConferenceCount(const ConferenceFile& conferences);

// Record `conferenceNumber`, counted from 1.
ConferenceRecord readConferenceRecord(const ConferenceFile& conferences, int conferenceNumber);

// The record's bytes decoded; bytes missing from a short record count as 0.
ConferenceRecord decodeConferenceRecord(std::string_view record);
