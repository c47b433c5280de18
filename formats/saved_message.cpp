/*
 * Builds the whole text of a saved message in one string, in a fixed order: tags, header fields,
 * then the text lines between rules. Only the reply reference is left out when the message has
 * none.
 */
#include "formats/saved_message.h"

namespace {

const std::string lineEnd = "\r\n";
const std::string doubleRule(73, '=');
const std::string singleRule(73, '-');

// The tags share lines as their line ends fall: only "<HAS REPLIES>" and "<RECEIVED>" end one,
// and the blank always closes the block.
std::string statusTags(const ShownMessage& message) {
    // A public message with replies gives "<PUBLIC><HAS REPLIES>", then a line of one blank; with
    // neither replies nor receipt, the blank ends the tags' own line.
    std::string tags = message.isPrivate ? "<PRIVATE>" : "<PUBLIC>";
    if (message.echoed) tags += "<ECHO>";
    if (message.hasReplies) tags += "<HAS REPLIES>" + lineEnd;
    if (message.received) tags += "<RECEIVED>" + lineEnd;
    return tags + " " + lineEnd;
}

} // namespace

std::string formatSavedMessage(const ShownMessage& message, const std::string& conferenceName,
                               const std::string& highestNumberText) {
    std::string file = doubleRule + lineEnd;
    file += statusTags(message);
    file += doubleRule + lineEnd;
    // No line end here: the date follows on the same line, after eight blanks.
    file += "Number  : " + message.numberText + " of " + highestNumberText + std::string(8, ' ');
    file += "Date: " + message.messageDate + lineEnd;
    if (message.hasReplyTo) file += "Reply To: " + message.replyToText + lineEnd;
    file += "Confer  : " + conferenceName + lineEnd;
    file += "From    : " + message.fromText + lineEnd;
    file += "To      : " + message.toText + lineEnd;
    file += "Subject : " + message.subjectText + lineEnd;
    file += singleRule + lineEnd;
    forEachLine(message.lines, [&](std::string_view line) {
        file += line;
        file += lineEnd;
    });
    file += doubleRule + lineEnd;
    return file;
}
