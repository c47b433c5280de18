#pragma once
// Reading the conference's message numbers into its index, under the loading notice.
#include "console/page.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"

// Draws the loading notice on page 2 over a copy of the list's page 1 and sends it to the
// terminal before any record is read.
void showLoadingNotice(Console& console);

// Fills the index from the open header file: every record's number and reply number in file
// order, both marks empty, and the last record's number as text. A load that runs past half a
// second shows its progress on the notice and can be left with Esc; keys typed meanwhile are given
// back for the list. NextScreen::stay when loaded, NextScreen::conferenceList when the user left
// with Esc. A signal that ends the program ends the load too (ProgramEnding).
NextScreen loadMessageIndex(Console& console, OpenConference& conference);
