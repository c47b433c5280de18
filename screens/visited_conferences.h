#pragma once
// The conferences the reader has been in from the list of messages found: each opened once, the
// first time a message of it is read, and kept while the list is up with its read marks and the
// highest number shown, as the message list keeps its conference's.
#include <map>
#include <memory>

#include "console/page.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"

struct VisitedConference {
    OpenConference conference;
    std::int32_t highestRead = 0; // starts at the conference's stored last-read number
};

struct VisitedConferences {
    int conferenceCount = 0; // of MCONF.DAT, for the last-read block
    std::map<int, std::unique_ptr<VisitedConference>> byNumber;
};

// The conference, opened and its index loaded (under the loading notice) when it is first
// visited, with records up to `recordIndex` at least: a record the board has purged since the
// search reads as a record no longer there. Nothing when the user stopped a long load with Esc.
VisitedConference* visitConference(Console& console, const RunState& state,
                                   VisitedConferences& visited, int conferenceNumber,
                                   int recordIndex);
