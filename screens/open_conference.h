#pragma once
// The conference the user has entered, owned by the message list for as long as it is open and
// lent to the reader: its header file, the index of its messages with their marks, and the list's
// position. Dropping it closes the file and forgets every mark.
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/header_file.h"
#include "msgbase/reply_map.h"
#include "screens/list_position.h"

inline constexpr std::uint8_t readMarkCharacter = 251;  // the message has been shown
inline constexpr std::uint8_t selectMarkCharacter = 16; // the message is marked for reading
inline constexpr std::uint8_t noMark = 0;               // never set: nothing is drawn

// Per record, 1 to count, kept at [index - 1]: only the numbers and the two marks are held; the
// names and subjects are read from the header file again whenever a page is drawn.
struct MessageIndex {
    ReplyMap replyMap; // each record's number and reply number, for the searches by number
    std::vector<std::uint8_t> readMarks;   // noMark or readMarkCharacter
    std::vector<std::uint8_t> selectMarks; // noMark, ' ' (unmarked again) or selectMarkCharacter
    std::string highestNumberText;         // the last record's number, right-aligned in 6
    int conferenceNumber = 0;
    std::string conferenceNumberText; // four digits, as in the file names
    std::string conferenceName;

    int count() const { return replyMap.count(); }
};

enum class SearchDirection { forward, backward };

// The first record after `fromIndex` (forward) or before it (backward) marked for reading; 0 when
// there is none. From 0 forward searches the whole index.
int findMarked(const MessageIndex& index, int fromIndex, SearchDirection direction);

struct OpenConference {
    HeaderFile headers;
    MessageIndex index;
    ListPosition position;
};
