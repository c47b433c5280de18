#pragma once
// Where control goes next: what every screen, key handler and long load answers. The program's
// loop takes the screens, with what each needs to open; a screen that opened another (a list that
// opened the reader) takes stay and redraw itself.
#include <cstdint>

enum class Screen {
    stay,   // the screen that asked goes on as it is
    redraw, // it goes on with its page drawn anew, since another screen was over it
    conferenceList,
    messageList,
    findResults, // the messages of every conference that hold the last text searched
    exit,
};

// The conference the message list opens, as the conference list chose it.
struct ChosenConference {
    int number = 0;
    std::int32_t startNumber = 0; // its stored last-read number, where the list opens
    // A record the reader opens on at once, as if it had been chosen in the list ("u" on the
    // next unread message); 0 for none.
    int readFirst = 0;
    bool operator==(const ChosenConference&) const = default;
};

struct NextScreen {
    Screen screen = Screen::stay;
    ChosenConference conference{}; // the message list's, for Screen::messageList

    bool operator==(const NextScreen&) const = default;

    static const NextScreen stay;
    static const NextScreen redraw;
    static const NextScreen conferenceList;
    static const NextScreen findResults;
    static const NextScreen exit;
    static NextScreen messageList(ChosenConference conference) {
        return NextScreen{Screen::messageList, conference};
    }
};

inline const NextScreen NextScreen::stay{Screen::stay};
inline const NextScreen NextScreen::redraw{Screen::redraw};
inline const NextScreen NextScreen::conferenceList{Screen::conferenceList};
inline const NextScreen NextScreen::findResults{Screen::findResults};
inline const NextScreen NextScreen::exit{Screen::exit};
