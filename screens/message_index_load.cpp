#include "screens/message_index_load.h"

#include "console/number_field.h"
#include "screens/long_work.h"

void showLoadingNotice(Console& console) {
    showLongWorkNotice(console, "Loading Header Information", 27);
}

NextScreen loadMessageIndex(Console& console, OpenConference& conference) {
    MessageIndex& index = conference.index;
    int count = headerCount(conference.headers);
    index.numbers.clear();
    index.numbers.reserve(static_cast<std::size_t>(count));
    index.readMarks.assign(static_cast<std::size_t>(count), noMark);
    index.selectMarks.assign(static_cast<std::size_t>(count), noMark);

    LongWork work = startLongWork(console);
    std::string block;
    while (index.count() < count) {
        readHeaderBlock(conference.headers, index.count() + 1, recordsPerRead, block);
        // A file cut short since it was opened: the records no longer there read as zeros.
        if (block.empty()) index.numbers.resize(static_cast<std::size_t>(count), 0);
        for (std::size_t at = 0; at < block.size() / headerRecordSize; ++at)
            index.numbers.push_back(recordInBlock(block, at).messageNumber());
        int percent = static_cast<int>(std::int64_t{index.count()} * 100 / count);
        if (longWorkStopped(console, work, percent)) return NextScreen::conferenceList;
    }
    giveBackTypedKeys(console, work);
    index.highestNumberText = count > 0 ? rightAligned(index.numbers.back(), 6) : std::string();
    return NextScreen::stay;
}
