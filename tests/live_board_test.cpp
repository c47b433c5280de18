// The board keeps running while the reader is open: it appends messages, and a purge cuts its
// files short or writes new ones and renames them over the old. Whatever it does between two
// keys, the program goes on, shows nothing but bytes of the files as they now stand, reads a
// record that is no longer there as empty, and still writes the pointer of what it showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int messageCount = 20; // two list pages
constexpr int firstNumber = 101;

std::string textOf(const std::string& stem, int number) {
    std::string text;
    for (int line = 1; line <= 3; ++line)
        text += stem + std::to_string(number) + " line " + std::to_string(line) + "\r";
    return text;
}

MessageSpec messageOf(int number, const std::string& stem = "m") {
    return MessageSpec{number, "Ann", "Bob", "Live", "", 0, 0, textOf(stem, number)};
}

// One conference of twenty messages 101 to 120, all of one subject, the write-back on.
BaseSpec liveBase() {
    ConferenceSpec conference{"Live"};
    for (int i = 0; i < messageCount; ++i)
        conference.messages.push_back(messageOf(firstNumber + i));
    BaseSpec base;
    base.conferences.push_back(conference);
    return base;
}

// Whether `row` is a whole line, up to its CR, of one of the versions the text file has had:
// anything else came from outside the file.
bool isLineOfAny(const std::string& row, const std::vector<std::string>& versions) {
    for (const std::string& text : versions)
        if (text.find(row + "\r") != std::string::npos) return true;
    return false;
}

void resizeFile(const fs::path& path, std::uintmax_t size) {
    fs::resize_file(path, size);
}

// The board's purge: the new file is written beside the old one and renamed over it.
void renameOver(const fs::path& path, const std::string& bytes) {
    fs::path temporary = path.string() + ".new";
    std::ofstream(temporary, std::ios::binary) << bytes;
    fs::rename(temporary, path);
}

std::string headerRecords(int first, int last, const std::string& stem) {
    std::string records;
    std::int32_t offset = 0;
    for (int number = first; number <= last; ++number) {
        std::string text = textOf(stem, number);
        records += encodeHeaderRecord(messageOf(number, stem), offset,
                                      static_cast<std::int32_t>(text.size()));
        offset += static_cast<std::int32_t>(text.size());
    }
    return records;
}

std::string texts(int first, int last, const std::string& stem) {
    std::string bytes;
    for (int number = first; number <= last; ++number)
        bytes += textOf(stem, number);
    return bytes;
}

struct Change {
    const char* name;
    std::function<void(const BoardDir&)> apply;
};

std::vector<Change> changes() {
    auto hdr = [](const BoardDir& b) { return b.path / "M0001.HDR"; };
    auto txt = [](const BoardDir& b) { return b.path / "M0001.TXT"; };
    return {
        {"a message appended",
         [=](const BoardDir& b) {
             std::string text = textOf("m", 121);
             auto offset = static_cast<std::int32_t>(fs::file_size(txt(b)));
             std::ofstream(txt(b), std::ios::binary | std::ios::app) << text;
             std::ofstream(hdr(b), std::ios::binary | std::ios::app) << encodeHeaderRecord(
                 messageOf(121), offset, static_cast<std::int32_t>(text.size()));
         }},
        {"header cut to three records and a half",
         [=](const BoardDir& b) { resizeFile(hdr(b), 3 * 1024 + 512); }},
        {"header emptied", [=](const BoardDir& b) { resizeFile(hdr(b), 0); }},
        {"header deleted", [=](const BoardDir& b) { fs::remove(hdr(b)); }},
        {"purged to ten messages, both files renamed over",
         [=](const BoardDir& b) {
             renameOver(txt(b), texts(111, 120, "new"));
             renameOver(hdr(b), headerRecords(111, 120, "new"));
         }},
        {"header renamed over with the texts' ranges pointing past the old file",
         [=](const BoardDir& b) {
             std::string records;
             for (int number = firstNumber; number < firstNumber + messageCount; ++number)
                 records += encodeHeaderRecord(messageOf(number), 1 << 20, 4096);
             renameOver(hdr(b), records);
         }},
        {"text cut to ten bytes", [=](const BoardDir& b) { resizeFile(txt(b), 10); }},
        {"text emptied", [=](const BoardDir& b) { resizeFile(txt(b), 0); }},
        {"text renamed over by a shorter one",
         [=](const BoardDir& b) { renameOver(txt(b), texts(101, 103, "new")); }},
    };
}

struct Place {
    const char* name;
    std::vector<Key> before; // keys from the conference list to where the change happens
    std::vector<Key> after;  // keys that read the changed files there
};

std::vector<Place> places() {
    const Key save[] = {keyAltS,       plainKey('L'), plainKey('I'),
                        plainKey('V'), plainKey('E'), keyEnter};
    return {
        {"message list page draw", {keyEnter}, {keyPgDn, keyPgUp, keyEnd, keyHome}},
        {"reader opened from the list", {keyEnter, keyEnd}, {keyEnter}},
        {"reader on to the next message", {keyEnter, keyEnd, keyEnter, keyLeft}, {keyRight}},
        {"reader back to the list and in again", {keyEnter, keyEnter}, {keyEsc, keyEnd, keyEnter}},
        {"same-subject search", {keyEnter, keyEnter}, {plainKey('+'), plainKey('+')}},
        // A file grown past the index must not lead the search, or End, past the index.
        {"same-subject search from the last message",
         {keyEnter, keyEnd, keyEnter, keyLeft},
         {keyRight, plainKey('+'), keyEnd, plainKey('-')}},
        {"message number typed in the reader",
         {keyEnter, keyEnter},
         {keyAltG, plainKey('1'), plainKey('0'), plainKey('3'), keyEnter}},
        {"save", {keyEnter, keyEnd, keyEnter}, {std::begin(save), std::end(save)}},
    };
}

