/*
 * Expected values for the key tests, kept apart from the code that draws the windows. The tests
 * select rows of keyTable by screen and window and compare them, in table order, with the lines
 * read off a rendered page. They also gather the row names of a screen into a set, take out the
 * names filed under everyScreen, and look for the rest in the places that keyScreenDocuments gives
 * for that screen. KeyScreen is what joins the two tables, so a screen used in the first needs an
 * entry in the second.
 */
#pragma once
// Every key the screens take, once: the label and text a key window shows for it, and the name
// veyomr(1) and the README give it. tests/key_table_test.cpp holds the windows, man/veyomr.1 and
// README.md to this list, so a key added to a screen is one row here, and it then fails wherever
// it is not yet told.
#include <vector>

// Not each value is a screen of its own: everyScreen groups the keys told once for the whole
// program, and field stands for the entry fields, which have no key window. A screen may still
// have rows for keys of everyScreen, because its window draws them; namesToldFor then drops these
// names for the documents. The conferenceList rows hold 13 names, Alt-D and ? are also under
// everyScreen, so 11 are left to be told in its own section. A new value also needs a case in
// keyWindowCases before a window of it is opened and compared.
enum class KeyScreen {
    everyScreen,
    conferenceList,
    messageList,
    threadView,
    reader,
    results,
    field
};

// The window that lists a key: the screen's F1 window, the window of its further keys, or none
// (the keys of every screen and of the entry fields are told only in the documents).
enum class KeyWindow { f1, further, none };

// The rows are filled by position, and the last three members have the same type, so swapped texts
// still compile. The label must be exactly eight characters with its trailing blank, since
// shownWindowLines cuts eight columns from the page and takes what follows as the description:
// "(ENTER) " fits, "(ENTER)" would not compare equal. A key may have a row in both windows of a
// screen, as "/" has in results with two different descriptions; the windows are compared
// separately, while for the documents the two rows count as one name.
struct KeyRow {
    KeyScreen screen;
    KeyWindow window;
    const char* name;  // in veyomr.1 and README.md, e.g. "PgDn"
    const char* label; // as the window draws it, e.g. "(PGDN ) "; null for KeyWindow::none
    // As the window draws it beside the label, its rows joined by a blank when it runs on below
    // the label; null for KeyWindow::none.
    const char* description;
};

