#pragma once
// The reader's screen: what is read when a message is opened, the header box, the text pages and
// the wait for a key. The reader's commands (screens/reader.cpp) move between messages and pages
// and call these to draw.
#include <cstdint>
#include <optional>
#include <string>

#include "console/keys.h"
#include "console/page.h"
#include "formats/saved_message.h"
#include "msgbase/header_file.h"
#include "msgbase/message_text.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"

inline constexpr int textPageLines = 15;
inline constexpr int firstTextRow = 9;

// The message on screen, worked out once when it is opened (the values the save command
// writes), and where its text stands.
struct MessageView : ShownMessage {
    // Pages are fixed blocks of fifteen lines; bottomLine is 0 when there is no line.
    int textPageCount = 0;
    int textPage = 1;
    int topLine = 1;
    int bottomLine = 0;

    int lineCount() const { return lines.lineCount(); }
};

// The quote colour of a text line: 15 for a line with ">" or "}" among its first six characters
// (a ">" only when no "<" stands among the first three), 11 otherwise.
int quoteColour(std::string_view line);

// Reads record `readerIndex` (status byte first, each through a fresh open of the header file)
// and its text, set on its first page. A text too long to read at once is read under a notice
// that shows how far it has got; nothing comes back when the user stopped it with Esc, and the
// screen is then as it was. A text too large for memory is a file error of the text file.
std::optional<MessageView> readMessage(Console& console, const RunState& state,
                                       OpenConference& conference, int readerIndex);

// The whole reader screen for the message read from record `readerIndex`: the status line, the
// header box and the text page.
void drawMessage(Console& console, const RunState& state, const OpenConference& conference,
                 const MessageView& view, int readerIndex);

// Blanks the text rows and draws the lines topLine to bottomLine, each cut at the screen's edge.
void drawTextPage(Console& console, const MessageView& view);