bool isReaderPage(const Page& page) {
    std::string label;
    for (int column = 1; column <= 8; ++column)
        label += static_cast<char>(page.at(1, column).ch);
    return label == "Area   :";
}

std::string rowText(const Page& page, int row, int first = 1, int last = screenColumns) {
    std::string text;
    for (int column = first; column <= last; ++column)
        text += static_cast<char>(page.at(row, column).ch);
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// A prompt's box covers the text rows it stands on.
bool showsPrompt(const Page& page) {
    std::string row = rowText(page, 13);
    return row.find("Filename:") != std::string::npos ||
           row.find("Message Number:") != std::string::npos;
}

// The message number a reader page shows on row 6, "Number : 117 (17 of 20) ".
long shownNumber(const Page& page) {
    return std::stol(rowText(page, 6, 10));
}

struct InDirectory {
    fs::path previous = fs::current_path();
    explicit InDirectory(const fs::path& dir) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(previous); }
};

} // namespace

TEST(LiveBoard, ChangesBetweenKeysNeverStopTheProgramOrShowBytesFromOutsideTheFiles) {
    for (const Change& change : changes()) {
        for (const Place& place : places()) {
            SCOPED_TRACE(std::string(change.name) + " at " + place.name);
            BoardDir board("twenty-messages-live");
            InDirectory inBoard(board.path); // where a save goes
            ProgramRun p;
            for (const Key& key : place.before)
                p.backend.press(key);
            std::vector<std::string> textVersions = {texts(101, 120, "m")};
            p.backend.then([&] {
                change.apply(board);
                textVersions.push_back(board.read("M0001.TXT"));
            });
            for (const Key& key : place.after)
                p.backend.press(key);
            // Leaves whichever screen it is on: reader, message list, conference list.
            p.backend.press({keyEsc, keyEsc, keyEsc});
            p.start(board, liveBase(), true);

            ASSERT_TRUE(p.ended);
            EXPECT_EQ(p.status, 0);
            EXPECT_EQ(p.backend.failure, std::nullopt);
            long highestShown = 0;
            for (const Page& page : p.backend.presentedPages) {
                if (!isReaderPage(page)) continue;
                highestShown = std::max(highestShown, shownNumber(page));
                if (showsPrompt(page)) continue;
                for (int row = 9; row <= 23; ++row) {
                    std::string text = rowText(page, row);
                    EXPECT_TRUE(text.empty() || isLineOfAny(text, textVersions))
                        << "row " << row << ": " << text;
                }
            }
            std::string pointer = board.read("USERS.SPM").substr(0, 4);
            EXPECT_EQ(pointer, longBytes(static_cast<std::uint32_t>(highestShown)));
            if (std::string(place.name) == "save") {
                EXPECT_TRUE(board.exists("LIVE.OMR"));
            }
        }
    }
}

// The list keeps the count it loaded; the records the file no longer holds read as all zeros,
// in the reader (number 0, empty fields, no text) and in the list's rows (number 0, blank names).
TEST(LiveBoard, ARecordNoLongerThereReadsAsEmptyInTheReaderAndTheList) {
    BoardDir board("three-messages-cut-to-one");
    ConferenceSpec conference{"Cut"};
    for (int number : {101, 102, 103})
        conference.messages.push_back(messageOf(number));
    BaseSpec base;
    base.conferences.push_back(conference);

    ProgramRun p;
    p.backend.press(keyEnter);
    p.backend.then([&] { resizeFile(board.path / "M0001.HDR", 1024 + 700); });
    p.backend.press({keyDown, keyDown, keyEnter});
    std::vector<std::string> reader;
    p.backend.then([&] {
        for (int row : {3, 4, 5, 6, 9})
            reader.push_back(rowText(p.page(Layer::reader), row, 1, 66));
    });
    p.backend.press(keyEsc);
    p.start(board, base, true);

    EXPECT_FALSE(p.ended);
    EXPECT_EQ(reader, (std::vector<std::string>{
                          "From   :", "To     :", "Subject:", "Number : 0 (3 of 3)", ""}));
    ASSERT_EQ(p.shownLayer(), Layer::list);
    EXPECT_EQ(p.text(Layer::list, 6, 5, 75),
              "     101   Ann                 Bob                 Live" + std::string(16, ' '));
    EXPECT_EQ(p.text(Layer::list, 7, 5, 75), "       0" + std::string(63, ' '));
    EXPECT_EQ(p.text(Layer::list, 8, 5, 75), " \xfb     0" + std::string(63, ' '));
    // Only a message numbered 0 was shown, which raises no pointer.
    EXPECT_EQ(board.read("USERS.SPM").substr(0, 4), longBytes(0));
}
