/*
 * Builds the windows of further keys for several screens from their lines alone. One helper works
 * out height and top row from the number of lines, so a list can grow without its geometry being
 * edited. The rows are only text: a key does something only where its screen's own loop handles
 * it.
 */
#include "screens/further_keys.h"

namespace {

// The rows above the status line; a window sits in their middle, however many keys it lists.
constexpr int rowsAboveStatus = 23;
constexpr int windowLeft = 17;
constexpr int windowWidth = 45;
constexpr int titleColumn = 33;
constexpr const char* title = " More Keys ";

// Takes the lines by value so that they can be moved into the window; the height is counted before
// that move empties them.
HelpWindow furtherKeysWindow(std::vector<HelpLine> lines) {
    int height = static_cast<int>(lines.size());
    // The frame adds one row above the lines and one below.
    int frameRows = height + 2;
    // Six lines make a frame of 8 rows, and 1 + (23 - 8) / 2 puts its top on row 8, an odd spare
    // row falling below. Up to 21 lines fit above the status line. The values follow the order of
    // HelpWindow's members, and waitRefreshesHour keeps its default.
    return HelpWindow{1 + (rowsAboveStatus - frameRows) / 2,
                      height,
                      windowLeft,
                      windowWidth,
                      titleColumn,
                      title,
                      windowLeft + 2,
                      std::move(lines)};
}

} // namespace

// These windows are built at program start, so the static initialisers of other files must not
// rely on them.
const HelpWindow conferenceListFurtherKeys = furtherKeysWindow({
    {"FIND"},
    {"(  /  ) ", "Find text in every conference"},
    {"UNREAD"},
    {"(  u  ) ", "Next unread message on the board"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});

const HelpWindow messageListFurtherKeys = furtherKeysWindow({
    {"FIND"},
    {"(  /  ) ", "Find text from the next message on"},
    {"(  n  ) ", "Find the same text again"},
    {"( F3  ) ", "Find the same text again"},
    {"(  N  ) ", "Find the same text backwards"},
    {"SAVE"},
    {"(  s  ) ", "Save the marked messages to disk"},
    {"THREADS"},
    {"(  t  ) ", "The messages as threads"},
    {"UNREAD"},
    {"(  u  ) ", "Next unread message on the board"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});

const HelpWindow readerFurtherKeys = furtherKeysWindow({
    {"FIND"},
    {"(  /  ) ", "Find text from the next message on"},
    {"(  n  ) ", "Next message found"},
    {"( F3  ) ", "Next message found"},
    {"(  N  ) ", "Previous message found"},
    {"TEXT"},
    {"(  w  ) ", "Wrap long lines, or cut them again"},
    {"THREAD"},
    {"(  [  ) ", "The message this one replies to"},
    {"(  ]  ) ", "The first later reply to this one"},
    {"UNREAD"},
    {"(  u  ) ", "Next unread message on the board"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});

const HelpWindow threadViewFurtherKeys = furtherKeysWindow({
    {"THREADS"},
    {"(ENTER) ", "Read on in the threads' order"},
    {"(  c  ) ", "Fold or open the thread"},
    {"(SPACE) ", "Mark/Unmark messages"},
    {"(  t  ) ", "Back to the list"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});

// The row with a blank key column carries on the text of the row above, yet counts as a line of
// its own in the height.
const HelpWindow resultsFurtherKeys = furtherKeysWindow({
    {"IN THE READER"},
    {"(  n  ) ", "Next message found, any conference"},
    {"( F3  ) ", "Next message found, any conference"},
    {"(  N  ) ", "Previous message found"},
    {"(  /  ) ", "Find in the conference: n and N"},
    {"        ", "then find that text until back here"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});