// A window's rows in the order the window lists them.
inline const std::vector<KeyRow> keyTable = {
    {KeyScreen::everyScreen, KeyWindow::none, "F1", nullptr, nullptr},
    {KeyScreen::everyScreen, KeyWindow::none, "Alt-D", nullptr, nullptr},
    {KeyScreen::everyScreen, KeyWindow::none, "Ctrl-Z", nullptr, nullptr},
    {KeyScreen::everyScreen, KeyWindow::none, "Ctrl-C", nullptr, nullptr},
    {KeyScreen::everyScreen, KeyWindow::none, "?", nullptr, nullptr},

    {KeyScreen::conferenceList, KeyWindow::f1, "Up", "(  \x18  ) ", "Scroll up the list"},
    {KeyScreen::conferenceList, KeyWindow::f1, "Down", "(  \x19  ) ", "Scroll down the list"},
    {KeyScreen::conferenceList, KeyWindow::f1, "PgDn", "(PGDN ) ", "Next page of conferences"},
    {KeyScreen::conferenceList, KeyWindow::f1, "PgUp", "(PGUP ) ", "Previous page of conferences"},
    {KeyScreen::conferenceList, KeyWindow::f1, "Home", "(HOME ) ", "First conference"},
    {KeyScreen::conferenceList, KeyWindow::f1, "End", "( END ) ", "Last conference"},
    {KeyScreen::conferenceList, KeyWindow::f1, "Alt-D", "(ALT-D) ", "Drop to DOS"},
    {KeyScreen::conferenceList, KeyWindow::f1, "Alt-G", "(ALT-G) ", "GOTO a specific conference"},
    {KeyScreen::conferenceList, KeyWindow::f1, "Enter", "(ENTER) ", "Select conference"},
    {KeyScreen::conferenceList, KeyWindow::f1, "Esc", "( ESC ) ", "Exit to DOS"},
    {KeyScreen::conferenceList, KeyWindow::further, "/", "(  /  ) ",
     "Find text in every conference"},
    {KeyScreen::conferenceList, KeyWindow::further, "u", "(  u  ) ",
     "Next unread message on the board"},
    {KeyScreen::conferenceList, KeyWindow::further, "?", "(  ?  ) ", "These keys"},

    {KeyScreen::messageList, KeyWindow::f1, "Up", "(  \x18  ) ", "Scroll up the list"},
    {KeyScreen::messageList, KeyWindow::f1, "Down", "(  \x19  ) ", "Scroll down the list"},
    {KeyScreen::messageList, KeyWindow::f1, "PgDn", "(PGDN ) ", "Next page of messages"},
    {KeyScreen::messageList, KeyWindow::f1, "PgUp", "(PGUP ) ", "Previous page of messages"},
    {KeyScreen::messageList, KeyWindow::f1, "Home", "(HOME ) ", "First message in conference"},
    {KeyScreen::messageList, KeyWindow::f1, "End", "( END ) ", "Last message in conference"},
    {KeyScreen::messageList, KeyWindow::f1, "Alt-C", "(ALT-C) ", "Clear all marked messages"},
    {KeyScreen::messageList, KeyWindow::f1, "Alt-D", "(ALT-D) ", "Drop to DOS"},
    {KeyScreen::messageList, KeyWindow::f1, "Alt-G", "(ALT-G) ", "GOTO a specified message"},
    {KeyScreen::messageList, KeyWindow::f1, "Alt-R", "(ALT-R) ", "Read marked messages"},
    {KeyScreen::messageList, KeyWindow::f1, "Enter", "(ENTER) ", "Select message to read"},
    {KeyScreen::messageList, KeyWindow::f1, "Space", "(SPACE) ", "Mark/Unmark messages"},
    {KeyScreen::messageList, KeyWindow::f1, "Esc", "( ESC ) ", "Exit to conference list"},
    {KeyScreen::messageList, KeyWindow::further, "/", "(  /  ) ",
     "Find text from the next message on"},
    {KeyScreen::messageList, KeyWindow::further, "n", "(  n  ) ", "Find the same text again"},
    {KeyScreen::messageList, KeyWindow::further, "F3", "( F3  ) ", "Find the same text again"},
    {KeyScreen::messageList, KeyWindow::further, "N", "(  N  ) ", "Find the same text backwards"},
    {KeyScreen::messageList, KeyWindow::further, "s", "(  s  ) ",
     "Save the marked messages to disk"},
    {KeyScreen::messageList, KeyWindow::further, "t", "(  t  ) ", "The messages as threads"},
    {KeyScreen::messageList, KeyWindow::further, "u", "(  u  ) ",
     "Next unread message on the board"},
    {KeyScreen::messageList, KeyWindow::further, "?", "(  ?  ) ", "These keys"},

    {KeyScreen::threadView, KeyWindow::none, "Up", nullptr, nullptr},
    {KeyScreen::threadView, KeyWindow::none, "Down", nullptr, nullptr},
    {KeyScreen::threadView, KeyWindow::none, "PgDn", nullptr, nullptr},
    {KeyScreen::threadView, KeyWindow::none, "PgUp", nullptr, nullptr},
    {KeyScreen::threadView, KeyWindow::none, "Home", nullptr, nullptr},
    {KeyScreen::threadView, KeyWindow::none, "End", nullptr, nullptr},
    {KeyScreen::threadView, KeyWindow::none, "Esc", nullptr, nullptr},
    {KeyScreen::threadView, KeyWindow::further, "Enter", "(ENTER) ",
     "Read on in the threads' order"},
    {KeyScreen::threadView, KeyWindow::further, "c", "(  c  ) ", "Fold or open the thread"},
    {KeyScreen::threadView, KeyWindow::further, "Space", "(SPACE) ", "Mark/Unmark messages"},
    {KeyScreen::threadView, KeyWindow::further, "t", "(  t  ) ", "Back to the list"},
    {KeyScreen::threadView, KeyWindow::further, "?", "(  ?  ) ", "These keys"},

    {KeyScreen::reader, KeyWindow::f1, "PgUp", "(PgUp ) ",
     "Page up one screen at a time to top of current message"},
    {KeyScreen::reader, KeyWindow::f1, "PgDn", "(PgDn ) ",
     "Page down one screen at a time to bottom of current message"},
    {KeyScreen::reader, KeyWindow::f1, "Enter", "(ENTER) ",
     "Like PgDn but will go to next message if at the bottom"},
    {KeyScreen::reader, KeyWindow::f1, "Home", "(HOME ) ",
     "First message in the current conference"},
    {KeyScreen::reader, KeyWindow::f1, "End", "( END ) ", "Last message in the current conference"},
    {KeyScreen::reader, KeyWindow::f1, "Right", "(  \x1a  ) ", "Next message"},
    {KeyScreen::reader, KeyWindow::f1, "Left", "(  \x1b  ) ", "Previous message"},
    {KeyScreen::reader, KeyWindow::f1, "+", "(  +  ) ",
     "Next message in current conference with same subject"},
    {KeyScreen::reader, KeyWindow::f1, "-", "(  -  ) ",
     "Previous message in current conference with same subject"},
    {KeyScreen::reader, KeyWindow::f1, ">", "(  >  ) ", "Next marked message"},
    {KeyScreen::reader, KeyWindow::f1, "<", "(  <  ) ", "Previous marked message"},
    {KeyScreen::reader, KeyWindow::f1, "Alt-D", "(ALT-D) ", "Drop to DOS"},
    {KeyScreen::reader, KeyWindow::f1, "Alt-G", "(ALT-G) ", "GOTO a specific message"},
    {KeyScreen::reader, KeyWindow::f1, "Alt-S", "(ALT-S) ", "Save message to disk"},
    {KeyScreen::reader, KeyWindow::f1, "Esc", "( ESC ) ", "Exit"},
    {KeyScreen::reader, KeyWindow::further, "/", "(  /  ) ", "Find text from the next message on"},
    {KeyScreen::reader, KeyWindow::further, "n", "(  n  ) ", "Next message found"},
    {KeyScreen::reader, KeyWindow::further, "F3", "( F3  ) ", "Next message found"},
    {KeyScreen::reader, KeyWindow::further, "N", "(  N  ) ", "Previous message found"},
    {KeyScreen::reader, KeyWindow::further, "w", "(  w  ) ", "Wrap long lines, or cut them again"},
    {KeyScreen::reader, KeyWindow::further, "[", "(  [  ) ", "The message this one replies to"},
    {KeyScreen::reader, KeyWindow::further, "]", "(  ]  ) ", "The first later reply to this one"},
    {KeyScreen::reader, KeyWindow::further, "u", "(  u  ) ", "Next unread message on the board"},
    {KeyScreen::reader, KeyWindow::further, "?", "(  ?  ) ", "These keys"},

    {KeyScreen::results, KeyWindow::f1, "Up", "(  \x18  ) ", "Scroll up the list"},
    {KeyScreen::results, KeyWindow::f1, "Down", "(  \x19  ) ", "Scroll down the list"},
    {KeyScreen::results, KeyWindow::f1, "PgDn", "(PGDN ) ", "Next page of messages found"},
    {KeyScreen::results, KeyWindow::f1, "PgUp", "(PGUP ) ", "Previous page of messages found"},
    {KeyScreen::results, KeyWindow::f1, "Home", "(HOME ) ", "First message found"},
    {KeyScreen::results, KeyWindow::f1, "End", "( END ) ", "Last message found"},
    {KeyScreen::results, KeyWindow::f1, "Alt-D", "(ALT-D) ", "Drop to DOS"},
    {KeyScreen::results, KeyWindow::f1, "Enter", "(ENTER) ", "Read the message found"},
    {KeyScreen::results, KeyWindow::f1, "/", "(  /  ) ", "Search the whole board again"},
    {KeyScreen::results, KeyWindow::f1, "?", "(  ?  ) ", "More keys"},
    {KeyScreen::results, KeyWindow::f1, "Esc", "( ESC ) ", "Exit to conference list"},
    {KeyScreen::results, KeyWindow::further, "n", "(  n  ) ", "Next message found, any conference"},
    {KeyScreen::results, KeyWindow::further, "F3", "( F3  ) ",
     "Next message found, any conference"},
    {KeyScreen::results, KeyWindow::further, "N", "(  N  ) ", "Previous message found"},
    {KeyScreen::results, KeyWindow::further, "/", "(  /  ) ",
     "Find in the conference: n and N then find that text until back here"},
    {KeyScreen::results, KeyWindow::further, "?", "(  ?  ) ", "These keys"},

    {KeyScreen::field, KeyWindow::none, "Left", nullptr, nullptr},
    {KeyScreen::field, KeyWindow::none, "Right", nullptr, nullptr},
    {KeyScreen::field, KeyWindow::none, "Home", nullptr, nullptr},
    {KeyScreen::field, KeyWindow::none, "End", nullptr, nullptr},
    {KeyScreen::field, KeyWindow::none, "Backspace", nullptr, nullptr},
    {KeyScreen::field, KeyWindow::none, "Del", nullptr, nullptr},
    {KeyScreen::field, KeyWindow::none, "Enter", nullptr, nullptr},
    {KeyScreen::field, KeyWindow::none, "Esc", nullptr, nullptr},
};

