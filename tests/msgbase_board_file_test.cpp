/*
 * Checks that board files are found whatever case their names are spelled in, that an exact name
 * comes before other spellings, and that missing files read as empty while other open failures are
 * thrown. The tests that need a whole base let writeBase create it under upper-case names and only
 * then rename files, since the renames start from those names. The readers then run over the
 * directory and their results are compared as one value. The last test counts directory listings
 * through a BoardDirectory kept across calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "msgbase/board_file.h"
#include "msgbase/conference_file.h"
#include "msgbase/file_error.h"
#include "msgbase/header_file.h"
#include "msgbase/last_read.h"
#include "msgbase/message_text.h"
#include "tests/board_dir.h"

namespace {

// One conference of one message, its pointer at 5.
BaseSpec oneMessageBase() {
    BaseSpec base;
    // The carriage return ends the message's only line, so the readers are expected to give "hi"
    // without it.
    base.conferences.push_back({.name = "Dos Copy",
                                .highNumber = 9,
                                .lastRead = 5,
                                .messages = {{.number = 9, .from = "Sam", .text = "hi\r"}}});
    return base;
}

// Everything the readers can tell of the base, one value per reader.
struct BaseSeen {
    int conferences;
    std::string name;
    int messages;
    std::string from;
    std::vector<std::string> lines;
    std::int32_t lastRead;
    // Comparing member by member lets one EXPECT_EQ cover the results from all four files.
    bool operator==(const BaseSeen&) const = default;
};

// Reads message 1 of conference 1 through each reader in turn. The text is located by the offset
// and length from the header, so a header taken from the wrong file spoils the lines as well. An
// absent base gets through too: its header reads as zeros, which asks for no text.
BaseSeen readWholeBase(const std::string& prefix) {
    BaseSeen seen;
    BoardDirectory board(prefix);
    ConferenceFile conferences = openConferenceFile(board);
    seen.conferences = readConferenceCount(conferences);
    seen.name = readConferenceRecord(conferences, 1).name;
    closeConferenceFile(conferences);
    seen.messages = readMessageCount(board, 1);
    HeaderFile headers = openHeaderFile(board, 1);
    MessageHeader header = readHeader(headers, 1);
    closeHeaderFile(headers);
    seen.from = fieldValue(header.fromName);
    MessageLines text = loadMessageLines(board, 1, header.textOffset, header.textLength);
    for (int number = 1; number <= text.lineCount(); ++number)
        seen.lines.emplace_back(text.line(number));
    // The count read above bounds the lookup. With 0 conferences, conference 1 lies outside the
    // block and its pointer is 0.
    seen.lastRead = readLastRead(board, 1, seen.conferences);
    return seen;
}

const BaseSeen oneMessageSeen{1, "Dos Copy", 1, "Sam", {"hi"}, 5};
const BaseSeen nothingSeen{0, "", 0, "", {}, 0};

// Each pair is the present name and the new one, both relative to the board's directory.
void renameAll(const BoardDir& board, const std::vector<std::pair<std::string, std::string>>& to) {
    for (const auto& [from, name] : to)
        std::filesystem::rename(board.path / from, board.path / name);
}

} // namespace

// Both fixtures must give the same result as the exact names, so the spelling affects only the
// lookup and not what is read.
TEST(BoardFile, NamesInAnotherCaseAreFound) {
    struct Case {
        const char* fixture;
        std::vector<std::pair<std::string, std::string>> renames;
    } cases[] = {
        {"base-in-lower-case",
         {{"MCONF.DAT", "mconf.dat"},
          {"USERS.SPM", "users.spm"},
          {"M0001.HDR", "m0001.hdr"},
          {"M0001.TXT", "m0001.txt"}}},
        {"base-in-mixed-case",
         {{"MCONF.DAT", "Mconf.Dat"},
          {"USERS.SPM", "Users.spm"},
          {"M0001.HDR", "m0001.Hdr"},
          {"M0001.TXT", "M0001.tXT"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoardDir board(c.fixture);
        writeBase(oneMessageBase(), board.path);
        renameAll(board, c.renames);
        EXPECT_EQ(readWholeBase(board.prefix()), oneMessageSeen);
    }
}

// The lower-case prefix puts the exact names after their upper-case copies in byte order, so
// picking the first match would read the copies.
TEST(BoardFile, ExactNameWinsOverAnotherCase) {
    // 'B' is 0x42 and 'b' is 0x62, so "BOARD-MCONF.DAT" sorts before "board-MCONF.DAT".
    BoardDir board("base-beside-upper-case-copies");
    writeBase(oneMessageBase(), board.path);
    renameAll(board, {{"MCONF.DAT", "board-MCONF.DAT"},
                      {"USERS.SPM", "board-USERS.SPM"},
                      {"M0001.HDR", "board-M0001.HDR"},
                      {"M0001.TXT", "board-M0001.TXT"}});
    // Copies that would read differently: 2 conferences, no messages, pointer 77.
    board.write("BOARD-MCONF.DAT", std::string(2048, 'c'));
    board.write("BOARD-M0001.HDR", "");
    board.write("BOARD-USERS.SPM", longBytes(77));
    EXPECT_EQ(readWholeBase(board.prefix() + "board-"), oneMessageSeen);

    // The write must choose the same file as the read. Conference 1's pointer is the first four
    // bytes, which go from 5 to 30 in the exact file while the copy keeps its 77.
    writeLastRead(BoardDirectory(board.prefix() + "board-"), 1, 30, true);
    EXPECT_EQ(board.read("board-USERS.SPM").substr(0, 4), longBytes(30));
    EXPECT_EQ(board.read("BOARD-USERS.SPM"), longBytes(77));
}

TEST(BoardFile, WriteBackGoesIntoTheFileOfAnotherCase) {
    BoardDir board("pointer-file-in-lower-case");
    // The stored 4 is below the 30 written next, so the write is not held back by a higher
    // pointer.
    board.write("users.spm", longBytes(4) + "unused-9b");
    writeLastRead(board.directory(), 1, 30, true);
    // One name in the directory shows that no USERS.SPM was created beside the lower-case file.
    EXPECT_EQ(board.names(), (std::set<std::string>{"users.spm"}));
    EXPECT_EQ(board.read("users.spm"), longBytes(30) + "unused-9b");
}

TEST(BoardFile, PrefixWithoutDirectoryLooksInTheCurrentDirectory) {
    BoardDir board("base-in-lower-case-in-current-directory");
    writeBase(oneMessageBase(), board.path);
    // The text and pointer files keep their exact names, so both kinds of lookup run with an empty
    // prefix.
    renameAll(board, {{"MCONF.DAT", "mconf.dat"}, {"M0001.HDR", "m0001.hdr"}});
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(board.path);
    BaseSeen seen = readWholeBase("");
    // The current directory belongs to the whole process, so it is put back before the result is
    // checked and before later tests run.
    std::filesystem::current_path(before);
    EXPECT_EQ(seen, oneMessageSeen);
}

// The prefix is put verbatim before the name, so it may end in part of a name.
TEST(BoardFile, PrefixEndingInsideANameMatchesTheWholeName) {
    BoardDir board("base-with-name-prefix");
    writeBase(oneMessageBase(), board.path);
    // The part of the name that comes from the prefix may differ in case too: "board-" plus
    // "USERS.SPM" has to find "BOARD-USERS.SPM".
    renameAll(board, {{"MCONF.DAT", "board-mconf.dat"},
                      {"USERS.SPM", "BOARD-USERS.SPM"},
                      {"M0001.HDR", "Board-M0001.HDR"},
                      {"M0001.TXT", "board-m0001.txt"}});
    EXPECT_EQ(readWholeBase(board.prefix() + "board-"), oneMessageSeen);
}

TEST(BoardFile, MissingFilesReadAsEmptyAndAreNotCreated) {
    BoardDir board("empty-directory");
    EXPECT_EQ(readWholeBase(board.prefix()), nothingSeen);
    HeaderFile headers = openHeaderFile(board.directory(), 1);
    // A header file that was not there still gives a usable handle, one that holds no records.
    EXPECT_EQ(readStatusFlags(headers, 1), 0);
    closeHeaderFile(headers);
    EXPECT_TRUE(board.names().empty());

    // Here the directory itself is missing, which must read the same way as a directory without
    // the files.
    const std::string absent = board.prefix() + "no-such-dir/";
    EXPECT_EQ(readWholeBase(absent), nothingSeen);
    EXPECT_TRUE(board.names().empty());
}

TEST(BoardFile, OtherOpenFailuresAreReported) {
    BoardDir board("board-files-that-are-directories");
    // A directory in a file's place exists but cannot be read as a file, so it must not pass for a
    // missing one. One name is in lower case to check which spelling the error carries.
    for (const char* name : {"MCONF.DAT", "m0001.hdr", "M0001.TXT", "USERS.SPM"})
        std::filesystem::create_directory(board.path / name);
    struct Case {
        const char* what;
        // The call is stored and run later, inside the try block, so that its exception is caught
        // for its own case.
        std::function<void()> read;
        std::string path;
    } cases[] = {
        {"conference file", [&] { openConferenceFile(board.directory()); }, "MCONF.DAT"},
        {"header file", [&] { readMessageCount(board.directory(), 1); }, "m0001.hdr"},
        {"text file", [&] { loadMessageLines(board.directory(), 1, 0, 1); }, "M0001.TXT"},
        {"pointer file", [&] { readLastRead(board.directory(), 1, 1); }, "USERS.SPM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            // Reached only when nothing was thrown; without it a reader that swallowed the failure
            // would pass.
            ADD_FAILURE() << "opening a directory did not fail";
        } catch (const FileError& error) {
            // The path must be that of the file found, "m0001.hdr" for the header file, and not
            // the upper-case name asked for.
            EXPECT_EQ(error.path, board.prefix() + c.path);
        }
    }
}

namespace {

// Every spelling of `name` with its letters in either case.
std::vector<std::string> caseVariants(const std::string& name) {
    // Starts from one empty spelling and extends each by the next character. A letter doubles the
    // number and the dot leaves it alone, so the 8 letters of "USERS.SPM" give 256 spellings.
    std::vector<std::string> variants{""};
    for (char c : name) {
        std::vector<std::string> longer;
        for (const std::string& start : variants) {
            // The upper-case form goes in first, which keeps the all-upper-case spelling at the
            // front; the test below relies on that when it erases the first element.
            longer.push_back(start + static_cast<char>(std::toupper(c)));
            if (std::isalpha(static_cast<unsigned char>(c)))
                longer.push_back(start + static_cast<char>(std::tolower(c)));
        }
        variants = std::move(longer);
    }
    return variants;
}

// The iterator's order is unspecified, and names are kept in that order without sorting.
std::vector<std::string> listedOrder(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// Of many spellings and no exact one, the byte-order first is the one read and written, whatever
// order the directory lists them in.
TEST(BoardFile, OfSeveralOtherCasesTheByteOrderFirstIsReadAndWritten) {
    BoardDir board("users-in-every-case-but-the-exact-one");
    std::vector<std::string> variants = caseVariants("USERS.SPM");
    variants.erase(variants.begin()); // the exact name itself
    // Each file starts with pointer 7 and ends in its own spelling, so a change can be traced to
    // one file.
    for (const std::string& variant : variants)
        board.write(variant, longBytes(7) + variant);
    // This is "USERS.SPm": upper-case letters sort before lower-case ones, so the latest possible
    // lower-case letter gives the smallest name.
    std::string first = *std::min_element(variants.begin(), variants.end());
    // If the listing began with this name, a lookup that took the first match listed would pass as
    // well, and the test would prove nothing.
    ASSERT_NE(listedOrder(board.path).front(), first) << "the listing is in byte order already";

    EXPECT_EQ(readLastRead(board.directory(), 1, 1), 7);
    writeLastRead(board.directory(), 1, 40, true);
    // Only the first name may have moved to 40; the other 254 files must still hold 7.
    for (const std::string& variant : variants)
        EXPECT_EQ(board.read(variant), longBytes(variant == first ? 40 : 7) + variant) << variant;
}

// Before, each open of a name in another case read the whole directory again: 0.2 s a message
// in a directory of 200,000 entries.
TEST(BoardFile, ADirectoryIsReadAgainOnlyOnceItHasChanged) {
    BoardDir board("base-in-lower-case-listed-once");
    writeBase(oneMessageBase(), board.path);
    renameAll(board, {{"MCONF.DAT", "mconf.dat"},
                      {"M0001.HDR", "m0001.hdr"},
                      {"M0001.TXT", "m0001.txt"},
                      {"USERS.SPM", "users.spm"}});
    // The listing and its counter live in this object, so the same one has to serve all the calls
    // below.
    BoardDirectory directory(board.prefix());
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(readMessageCount(directory, 1), 1);
        EXPECT_EQ(readLastRead(directory, 1, 1), 5);
        // A name with no match comes back as prefix plus the name asked for, and looking for it
        // again must not cause another listing.
        EXPECT_EQ(findBoardFile(directory, "M0002.HDR"), board.prefix() + "M0002.HDR");
    }
    EXPECT_EQ(directory.listing.listings, 1);

    // A spelling that comes first in byte order, added later, is seen at once.
    board.write("Users.spm", longBytes(6));
    // 'U' sorts before 'u', so "Users.spm" with pointer 6 now takes the place of "users.spm" with
    // 5.
    EXPECT_EQ(readLastRead(directory, 1, 1), 6);
    EXPECT_EQ(directory.listing.listings, 2);
    std::filesystem::remove(board.path / "Users.spm");
    // Removing the file is a change as well: the old listing would still name a file that is gone.
    EXPECT_EQ(readLastRead(directory, 1, 1), 5);
    EXPECT_EQ(directory.listing.listings, 3);
}
