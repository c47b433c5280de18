#include "screens/message_index_load.h"

#include <vector>

#include "console/number_field.h"
#include "console/screen_kit.h"

namespace {

// 1 MiB a read: the file is taken in a few large sequential reads, not one call per record.
constexpr int blockRecords = 1024;
// Below this a load is too short to be worth watching, and no key is read.
constexpr std::int64_t slowLoadMs = 500;

constexpr int noticeTop = 11;
constexpr int noticeLeft = 25;
constexpr int noticeWidth = 28;
constexpr int noticeBottomRow = noticeTop + 2;

void drawProgress(Console& console, int percent) {
    writeRepeated(console, noticeBottomRow, noticeLeft + 1, 196, noticeWidth, 15, 0);
    std::string text = " " + std::to_string(percent) + "% loaded, Esc stops ";
    int column = noticeLeft + 1 + (noticeWidth - static_cast<int>(text.size())) / 2;
    writeText(console, noticeBottomRow, column, text, 15, 0);
}

// What the user typed while a long load ran: Esc ends it, anything else is kept for the list.
struct TypedAhead {
    std::vector<Key> keys;
    bool escape = false;
};

void collectTyped(Console& console, TypedAhead& typed) {
    for (;;) {
        Input input = console.backend->pollInput();
        if (input.kind == InputKind::end) throw ProgramEnding{input.endStatus};
        if (input.kind != InputKind::key) return;
        if (input.key == keyEsc) {
            typed.escape = true;
            return;
        }
        typed.keys.push_back(input.key);
    }
}

} // namespace

void showLoadingNotice(Console& console) {
    openOverlay(console);
    drawWindow(console, 15, 0, noticeTop, 1, noticeLeft, noticeWidth);
    writeText(console, noticeTop + 1, 27, "Loading Header Information", 30, 0);
    showScreenNow(console);
}

LoadOutcome loadMessageIndex(Console& console, OpenConference& conference) {
    MessageIndex& index = conference.index;
    int count = headerCount(conference.headers);
    index.numbers.clear();
    index.numbers.reserve(static_cast<std::size_t>(count));
    index.readMarks.assign(static_cast<std::size_t>(count), noMark);
    index.selectMarks.assign(static_cast<std::size_t>(count), noMark);

    std::int64_t started = console.backend->steadyMilliseconds();
    bool slow = false;
    int shownPercent = -1;
    TypedAhead typed;
    std::string block;
    while (index.count() < count) {
        readHeaderBlock(conference.headers, index.count() + 1, blockRecords, block);
        // A file cut short since it was opened: the records no longer there read as zeros.
        if (block.empty()) index.numbers.resize(static_cast<std::size_t>(count), 0);
        for (std::size_t at = 0; at < block.size(); at += headerRecordSize)
            index.numbers.push_back(
                decodeMessageNumber(std::string_view(block).substr(at, headerRecordSize)));

        if (!slow && console.backend->steadyMilliseconds() - started < slowLoadMs) continue;
        slow = true;
        int percent = static_cast<int>(std::int64_t{index.count()} * 100 / count);
        if (percent != shownPercent) {
            drawProgress(console, percent);
            showScreenNow(console);
            shownPercent = percent;
        }
        collectTyped(console, typed);
        if (typed.escape) return LoadOutcome::abandoned;
    }
    for (auto key = typed.keys.rbegin(); key != typed.keys.rend(); ++key)
        console.backend->unreadKey(*key);
    index.highestNumberText = count > 0 ? rightAligned(index.numbers.back(), 6) : std::string();
    return LoadOutcome::loaded;
}
