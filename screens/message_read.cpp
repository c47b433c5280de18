#include "screens/message_read.h"

#include <algorithm>
#include <utility>

#include "screens/message_text_load.h"

namespace {

constexpr std::size_t nameUncutLength = 30;

HeaderFile reopenHeaderFile(const BoardDirectory& board, OpenConference& conference) {
    closeHeaderFile(conference.headers);
    return openHeaderFile(board, conference.index.conferenceNumber);
}

// How the header box cuts a sender, addressee or subject field: at its first CR if it has one,
// else at its first NUL, else to `uncutLength` bytes (30 for the names, the whole 61 for the
// subject).
std::string cutHeaderText(const TextField& field, std::size_t uncutLength) {
    auto cr = std::find(field.begin(), field.end(), '\r');
    if (cr != field.end()) return std::string(field.begin(), cr);
    std::string_view value = fieldValue(field);
    return std::string(value.size() < field.size() ? value : value.substr(0, uncutLength));
}

ShownMessage shownMessageOf(const MessageHeader& header, std::uint8_t statusFlags) {
    ShownMessage message;
    message.fromText = cutHeaderText(header.fromName, nameUncutLength);
    message.toText = cutHeaderText(header.toName, nameUncutLength);
    message.subjectText = cutHeaderText(header.subject, textFieldSize);
    message.messageDate = header.dateStamp;
    message.messageNumber = header.messageNumber;
    message.numberText = std::to_string(header.messageNumber);
    message.replyTo = header.replyTo;
    message.hasReplyTo = header.replyTo != 0;
    if (message.hasReplyTo) message.replyToText = std::to_string(header.replyTo);
    message.echoed = (statusFlags & echoedFlag) != 0;
    message.hasReplies = (statusFlags & hasRepliesFlag) != 0;
    message.isPrivate = (statusFlags & isPrivateFlag) != 0;
    message.deleted = (statusFlags & deletedFlag) != 0;
    message.received = (statusFlags & receivedFlag) != 0;
    message.permanent = (statusFlags & permanentFlag) != 0;
    return message;
}

} // namespace

std::optional<ShownMessage> readShownMessage(const BoardDirectory& board,
                                             OpenConference& conference, int index,
                                             const WorkProgressFn& progress) {
    // The status byte is read on its own before the record, each through a fresh open, so the
    // flags shown are the ones on disk now even while the board rewrites the file.
    conference.headers = reopenHeaderFile(board, conference);
    std::uint8_t statusFlags = readStatusFlags(conference.headers, index);
    conference.headers = reopenHeaderFile(board, conference);
    MessageHeader header = readHeader(conference.headers, index);

    ShownMessage message = shownMessageOf(header, statusFlags);
    std::optional<MessageLines> lines =
        loadMessageText(board, conference.index.conferenceNumber, header, progress);
    if (!lines) return std::nullopt;
    message.lines = std::move(*lines);
    return message;
}
