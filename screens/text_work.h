#pragma once
// Slow work on one message's text, under one notice: reading it and splitting it into lines,
// then laying out its rows when long lines are wrapped. Whichever part runs, it is the read's
// "Loading Message Text" notice, up once the work has run half a second, and its percentage runs
// once over all the parts, so it never goes back. Esc stops the work wherever it is.
#include <cstdint>

#include "console/page.h"
#include "msgbase/work_progress.h"
#include "screens/long_work.h"

struct TextWork {
    LongWork work;
    int parts = 1;
    int partsDone = 0;
};

TextWork startTextWork(Console& console, int parts);

// Between two pieces of the current part, `done` of its `total` bytes: shows the notice once the
// work is slow, and how far it has got. True when the user pressed Esc; the notice is then gone
// and the keys typed before the Esc with it, and the work must stop.
bool textWorkStopped(Console& console, TextWork& work, std::int64_t done, std::int64_t total);

// The progress function of the current part, for a reader of the board's files: each call is a
// textWorkStopped.
WorkProgressFn progressOnNotice(Console& console, TextWork& work);

// The current part is over; the next goes on under the same notice.
void nextTextPart(TextWork& work);

// The work is over: the notice, if it came up, goes, and the keys typed meanwhile are given back.
void endTextWork(Console& console, TextWork& work);
