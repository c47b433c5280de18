#include "screens/open_conference.h"

#include <algorithm>
#include <utility>

#include "console/number_field.h"
#include "msgbase/conference_file.h"
#include "msgbase/file_names.h"
#include "msgbase/last_read.h"
#include "screens/long_work.h"
#include "screens/message_index_load.h"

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

OpenConference openConference(const BoardDirectory& board, HeaderFile headers, int number,
                              std::int32_t lastRead) {
    OpenConference conference;
    conference.headers = std::move(headers);
    conference.highestRead = lastRead;
    MessageIndex& index = conference.index;
    index.conferenceNumber = number;
    index.conferenceNumberText = conferenceNumberText(number);
    ConferenceFile conferences = openConferenceFile(board);
    index.conferenceName = readConferenceRecord(conferences, number).name;
    return conference;
}

std::optional<OpenConference> withIndexLoaded(Console& console, OpenConference conference) {
    showLoadingNotice(console);
    LongWork work = startLongWork(console);
    std::optional<std::vector<std::int32_t>> numbers =
        readMessageNumbers(conference.headers, progressOnNotice(console, work));
    closeOverlay(console);
    if (!numbers) return std::nullopt;
    giveBackTypedKeys(console, work);
    MessageIndex& index = conference.index;
    index.numbers = std::move(*numbers);
    index.readMarks.assign(index.numbers.size(), noMark);
    index.selectMarks.assign(index.numbers.size(), noMark);
    index.highestNumberText =
        index.numbers.empty() ? std::string() : rightAligned(index.numbers.back(), 6);
    conference.position = positionOfIndex(index.count(), 1);
    return conference;
}

void writeConferencePointer(const BoardContext& board, ShownThisRun& shown,
                            const OpenConference& conference) {
    noteShown(shown, conference.index.conferenceNumber, conference.highestRead);
    writeLastRead(board.directory, conference.index.conferenceNumber, conference.highestRead,
                  board.updateLastRead);
}
