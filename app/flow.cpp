#include "app/flow.h"

#include <stdexcept>

#include "app/startup.h"
#include "board/fatal_error.h"
#include "console/backend.h"
#include "console/colours.h"
#include "console/screen_kit.h"
#include "screens/conference_list.h"
#include "screens/find_results.h"
#include "screens/message_list.h"

namespace {

// What a run carries from screen to screen: the board, set at start-up and only read after, the
// user's choices of the run, and the conference list's place.
struct Run {
    BoardContext board;
    RunPreferences preferences;
    ShownThisRun shown;
    ConferenceListPlace conferenceListPlace;
};

Run startUp(Console& console, const ReaderConfig& config) {
    Run run;
    run.board.directory = BoardDirectory(config.messageBaseDir);
    run.board.updateLastRead = config.updateLastRead;
    run.board.dateText = buildDateText(console.backend->now());
    showLayer(console, Layer::background);
    setCursorVisible(console, false);
    paintBackground(console);
    return run;
}

// Each screen returns where control goes next, so leaving one never nests the next inside it.
NextScreen runScreen(Console& console, Run& run, const NextScreen& screen) {
    switch (screen.screen) {
    case Screen::conferenceList:
        return runConferenceList(console, run.board, run.preferences, run.shown,
                                 run.conferenceListPlace);
    case Screen::messageList:
        // Back in the conference list, the bar stands on the conference the list was of, however
        // it was reached.
        run.conferenceListPlace = placeOfConference(screen.conference.number);
        return runMessageList(console, run.board, run.preferences, run.shown, screen.conference);
    case Screen::findResults: return runFindResults(console, run.board, run.preferences, run.shown);
    case Screen::stay:
    case Screen::redraw:
    case Screen::exit: break;
    }
    // Only a screen that opened another takes stay or redraw; the exit ends the loop first.
    throw std::logic_error("no screen to run for a stay, a redraw or the exit");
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
        Run run = startUp(console, config);
        NextScreen next = NextScreen::conferenceList;
        while (next != NextScreen::exit)
            next = runScreen(console, run, next);
        showClosingBox(console);
        return 0;
    } catch (const FileError& error) {
        return endWithFileError(console, error);
    } catch (const ProgramEnding& ending) {
        console.backend->abandon();
        return ending.status;
    }
}
