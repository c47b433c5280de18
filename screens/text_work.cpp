#include "screens/text_work.h"

#include <algorithm>

namespace {

constexpr int noticeTitleColumn = 30;

int percentOf(const TextWork& work, std::int64_t done, std::int64_t total) {
    int ofPart = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    return (work.partsDone * 100 + ofPart) / work.parts;
}

} // namespace

TextWork startTextWork(Console& console, int parts) {
    return TextWork{startLongWork(console), parts, 0};
}

bool textWorkStopped(Console& console, TextWork& work, std::int64_t done, std::int64_t total) {
    if (!noticeOnceSlow(console, work.work, "Loading Message Text", noticeTitleColumn))
        return false;
    if (!longWorkStopped(console, work.work, percentOf(work, done, total))) return false;
    closeOverlay(console);
    work.work.noticeShown = false;
    work.work.typedAhead.clear();
    return true;
}

WorkProgressFn progressOnNotice(Console& console, TextWork& work) {
    return [&console, &work](std::int64_t done, std::int64_t total) {
        return !textWorkStopped(console, work, done, total);
    };
}

void nextTextPart(TextWork& work) {
    work.partsDone = std::min(work.partsDone + 1, work.parts);
}

void endTextWork(Console& console, TextWork& work) {
    endLongWork(console, work.work);
}
