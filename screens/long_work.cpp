/*
 * Times a piece of work, shows its share done on a notice and collects the keys typed while it
 * runs. The caller passes one LongWork through the calls: startLongWork stamps the time, the
 * checks between pieces update it, and endLongWork closes a notice recorded there and returns the
 * keys. Input is polled, not waited for, so the work goes on between checks. The end of input or a
 * noted ending leaves by throwing ProgramEnding, which skips endLongWork.
 */
#include "screens/long_work.h"

#include "console/colours.h"
#include "console/glyphs.h"
#include "console/screen_kit.h"

namespace {

// Below this work is too short to be worth watching, and no key is read.
constexpr std::int64_t slowWorkMs = 500;

constexpr int noticeTop = 11;
constexpr int noticeLeft = 25;
constexpr int noticeWidth = 28;
constexpr int noticeBottomRow = noticeTop + 2;

void drawProgress(Console& console, int percent, const std::string& doneWord = "loaded") {
    // The border is redrawn first, so a shorter text leaves nothing of a longer one behind.
    writeRepeated(console, noticeBottomRow, noticeLeft + 1, glyph::horizontal, noticeWidth,
                  colour::frame);
    std::string text = " " + std::to_string(percent) + "% " + doneWord + ", Esc stops ";
    // " 40% loaded, Esc stops " has 23 characters, so it starts at column 26 + (28 - 23) / 2 = 28.
    int column = noticeLeft + 1 + (noticeWidth - static_cast<int>(text.size())) / 2;
    writeText(console, noticeBottomRow, column, text, colour::frame);
}

// Reads what was typed meanwhile, the keys other than Esc kept for later; true at an Esc, after
// which `everyEsc` reads on to the end of what was typed, every further Esc dropped.
bool readTypedKeys(Console& console, LongWork& work, bool everyEsc) {
    bool esc = false;
    for (;;) {
        Input input = console.backend->pollInput();
        if (input.kind == InputKind::end) throw ProgramEnding{input.endStatus};
        if (input.kind != InputKind::key) return esc;
        if (input.key != keyEsc) {
            work.typedAhead.push_back(input.key);
            continue;
        }
        esc = true;
        // Keys typed after this Esc stay in the input, unread.
        if (!everyEsc) return true;
    }
}

} // namespace

// Leaves no record in a LongWork: endLongWork closes this overlay only if the caller sets
// noticeShown.
void showLongWorkNotice(Console& console, const std::string& title, int titleColumn) {
    openOverlay(console);
    drawWindow(console, colour::frame, noticeTop, 1, noticeLeft, noticeWidth);
    writeText(console, noticeTop + 1, titleColumn, title, colour::blinkingTitle);
    showScreenNow(console);
}

LongWork startLongWork(Console& console) {
    // The share starts at -1, which no real percentage equals, so that even 0% is drawn the first
    // time.
    return LongWork{console.backend->steadyMilliseconds(), false, -1, false, {}};
}

bool noticeOnceSlow(Console& console, LongWork& work, const std::string& title, int titleColumn) {
    if (work.noticeShown) return true;
    if (!workIsSlow(console, work)) return false;
    showLongWorkNotice(console, title, titleColumn);
    work.noticeShown = true;
    return true;
}

bool longWorkStopped(Console& console, LongWork& work, int percent) {
    if (!workIsSlow(console, work)) return false;
    // Only the drawing is skipped for an unchanged share; the keys are still read on each call.
    if (percent != work.shownPercent) {
        drawProgress(console, percent);
        showScreenNow(console);
        work.shownPercent = percent;
    }
    return escPressedDuring(console, work);
}

WorkProgressFn progressOnNotice(Console& console, LongWork& work) {
    return [&console, &work](std::int64_t done, std::int64_t total) {
        // Multiplying first keeps the fraction: 3 of 8 gives 300 / 8 = 37. A total of 0 counts as
        // finished.
        int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        // The sense is reversed here: true tells the reader to go on, false to stop.
        return !longWorkStopped(console, work, percent);
    };
}

bool workIsSlow(Console& console, LongWork& work) {
    if (std::optional<int> end = console.backend->endingNoted()) throw ProgramEnding{*end};
    // Once set, slow stays set and the clock is no longer read.
    if (!work.slow && console.backend->steadyMilliseconds() - work.startedMs < slowWorkMs)
        return false;
    work.slow = true;
    return true;
}

bool escPressedDuring(Console& console, LongWork& work) {
    return readTypedKeys(console, work, false);
}

bool escStopsWork(Console& console, LongWork& work) {
    return readTypedKeys(console, work, true);
}

void showLongWorkShare(Console& console, LongWork& work, int percent, const std::string& doneWord) {
    if (percent == work.shownPercent) return;
    drawProgress(console, percent, doneWord);
    showScreenNow(console);
    work.shownPercent = percent;
}

void giveBackTypedKeys(Console& console, LongWork& work) {
    // The last key typed goes back first, which relies on unreadKey putting each key ahead of
    // those returned before it.
    for (auto key = work.typedAhead.rbegin(); key != work.typedAhead.rend(); ++key)
        console.backend->unreadKey(*key);
    work.typedAhead.clear();
}

void endLongWork(Console& console, LongWork& work) {
    if (work.noticeShown) closeOverlay(console);
    work.noticeShown = false;
    giveBackTypedKeys(console, work);
}
