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
#include "screens/open_conference.h"
#include "screens/run_preferences.h"
#include "screens/text_pages.h"

inline constexpr int firstTextRow = 9;

// The message on screen, worked out once when it is opened (the values the save command
// writes), and where its text stands.
struct MessageView : ShownMessage {
    TextPages pages;
};

// The quote colour of a text line: 15 for a line with ">" or "}" among its first six characters
// (a ">" only when no "<" stands among the first three), 11 otherwise.
int quoteColour(std::string_view line);

// Reads record `readerIndex` as readShownMessage does, set on its first page, its long lines
// wrapped when the run wraps them, all under one notice when it takes a while. Nothing when the
// user stopped it with Esc. A text too large for memory is a file error of the text file.
std::optional<MessageView> readMessageView(Console& console, const BoardDirectory& board,
                                           const RunPreferences& preferences,
                                           OpenConference& conference, int readerIndex);

// The whole reader screen for the message read from record `readerIndex`: the status line, the
// header box and the text page.
void drawMessage(Console& console, const std::string& dateText, const OpenConference& conference,
                 const MessageView& view, int readerIndex);

// Blanks the text rows and draws the rows topRow to bottomRow, each in its line's quote colour.
void drawTextPage(Console& console, const MessageView& view);

// "w": long lines wrapped, or cut again, from this message on for the rest of the run. The line
// at the top of the page stays on screen, on the page that now holds it. A text long enough to
// take a while is laid out under the text's notice, and Esc there leaves everything as it was.
void toggleWrapping(Console& console, RunPreferences& preferences, MessageView& view);
