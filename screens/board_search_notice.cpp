#include "screens/board_search_notice.h"

#include "console/colours.h"
#include "console/glyphs.h"
#include "console/screen_kit.h"
#include "screens/long_work.h"

namespace {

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
    int percent = progress.bytesTotal > 0
                      ? static_cast<int>(progress.bytesDone * 100 / progress.bytesTotal)
                      : 100;
    writeRepeated(console, noticeTop + 1, textColumn, ' ', noticeWidth - 2, colour::frame);
    writeText(console, noticeTop + 1, textColumn,
              "Searching conference " + std::to_string(progress.conferenceNumber),
              colour::blinkingTitle);
    writeRepeated(console, noticeTop + 2, textColumn, ' ', noticeWidth - 2, colour::frame);
    writeText(console, noticeTop + 2, textColumn, std::to_string(progress.found) + " found",
              colour::frame);
    writeRepeated(console, bottomRow, noticeLeft + 1, glyph::horizontal, noticeWidth,
                  colour::frame);
    std::string line = " " + std::to_string(percent) + "% searched, Esc stops ";
    writeText(console, bottomRow,
              noticeLeft + 1 + (noticeWidth - static_cast<int>(line.size())) / 2, line,
              colour::frame);
}

} // namespace

BoardSearch searchBoardUnderNotice(Console& console, const RunState& state, int conferenceCount,
                                   const FindText& find) {
    LongWork work = startLongWork(console);
    SearchProgress shown;
    BoardSearch search = findInBoard(
        state.messageBaseDir, conferenceCount, find, [&](const SearchProgress& progress) {
            if (!workIsSlow(console, work)) return true;
            if (!work.noticeShown) showNotice(console);
            work.noticeShown = true;
            bool changed =
                progress.conferenceNumber != shown.conferenceNumber ||
                progress.found != shown.found ||
                progress.bytesDone * 100 / std::max<std::int64_t>(progress.bytesTotal, 1) !=
                    shown.bytesDone * 100 / std::max<std::int64_t>(shown.bytesTotal, 1);
            if (changed) {
                drawProgress(console, progress);
                showScreenNow(console);
                shown = progress;
            }
            return !escPressedDuring(console, work);
        });
    endLongWork(console, work);
    return search;
}
