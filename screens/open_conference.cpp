#include "screens/open_conference.h"

#include <algorithm>

int findMarked(const MessageIndex& index, int fromIndex, SearchDirection direction) {
    int step = direction == SearchDirection::forward ? 1 : -1;
    for (int i = fromIndex + step; i >= 1 && i <= index.count(); i += step)
        if (index.selectMarks[static_cast<std::size_t>(i - 1)] == selectMarkCharacter) return i;
    return 0;
}

int findMessageNumber(const MessageIndex& index, long number) {
    auto found = std::find(index.numbers.begin(), index.numbers.end(), number);
    return found == index.numbers.end() ? 0 : static_cast<int>(found - index.numbers.begin()) + 1;
}
