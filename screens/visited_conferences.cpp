#include "screens/visited_conferences.h"

#include "console/number_field.h"
#include "msgbase/conference_file.h"
#include "msgbase/file_names.h"
#include "msgbase/last_read.h"
#include "screens/message_index_load.h"

namespace {

// Records the file no longer holds are kept as the list keeps them: number 0, no marks.
void coverRecord(MessageIndex& index, int recordIndex) {
    if (index.count() >= recordIndex) return;
    auto count = static_cast<std::size_t>(recordIndex);
    extendReplyMap(index.replyMap, recordIndex);
    index.readMarks.resize(count, noMark);
    index.selectMarks.resize(count, noMark);
}

} // namespace

VisitedConference* visitConference(Console& console, const RunState& state,
                                   VisitedConferences& visited, int conferenceNumber,
                                   int recordIndex) {
    auto known = visited.byNumber.find(conferenceNumber);
    if (known != visited.byNumber.end()) {
        coverRecord(known->second->conference.index, recordIndex);
        return known->second.get();
    }
    auto fresh = std::make_unique<VisitedConference>();
    OpenConference& conference = fresh->conference;
    MessageIndex& index = conference.index;
    index.conferenceNumber = conferenceNumber;
    index.conferenceNumberText = conferenceNumberText(conferenceNumber);
    ConferenceFile conferences = openConferenceFile(state.messageBaseDir);
    index.conferenceName = readConferenceRecord(conferences, conferenceNumber).name;
    closeConferenceFile(conferences);
    conference.headers = openHeaderFile(state.messageBaseDir, conferenceNumber);
    showLoadingNotice(console);
    NextScreen loaded = loadMessageIndex(console, conference);
    closeOverlay(console);
    if (loaded != NextScreen::stay) return nullptr;
    coverRecord(index, recordIndex);
    if (index.highestNumberText.empty()) index.highestNumberText = rightAligned(0, 6);
    fresh->highestRead =
        readLastRead(state.messageBaseDir, conferenceNumber, visited.conferenceCount);
    return visited.byNumber.emplace(conferenceNumber, std::move(fresh)).first->second.get();
}