// Where each screen's keys are told: its subsection of KEYS in veyomr.1 and its heading in the
// README. A key of every screen is told once, in the first of these, and not again per screen.
struct KeyScreenDocuments {
    // Ties the entry to the rows of keyTable with the same value. Keep one entry per screen:
    // screenTitle stops at the first match, whereas the document tests go through all entries and
    // would hold a second one to the same set of names.
    KeyScreen screen;
    // Compared with whole lines of the page, case included, either bare or in double quotes:
    // "Thread view" matches .SS Thread view and .SS "Thread view", but not a line with a trailing
    // blank. Without a match the test reports a failure and goes on with an empty list of names.
    // The text also serves as the title in test messages, as in "Conference list, F1", so renaming
    // a subsection changes those too.
    const char* manSubsection; // .SS line
    // Keeps its # signs, because the search is for the heading between two newlines; it therefore
    // can't be the first line of the README. The section ends at the next line that starts with #,
    // whatever its level. So keys under "## Screens and keys" count only if they stand before the
    // first ### heading below it.
    const char* readmeHeading; // the whole heading line
};

// Both document tests loop over this list, but hold the documents to it with different strictness.
// For messageList the table has 21 names, less Alt-D and ?, which leaves 19: the manual page must
// tag exactly these, each once, while the README section must have them among its code spans and
// may have others. A README section that is missing or has no code spans ends that test at once,
// so the entries after it are not looked at in that run.
inline const std::vector<KeyScreenDocuments> keyScreenDocuments = {
    {KeyScreen::everyScreen, "Every screen", "## Screens and keys"},
    {KeyScreen::conferenceList, "Conference list", "### Conference list"},
    {KeyScreen::messageList, "Message list", "### Message list"},
    {KeyScreen::threadView, "Thread view", "### Thread view"},
    {KeyScreen::reader, "Message reader", "### Message reader"},
    {KeyScreen::results, "Messages found", "### Messages found"},
    {KeyScreen::field, "Number and file-name fields", "### Number and file-name fields"},
};
