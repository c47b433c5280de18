/*
 * Fills the active page with a hint on how to return, has the backend run the shell from it, and
 * shows a notice if the shell did not start. dropToShell does this on an overlay, so blanking the
 * page spares the one beneath.
 */
#include "console/shell_escape.h"

#include <string>

#include "console/colours.h"
#include "console/help_window.h"
#include "console/screen_kit.h"

namespace {

constexpr const char* programName = "VeyOfflineMessageReader";

void showShellFailure(Console& console, const std::string& reason) {
    drawNotice(console, "The shell could not be started:", reason);
    waitForAnyKey(console);
}

} // namespace

void shellEscape(Console& console) {
    for (int row = 1; row <= screenRows; ++row)
        writeRepeated(console, row, 1, ' ', screenColumns, colour::plain);
    const std::string hint = "Type EXIT to return to ";
    writeText(console, 1, 1, hint, colour::plain);
    writeText(console, 1, 1 + static_cast<int>(hint.size()), programName, colour::programName);
    // The hint has 23 characters and the name 23, which puts the cursor in column 47.
    moveCursor(console, 1, 1 + static_cast<int>(hint.size() + std::string(programName).size()));

    ShellResult result = console.backend->runShell(activePage(console), console.cursor);
    if (!result.started) showShellFailure(console, result.reason);
}

void dropToShell(Console& console) {
    openOverlay(console);
    shellEscape(console);
    closeOverlay(console);
}
