#pragma once
// The orders the reader steps through. Whoever opens the reader hands it the order that Right,
// Left, Enter past the last page, Home and End follow (the message list's record order, or any
// other a list keeps) and, over a list of messages found, the order that "n" and "N" step
// through. The reader asks them where to go and tells them where it went; it never knows which
// list they belong to.
#include <functional>

#include "find/message_search.h"
#include "screens/open_conference.h"

// A message the reader can be on: a record of an open conference.
struct ReadingPlace {
    OpenConference* conference = nullptr;
    int index = 0;
    bool operator==(const ReadingPlace&) const = default;
};

// What a source answers: a place to go to, none (past its end), or that the user stopped the
// work of getting there (a conference's long load).
struct Step {
    enum class Kind { moved, none, stopped };
    Kind kind = Kind::none;
    ReadingPlace place{};
};

struct StepSource {
    // The place after (forward) or before (backward) `from`.
    std::function<Step(const ReadingPlace& from, SearchDirection direction)> next;
    // The last place (forward) or the first (backward) of the order `from` is in.
    std::function<Step(const ReadingPlace& from, SearchDirection direction)> end;
    // The reader shows a place the source gave: a source that keeps its own place follows it.
    std::function<void(const ReadingPlace& shown)> arrived;
};

// Record order in the conference of the place stepped from.
const StepSource& recordOrder();
