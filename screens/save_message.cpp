#include "screens/save_message.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/help_window.h"
#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "formats/replacing_file.h"

namespace {

const std::string lineEnd = "\r\n";
const std::string doubleRule(73, '=');
const std::string singleRule(73, '-');
const std::string savedExtension = ".OMR";

// The tags share lines as their line ends fall: only "<HAS REPLIES>" and "<RECEIVED>" end one,
// and the blank always closes the block.
std::string statusTags(const MessageView& view) {
    std::string tags = view.isPrivate ? "<PRIVATE>" : "<PUBLIC>";
    if (view.echoed) tags += "<ECHO>";
    if (view.hasReplies) tags += "<HAS REPLIES>" + lineEnd;
    if (view.received) tags += "<RECEIVED>" + lineEnd;
    return tags + " " + lineEnd;
}

void showSaveNotice(Console& console, const std::string& fileName, const std::string& reason) {
    openOverlay(console);
    drawNotice(console, "The message could not be saved to " + fileName, reason);
    waitForAnyKey(console);
    closeOverlay(console);
}

} // namespace

std::string formatSavedMessage(const MessageView& view, const std::string& conferenceName,
                               const std::string& highestNumberText) {
    std::string file = doubleRule + lineEnd;
    file += statusTags(view);
    file += doubleRule + lineEnd;
    file += "Number  : " + view.numberText + " of " + highestNumberText + std::string(8, ' ');
    file += "Date: " + view.messageDate + lineEnd;
    if (view.hasReplyTo) file += "Reply To: " + view.replyToText + lineEnd;
    file += "Confer  : " + conferenceName + lineEnd;
    file += "From    : " + view.fromText + lineEnd;
    file += "To      : " + view.toText + lineEnd;
    file += "Subject : " + view.subjectText + lineEnd;
    file += singleRule + lineEnd;
    for (int line = 1; line <= view.lines.lineCount(); ++line) {
        file += view.lines.line(line);
        file += lineEnd;
    }
    file += doubleRule + lineEnd;
    return file;
}

std::optional<std::string> refuseFileName(const std::string& typed) {
    bool control = std::any_of(typed.begin(), typed.end(), [](char c) {
        auto code = static_cast<unsigned char>(c);
        return code < 32 || code == 127;
    });
    if (control) return std::string("The name holds a control character");
    return std::nullopt;
}

void saveMessage(Console& console, const MessageView& view, const MessageIndex& index) {
    std::string typed = promptFileName(console);
    if (typed.empty()) return;

    // Typed in code page 437, like everything on the screen; the file system takes the name in
    // the terminal's encoding, so that "café" is listed as the user typed it.
    std::string shownName = typed + savedExtension;
    std::optional<std::string> failure = refuseFileName(typed);
    if (!failure)
        failure =
            replaceFile(cp437ToUtf8(typed) + savedExtension,
                        formatSavedMessage(view, index.conferenceName, index.highestNumberText));
    if (failure) showSaveNotice(console, shownName, *failure);
}
