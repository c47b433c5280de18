#include "screens/open_conference.h"

int findMarked(const MessageIndex& index, int fromIndex, SearchDirection direction) {
    int step = direction == SearchDirection::forward ? 1 : -1;
    for (int i = fromIndex + step; i >= 1 && i <= index.count(); i += step)
        if (index.selectMarks[static_cast<std::size_t>(i - 1)] == selectMarkCharacter) return i;
    return 0;
}
