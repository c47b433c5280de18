#pragma once
// The conferences of the board that a run has been into from a list of its own (the list of
// messages found): each opened once, the first time a message of it is read, and kept while the
// list is up with its read marks and the highest number shown, as the message list keeps its
// conference's. Stepping into one again finds it as it was left.
#include <map>
#include <memory>
#include <optional>

#include "console/page.h"
#include "screens/open_conference.h"

struct BoardVisits {
    int conferenceCount = 0; // of MCONF.DAT, for the last-read block
    std::map<int, std::unique_ptr<OpenConference>> open;
};

// The conference, opened and its index loaded (under the loading notice) when it is first
// visited, with records up to `recordIndex` at least: a record the board has purged since the
// search reads as a record no longer there. Nothing when the user stopped a long load with Esc.
std::optional<OpenConference*> visitConference(Console& console, const BoardDirectory& board,
                                               BoardVisits& visits, int conferenceNumber,
                                               int recordIndex);

// Every visited conference's header file closed: none is held while the list is up.
void closeVisitedFiles(BoardVisits& visits);
