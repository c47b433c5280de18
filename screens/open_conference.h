#pragma once
// A conference opened for reading, one type for every screen that opens one (the message list,
// the list of messages found): its header file, the index of its messages with their marks, the
// list's position and the highest number the reader has shown of it. Whoever holds it owns its
// file, closed when it goes; its pointer is written only by writeConferencePointer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/page.h"
#include "find/message_search.h"
#include "msgbase/header_file.h"
#include "msgbase/reply_map.h"
#include "screens/board_context.h"
#include "screens/list_position.h"
#include "screens/shown_this_run.h"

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

// The first record after `fromIndex` (forward) or before it (backward) marked for reading; 0 when
// there is none. From 0 forward searches the whole index.
int findMarked(const MessageIndex& index, int fromIndex, SearchDirection direction);

struct OpenConference {
    HeaderFile headers;
    MessageIndex index;
    ListPosition position;
    // The highest number the reader has shown since the conference was opened, from its stored
    // last-read number up; it only rises, and leaving the reader writes it back.
    std::int32_t highestRead = 0;
};

// Conference `number` over its header file, opened by the caller: its name read from MCONF.DAT,
// its numbers' texts set, highestRead at `lastRead`, its stored last-read number. The index is
// not loaded yet.
OpenConference openConference(const BoardDirectory& board, HeaderFile headers, int number,
                              std::int32_t lastRead);

// The conference with every record's number in its index, read under the loading notice, which
// goes over what is shown now and is gone again after; both marks empty, the list's place on
// record 1. Nothing when the user left the load with Esc; keys typed meanwhile are given back. A
// signal that ends the program ends the load too (ProgramEnding).
std::optional<OpenConference> withIndexLoaded(Console& console, OpenConference conference);

// What leaving the reader writes: highestRead as the conference's last-read pointer, when the
// run writes pointers back; noted as shown in this run either way.
void writeConferencePointer(const BoardContext& board, ShownThisRun& shown,
                            const OpenConference& conference);
