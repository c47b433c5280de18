#include "screens/save_message.h"

#include <algorithm>
#include <cstring>

#include "console/cp437.h"
#include "console/help_window.h"
#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "formats/base_paths.h"
#include "formats/saved_message.h"

namespace {

const std::string savedExtension = ".OMR";

void showSaveNotice(Console& console, const std::string& fileName, const std::string& reason) {
    openOverlay(console);
    drawNotice(console, "The message could not be saved to " + fileName, reason);
    waitForAnyKey(console);
    closeOverlay(console);
}

// Why a typed name cannot be used, or nothing when it can. Control characters are refused: an
// extended key typed into the field leaves a byte 0 in it, which would cut the name short.
std::optional<std::string> refuseFileName(const std::string& typed) {
    bool control = std::any_of(typed.begin(), typed.end(), [](char c) {
        auto code = static_cast<unsigned char>(c);
        return code < 32 || code == 127;
    });
    if (control) return std::string("The name holds a control character");
    return std::nullopt;
}

// A link at the name, or on the way to it, that leads into the message-base directory would have
// the save replace a file there that the board may use.
std::optional<std::string> refuseLinkIntoBase(const BoardDirectory& board,
                                              const std::string& path) {
    if (!reachesWithinThroughLink(path, messageBaseDirectory(board.prefix))) return std::nullopt;
    return std::string("A link there leads into the message base");
}

} // namespace

void saveUnderTypedName(Console& console, const BoardDirectory& board,
                        const std::function<std::optional<int>(ReplacingFile&)>& write) {
    std::string typed = promptFileName(console);
    if (typed.empty()) return;

    // Typed in code page 437, like everything on the screen; the file system takes the name in
    // the terminal's encoding, so that "café" is listed as the user typed it.
    std::string shownName = typed + savedExtension;
    std::string path = cp437ToUtf8(typed) + savedExtension;
    std::optional<std::string> failure = refuseFileName(typed);
    if (!failure) failure = refuseLinkIntoBase(board, path);
    if (!failure) {
        ReplacingFile file;
        int error = beginReplacing(path, file);
        if (error == 0) {
            std::optional<int> written = write(file);
            if (!written) return; // the user stopped it: the temporary goes with `file`
            error = *written;
        }
        if (error == 0) error = commitReplacing(file);
        if (error != 0) failure = std::string(std::strerror(error));
    }
    if (failure) showSaveNotice(console, shownName, *failure);
}

void saveMessage(Console& console, const BoardDirectory& board, const MessageView& view,
                 const MessageIndex& index) {
    saveUnderTypedName(console, board, [&](ReplacingFile& file) -> std::optional<int> {
        return appendReplacing(
            file, formatSavedMessage(view, index.conferenceName, index.highestNumberText));
    });
}
