/*
 * Runs a search over the whole board and, once it proves slow, draws its progress in a small
 * window. findInBoard does the searching and reports to BoardSearchWatch::goOn, whose answer
 * decides whether it carries on. The watch lives for one search and keeps the work's total and the
 * figures last drawn from one report to the next.
 */
#include "screens/board_search_notice.h"

#include <optional>

#include "console/colours.h"
#include "console/glyphs.h"
#include "console/screen_kit.h"
#include "find/search_work.h"
#include "screens/long_work.h"

namespace {

// Inside the frame are 40 cells, columns 20 to 59, and two text rows, 11 and 12; bottomRow, 13, is
// the frame's lower edge.
constexpr int noticeTop = 10;
constexpr int noticeLeft = 19;
constexpr int noticeWidth = 40;
constexpr int textColumn = noticeLeft + 2;
constexpr int bottomRow = noticeTop + 3;

void showNotice(Console& console) {
    openOverlay(console);
    drawWindow(console, colour::frame, noticeTop, 2, noticeLeft, noticeWidth);
}

void drawProgress(Console& console, const SearchProgress& progress) {
    writeRepeated(console, noticeTop + 1, textColumn, ' ', noticeWidth - 2, colour::frame);
    writeText(console, noticeTop + 1, textColumn,
              "Searching conference " + std::to_string(progress.conferenceNumber),
              colour::blinkingTitle);
    writeRepeated(console, noticeTop + 2, textColumn, ' ', noticeWidth - 2, colour::frame);
    writeText(console, noticeTop + 2, textColumn, std::to_string(progress.found) + " found",
              colour::frame);
}

void drawShare(Console& console, int percent) {
    writeRepeated(console, bottomRow, noticeLeft + 1, glyph::horizontal, noticeWidth,
                  colour::frame);
    // Centred on the lower edge: at 45% the text is 25 cells long, so it starts (40 - 25) / 2 = 7
    // cells in, at column 27.
    std::string line = " " + std::to_string(percent) + "% searched, Esc stops ";
    writeText(console, bottomRow,
              noticeLeft + 1 + (noticeWidth - static_cast<int>(line.size())) / 2, line,
              colour::frame);
}

// The notice of a search that has run half a second. Its share is of the work the board's
// records name, counted only then, so that a search over soon reads nothing more.
struct BoardSearchWatch {
    Console& console;
    const BoardDirectory& board;
    int conferenceCount;
    LongWork work;
    std::optional<std::int64_t> workInAll{};
    SearchProgress shown{};
    // -1 equals no real share, so the first one is drawn even at 0%.
    int shownPercent = -1;

    bool goOn(const SearchProgress& progress);
    bool stopPressed() { return escStopsWork(console, work); }
};

bool BoardSearchWatch::goOn(const SearchProgress& progress) {
    if (!workIsSlow(console, work)) return true;
    if (!work.noticeShown) {
        showNotice(console);
        work.noticeShown = true;
        drawProgress(console, progress);
        // Shown before the count below, which may take a while itself; the share is added after
        // it.
        showScreenNow(console);
        shown = progress;
    }
    if (!workInAll) {
        // Counted once, then kept. Esc during the count leaves it empty, and that ends the search
        // too.
        workInAll = boardWork(board, conferenceCount, [&] { return !stopPressed(); });
        if (!workInAll) return false;
    }
    int percent = percentDone(progress.workDone, *workInAll);
    // A report that changes none of the shown figures draws nothing, but Esc is still checked
    // below.
    if (progress.conferenceNumber != shown.conferenceNumber || progress.found != shown.found ||
        percent != shownPercent) {
        drawProgress(console, progress);
        drawShare(console, percent);
        showScreenNow(console);
        shown = progress;
        shownPercent = percent;
    }
    return !stopPressed();
}

} // namespace

BoardSearch searchBoardUnderNotice(Console& console, const BoardDirectory& board,
                                   int conferenceCount, const FindText& find) {
    BoardSearchWatch watch{console, board, conferenceCount, startLongWork(console)};
    BoardSearch search =
        findInBoard(board, conferenceCount, find,
                    [&](const SearchProgress& progress) { return watch.goOn(progress); });
    // Reached after a finished search and a stopped one alike.
    endLongWork(console, watch.work);
    return search;
}
