#pragma once
// The reader on the headless backend over a base built for the test, entered as the message list
// enters it: the conference's header file open, its index filled from the records with no marks,
// the list's screen on the list layer copied to the reader layer and shown.
#include <optional>
#include <string>

#include "board_dir.h"
#include "console/number_field.h"
#include "harness.h"
#include "msgbase/header_file.h"
#include "screens/reader.h"
#include "tools/base_builder.h"

// What a test looks for to tell the list's screen and the bare background apart.
inline const std::string listMarker = "THE MESSAGE LIST";
inline const std::string backgroundMarker = "THE BACKGROUND";

struct ReaderRun : Harness {
    BoardDir board;
    BoardContext context;
    RunPreferences preferences;
    ShownThisRun shown;
    OpenConference conference;
    std::optional<ReaderEnd> exit;
    std::optional<int> endingStatus; // a ProgramEnding came out of the reader

    // Builds `base` and enters conference `conferenceNumber` (from 1) of it.
    ReaderRun(const std::string& fixture, const BaseSpec& base, int conferenceNumber = 1,
              bool updateLastRead = false)
        : board(fixture) {
        writeBase(base, board.path);
        const ConferenceSpec& chosen =
            base.conferences[static_cast<std::size_t>(conferenceNumber - 1)];
        context.directory = board.directory();
        context.updateLastRead = updateLastRead;
        context.dateText = "12/22/26";
        conference.highestRead = chosen.lastRead;

        conference.headers = openHeaderFile(context.directory, conferenceNumber);
        MessageIndex& index = conference.index;
        index.replyMap = readReplyMap(conference.headers, headerCount(conference.headers));
        auto count = static_cast<std::size_t>(index.count());
        index.readMarks.assign(count, noMark);
        index.selectMarks.assign(count, noMark);
        if (count > 0) index.highestNumberText = rightAligned(index.replyMap.numbers.back(), 6);
        index.conferenceNumber = conferenceNumber;
        index.conferenceName = chosen.name;
        conference.position = positionOfIndex(index.count(), 1);

        showLayer(console, Layer::background);
        writeText(console, 1, 1, backgroundMarker, 7, 0);
        layOver(console, Layer::background);
        writeText(console, 1, 1, listMarker, 15, 0);
    }

    // Enters the reader on record `readerIndex` as the message list opens it, and runs it until
    // it returns or the script ends.
    void read(int readerIndex) {
        layOver(console, Layer::list);
        run([&] {
            try {
                Reading reading{ReadingPlace{&conference, readerIndex}, recordOrder()};
                exit = runReader(console, context, preferences, shown, reading).end;
            } catch (const ProgramEnding& ending) {
                endingStatus = ending.status;
            }
        });
    }
};

// A conference of messages numbered from `first` with the given subjects and no text.
inline ConferenceSpec conferenceOfSubjects(const std::vector<std::string>& subjects,
                                           int first = 1) {
    ConferenceSpec conference{"Subjects"};
    for (const std::string& subject : subjects)
        conference.messages.push_back(MessageSpec{first++, "Ann", "Bob", subject});
    return conference;
}

// Text of `count` lines "line 1", "line 2", ..., each ended by a CR.
inline std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\r";
    return text;
}
