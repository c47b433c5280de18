#pragma once
#include "console/page.h"
#include "screens/board_context.h"
#include "screens/next_screen.h"
#include "screens/run_preferences.h"
#include "screens/shown_this_run.h"

// The conference list's place, kept for the whole run.
struct ConferenceListPlace {
    int page = 1;
    int row = 1;
};

// The place of conference `number` in the list: its page and row.
ConferenceListPlace placeOfConference(int number);

// The first screen: every conference of the board, fifteen to a page, with the bar on the place
// kept. Answers the message list of a conference with messages once one is chosen (with its
// stored last-read number; the bare background is then shown), with its reader on the first
// unread message after "u", the list of messages found after "/", NextScreen::exit on Esc. The
// conference file is open only while the list runs.
NextScreen runConferenceList(Console& console, const BoardContext& board,
                             RunPreferences& preferences, const ShownThisRun& shown,
                             ConferenceListPlace& kept);
