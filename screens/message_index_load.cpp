#include "screens/message_index_load.h"

#include "console/number_field.h"
#include "screens/long_work.h"

void showLoadingNotice(Console& console) {
    showLongWorkNotice(console, "Loading Header Information", 27);
}

NextScreen loadMessageIndex(Console& console, OpenConference& conference) {
    MessageIndex& index = conference.index;
    int count = headerCount(conference.headers);
    index.replyMap = ReplyMap{};
    index.readMarks.assign(static_cast<std::size_t>(count), noMark);
    index.selectMarks.assign(static_cast<std::size_t>(count), noMark);

    LongWork work = startLongWork(console);
    std::string block;
    while (index.count() < count) {
        readReplyMapBlock(conference.headers, count, index.replyMap, block);
        int percent = static_cast<int>(std::int64_t{index.count()} * 100 / count);
        if (longWorkStopped(console, work, percent)) return NextScreen::conferenceList;
    }
    giveBackTypedKeys(console, work);
    index.highestNumberText =
        count > 0 ? rightAligned(index.replyMap.numbers.back(), 6) : std::string();
    return NextScreen::stay;
}
