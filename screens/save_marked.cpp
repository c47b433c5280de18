#include "screens/save_marked.h"

#include <optional>

#include "console/screen_kit.h"
#include "formats/saved_message.h"
#include "screens/message_read.h"
#include "screens/save_message.h"

namespace {

int writeMarkedMessages(Console& console, const RunState& state, OpenConference& conference,
                        ReplacingFile& file) {
    const MessageIndex& index = conference.index;
    for (int at = findMarked(index, 0, SearchDirection::forward); at != 0;
         at = findMarked(index, at, SearchDirection::forward)) {
        std::optional<ShownMessage> message = readShownMessage(console, state, conference, at);
        if (!message) return saveStopped;
        int error = appendReplacing(
            file, formatSavedMessage(*message, index.conferenceName, index.highestNumberText));
        if (error != 0) return error;
    }
    return 0;
}

} // namespace

void saveMarkedMessages(Console& console, const RunState& state, OpenConference& conference) {
    if (findMarked(conference.index, 0, SearchDirection::forward) == 0) {
        beep(console);
        return;
    }
    saveUnderTypedName(console, state.messageBaseDir, [&](ReplacingFile& file) {
        return writeMarkedMessages(console, state, conference, file);
    });
}
