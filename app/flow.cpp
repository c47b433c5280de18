#include "app/flow.h"

#include "app/startup.h"
#include "board/fatal_error.h"
#include "console/backend.h"
#include "console/colours.h"
#include "console/screen_kit.h"
#include "screens/conference_list.h"
#include "screens/find_results.h"
#include "screens/message_list.h"

namespace {

RunState startUp(Console& console, const ReaderConfig& config) {
    RunState state;
    state.messageBaseDir = config.messageBaseDir;
    state.updateLastRead = config.updateLastRead;
    state.dateText = buildDateText(console.backend->now());
    showLayer(console, Layer::background);
    setCursorVisible(console, false);
    paintBackground(console);
    return state;
}

// Each screen returns where control goes next, so leaving one never nests the next inside it.
NextScreen runScreen(Console& console, RunState& state, NextScreen screen) {
    switch (screen) {
    case NextScreen::conferenceList: return runConferenceList(console, state);
    case NextScreen::messageList: return runMessageList(console, state);
    case NextScreen::findResults: return runFindResults(console, state);
    case NextScreen::stay:
    case NextScreen::redraw:
    case NextScreen::exit: break;
    }
    return NextScreen::exit;
}

void showClosingBox(Console& console) {
    showLayer(console, Layer::background);
    drawWindow(console, colour::frame, 11, 3, 17, 46);
    writeText(console, 13, 19, "Thank you for using ", colour::frame);
    writeText(console, 13, 39, "VeyOfflineMessageReader", colour::programName);
    writeText(console, 13, 62, "!", colour::frame);
    moveCursor(console, 24, 1);
    setCursorVisible(console, true);
    console.backend->finish(activePage(console), console.cursor);
}

int endWithFileError(Console& console, const FileError& error) {
    console.backend->fail(describeFileError(error));
    return 1;
}

} // namespace

int runProgram(Console& console, const ReaderConfig& config) {
    try {
        RunState state = startUp(console, config);
        NextScreen next = NextScreen::conferenceList;
        while (next != NextScreen::exit)
            next = runScreen(console, state, next);
        showClosingBox(console);
        return 0;
    } catch (const FileError& error) {
        return endWithFileError(console, error);
    } catch (const ProgramEnding& ending) {
        console.backend->abandon();
        return ending.status;
    }
}
