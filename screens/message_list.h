#pragma once
#include <cstdint>

#include "console/page.h"
#include "screens/message_index_load.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"

// Enters the conference the conference list chose (state.conferenceNumber names it; startNumber
// and highestRead hold its stored last-read number) and runs the message list
// until the user leaves it for the conference list. A header file found empty on entry (emptied
// or removed since the conference list counted it) is not entered: the empty-conference notice
// shows over the conference list, which then comes back.
NextScreen runMessageList(Console& console, RunState& state);

// Lays out the list, loads the index under the loading notice and draws the page of the start
// entry, which it leaves shown: NextScreen::stay. When the user leaves the load with Esc, the
// background is shown and the answer is NextScreen::conferenceList.
NextScreen openMessageList(Console& console, const RunState& state, OpenConference& conference);

// The position of the first record whose number is `startNumber`, or of record 1.
ListPosition findStartEntry(const MessageIndex& index, std::int32_t startNumber);

// The list's keys until the user leaves the conference.
NextScreen messageListKeyLoop(Console& console, RunState& state, OpenConference& conference);

// Closes the header file and forgets the index with every mark.
void releaseMessageIndex(OpenConference& conference);
