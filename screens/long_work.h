#pragma once
// Work that can take long (reading a huge header file or message text): past half a second it
// shows how far it has got on its notice and can be stopped with Esc. Keys typed meanwhile are
// given back once the work is done, for the screen that comes next; short work reads no input.
#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/page.h"
#include "msgbase/work_progress.h"

struct LongWork {
    std::int64_t startedMs = 0;
    bool slow = false;
    int shownPercent = -1;
    bool noticeShown = false; // by noticeOnceSlow, which endLongWork then closes
    std::vector<Key> typedAhead;
};

// The notice's window on an overlay, its title blinking in the middle, sent to the terminal now.
void showLongWorkNotice(Console& console, const std::string& title, int titleColumn);

LongWork startLongWork(Console& console);

// Called between pieces of the work. Once it has run half a second: draws `percent` on the
// notice's bottom line (the caller has shown the notice by then, see `noticeOnceSlow`) and reads
// what was typed. True when the user pressed Esc, which stops the work. A signal that ends the
// program ends the work too (ProgramEnding).
bool longWorkStopped(Console& console, LongWork& work, int percent);

// The progress function of work under a notice the caller has shown, for a reader of the board's
// files: each call is a longWorkStopped over the share done, so past half a second it draws the
// share and hears Esc, which stops the work.
WorkProgressFn progressOnNotice(Console& console, LongWork& work);

// The two halves of longWorkStopped, for work that draws its own progress: whether the work has
// run half a second (and from then on), and whether the user pressed Esc meanwhile, the other
// keys typed kept for later. A signal that ends the program (Ctrl-C among them) ends the work
// from the first piece on, slow or not (ProgramEnding).
bool workIsSlow(Console& console, LongWork& work);
bool escPressedDuring(Console& console, LongWork& work);

// As escPressedDuring, but every Esc typed so far goes with the stop, however many there were:
// for work stopped back onto a screen that Esc leaves, where a second Esc typed while the work
// ran would leave it too.
bool escStopsWork(Console& console, LongWork& work);

// Draws `percent` on the bottom line of the notice showLongWorkNotice drew, as " 40% searched,
// Esc stops " for a `doneWord` of "searched", and sends it now; nothing when it is the share
// shown already.
void showLongWorkShare(Console& console, LongWork& work, int percent, const std::string& doneWord);

// For a notice shown only when needed: shows it the first time the work has run half a second.
// True while it is up, so the caller goes on to draw progress on it.
bool noticeOnceSlow(Console& console, LongWork& work, const std::string& title, int titleColumn);

// The keys typed during the work, back in the input for whatever comes next.
void giveBackTypedKeys(Console& console, LongWork& work);

// The work is over: a notice noticeOnceSlow showed (or the caller marked shown) goes, and the keys
// typed meanwhile are given back.
void endLongWork(Console& console, LongWork& work);
