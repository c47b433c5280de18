#include "screens/save_message.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/help_window.h"
#include "console/line_editor.h"
#include "console/screen_kit.h"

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

std::string errorText(int error) {
    return std::strerror(error);
}

bool writeAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// A name of our own beside the target, so the rename stays within one directory.
int createTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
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

std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes) {
    std::string temporary;
    int descriptor = createTemporary(path, temporary);
    if (descriptor < 0) return errorText(errno);
    // Saving again keeps the permissions the earlier file was given.
    struct stat earlier;
    if (::stat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode))
        ::fchmod(descriptor, earlier.st_mode & 07777);
    bool written = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    int error = written ? 0 : errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error == 0) return std::nullopt;
    ::unlink(temporary.c_str());
    return errorText(error);
}

void saveMessage(Console& console, const MessageView& view, const MessageIndex& index) {
    openOverlay(console);
    std::string typed = promptFileName(console);
    closeOverlay(console);
    setCursorVisible(console, false);
    if (typed.empty()) return;

    std::string fileName = typed + savedExtension;
    std::optional<std::string> failure = refuseFileName(typed);
    if (!failure)
        failure = replaceFile(
            fileName, formatSavedMessage(view, index.conferenceName, index.highestNumberText));
    if (failure) showSaveNotice(console, fileName, *failure);
}
