// The maildir export in-process: a maildir per conference with a file per message named by its
// record, the mbox's message without its "From " line and quoting, the board's received flag as
// the seen flag, one file per message whatever a mail reader renamed, and an update that writes
// only what changed and removes only the export's own files of messages no longer written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "board_dir.h"
#include "export/export_run.h"
#include "export_decoding.h"
#include "formats/maildir_names.h"
#include "formats/same_bytes_file.h"
#include "msgbase/file_error.h"
#include "special_files.h"
#include "tools/base_builder.h"

namespace {

namespace fs = std::filesystem;

ExportSummary exportInto(const BoardDir& board, const BaseSpec& base, ExportFormat format,
                         const std::string& destination, bool update = false,
                         std::optional<std::string> find = std::nullopt) {
    writeBase(base, board.path / "base");
    ExportRun run;
    run.options.format = format;
    run.options.destination = (board.path / destination).string();
    run.options.update = update;
    run.messageBaseDir = (board.path / "base").string() + "/";
    if (find) run.find = makeFindText(*find);
    Progress progress;
    return runExport(run, progress);
}

MessageSpec message(std::int32_t number, std::string text, std::uint8_t flags = 0,
                    std::int32_t replyTo = 0) {
    MessageSpec m{number, "Writer " + std::to_string(number), "All",
                  "Subject " + std::to_string(number), "12-22-26 14:30"};
    m.text = std::move(text);
    m.flags = flags;
    m.replyTo = replyTo;
    return m;
}

BaseSpec loungeBase() {
    BaseSpec base;
    ConferenceSpec lounge{"Lounge"};
    lounge.messages = {message(1, "From the start\r>From a quote\rplain\r"),
                       message(2, "Seen.\r", receivedFlag, 1), message(3, "tail without CR"),
                       message(4, "", receivedFlag)};
    base.conferences = {lounge, ConferenceSpec{"Empty"}};
    return base;
}

std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// An mbox's messages as a maildir holds them: no "From " line, one '>' taken from each quoted
// line, no blank line after the body.
std::vector<std::string> mboxAsFiles(const std::string& mbox) {
    std::vector<std::string> messages;
    for (std::size_t start = 0; start < mbox.size();) {
        std::size_t next = mbox.find("\nFrom ", start);
        std::size_t end = next == std::string::npos ? mbox.size() : next + 1;
        std::string message = mbox.substr(start, end - start);
        std::size_t bodyStart = message.find("\n\n") + 2;
        messages.push_back(
            message.substr(message.find('\n') + 1, bodyStart - message.find('\n') - 1) +
            decoding::unquoteMboxrd(message.substr(bodyStart, message.size() - bodyStart - 1)));
        start = end;
    }
    return messages;
}

struct FileState {
    ino_t inode = 0;
    std::int64_t changed = 0; // seconds
};

FileState stateOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return {status.st_ino, static_cast<std::int64_t>(status.st_mtim.tv_sec)};
}

// Sets a file's time of change back a day, so a file written again shows it without waiting.
void ageFile(const fs::path& path) {
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(MaildirExport, AFilePerMessageAsTheMboxHasItWithoutFromLineOrQuoting) {
    BoardDir board("maildir");
    ExportSummary summary = exportInto(board, loungeBase(), ExportFormat::maildir, "md");
    EXPECT_EQ(summary.messages, 4);
    exportInto(board, loungeBase(), ExportFormat::mbox, "mail");

    fs::path cur = board.path / "md/M0001/cur";
    EXPECT_EQ(namesIn(cur), (std::set<std::string>{"M0001.0000000001:2,", "M0001.0000000002:2,S",
                                                   "M0001.0000000003:2,", "M0001.0000000004:2,S"}));
    EXPECT_EQ(namesIn(board.path / "md"), (std::set<std::string>{"M0001", "M0002"}));
    for (const char* folder : {"M0001/new", "M0001/tmp", "M0002/cur", "M0002/new", "M0002/tmp"})
        EXPECT_TRUE(fs::is_empty(board.path / "md" / folder)) << folder;

    std::vector<std::string> expected = mboxAsFiles(board.read("mail/M0001.mbox"));
    ASSERT_EQ(expected.size(), 4u);
    int record = 0;
    for (const std::string& name : namesIn(cur)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFileBytes(cur / name), expected[static_cast<std::size_t>(record++)]);
    }
    std::string first = readFileBytes(cur / "M0001.0000000001:2,");
    EXPECT_EQ(first.substr(0, 6), "From: ");
    EXPECT_NE(first.find("\n\nFrom the start\n>From a quote\nplain\n"), std::string::npos) << first;
    EXPECT_EQ(first.back(), '\n');
    std::string empty = readFileBytes(cur / "M0001.0000000004:2,S");
    EXPECT_EQ(empty.find("\n\n"), empty.size() - 2); // the header, and no body at all
}

TEST(MaildirNames, AreTheExportsOwnAndNothingElse) {
    EXPECT_EQ(maildirName(1, 42, seenFlag), "M0001.0000000042:2,S");
    EXPECT_EQ(maildirName(12345, 7, maildirFlag('F') | maildirFlag('R') | maildirFlag('a')),
              "M12345.0000000007:2,FRa");
    EXPECT_EQ(maildirName(3, 2147483647, 0), "M0003.2147483647:2,");
    struct Case {
        const char* name;
        int record; // 0: none of the export's
        const char* flags;
    };
    const Case cases[] = {
        {"M0001.0000000042:2,S", 42, "S"},
        {"M0001.0000000042:2,", 42, ""},
        {"M0001.0000000042:2,DFPRST", 42, "DFPRST"},
        {"M0002.0000000042:2,S", 0, ""},  // another conference's
        {"M0001.000000042:2,S", 0, ""},   // nine digits
        {"M0001.0000000000:2,", 0, ""},   // no record 0
        {"M0001.9999999999:2,", 0, ""},   // past every record
        {"M0001.0000000042:2,SF", 0, ""}, // out of order
        {"M0001.0000000042:2,SS", 0, ""},
        {"M0001.0000000042:2,S1", 0, ""},
        {"M0001.0000000042:1,S", 0, ""},
        {"M0001.0000000042", 0, ""},
        {"M0001.0000000042.tmp12-0", 0, ""},
        {"notes.txt", 0, ""},
    };
    for (const Case& c : cases) {
        std::optional<MaildirNamed> named = readMaildirName(c.name, 1);
        EXPECT_EQ(named ? named->record : 0, c.record) << c.name;
        if (named) {
            MaildirFlags flags = 0;
            for (const char* letter = c.flags; *letter != '\0'; ++letter)
                flags |= maildirFlag(*letter);
            EXPECT_EQ(named->flags, flags) << c.name;
        }
    }
}

// A mail reader renames a file as it sets flags; an export after it keeps one file a message.
// An update leaves a message whose bytes are the same as it is, and removes the files of messages
// gone, never anything that is not a regular file of the export's naming.
TEST(MaildirExport, AnUpdateWritesOnlyWhatChangedAndRemovesOnlyItsOwnFiles) {
    BoardDir board("update");
    exportInto(board, loungeBase(), ExportFormat::maildir, "md");
    fs::path cur = board.path / "md/M0001/cur";
    fs::rename(cur / "M0001.0000000001:2,", cur / "M0001.0000000001:2,FS"); // read and flagged
    for (const std::string& name : namesIn(cur))
        ageFile(cur / name);
    FileState kept = stateOf(cur / "M0001.0000000001:2,FS");
    FileState second = stateOf(cur / "M0001.0000000002:2,S");
    // What is not the export's: a file of the user's, another conference's name, flags out of
    // order, a link and a FIFO under names of records that will be gone.
    std::ofstream(cur / "notes.txt") << "mine";
    std::ofstream(cur / "M0002.0000000001:2,") << "not this conference's";
    std::ofstream(cur / "M0001.0000000004:2,SF") << "flags out of order";
    fs::create_directories(board.path / "elsewhere");
    std::ofstream(board.path / "elsewhere/file") << "kept";
    fs::create_symlink("../../../elsewhere/file", cur / "M0001.0000000005:2,");
    ASSERT_EQ(::mkfifo((cur / "M0001.0000000006:2,").c_str(), 0600), 0);

    // The board changes: message 2's text, and message 4 is gone.
    BaseSpec changed = loungeBase();
    changed.conferences[0].messages[1].text = "Seen, and changed.\r";
    changed.conferences[0].messages.pop_back();
    ExportSummary summary = exportInto(board, changed, ExportFormat::maildir, "md", true);
    EXPECT_EQ(summaryLine(summary),
              "veyomr-export: 3 messages of 2 conferences, 2 unchanged, 1 file removed");
    EXPECT_EQ(namesIn(cur), (std::set<std::string>{"M0001.0000000001:2,FS", "M0001.0000000002:2,S",
                                                   "M0001.0000000003:2,", "notes.txt",
                                                   "M0002.0000000001:2,", "M0001.0000000004:2,SF",
                                                   "M0001.0000000005:2,", "M0001.0000000006:2,"}));
    FileState left = stateOf(cur / "M0001.0000000001:2,FS");
    EXPECT_EQ(left.inode, kept.inode);
    EXPECT_EQ(left.changed, kept.changed);
    EXPECT_NE(stateOf(cur / "M0001.0000000002:2,S").changed, second.changed);
    EXPECT_NE(readFileBytes(cur / "M0001.0000000002:2,S").find("Seen, and changed."),
              std::string::npos);
    EXPECT_EQ(kindOf(cur / "M0001.0000000005:2,"), S_IFLNK);
    EXPECT_EQ(kindOf(cur / "M0001.0000000006:2,"), S_IFIFO);
    EXPECT_EQ(board.read("elsewhere/file"), "kept");
    EXPECT_EQ(stateOf(cur / "M0001.0000000003:2,").changed, 1000000000); // unchanged too

    // Written anew, a message keeps the flags a reader gave it but the seen flag, the board's:
    // message 1 is not received. No second file of it is left beside.
    exportInto(board, changed, ExportFormat::maildir, "md");
    EXPECT_TRUE(fs::exists(cur / "M0001.0000000001:2,F"));
    EXPECT_FALSE(fs::exists(cur / "M0001.0000000001:2,FS"));

    // An update after a search keeps only the messages found.
    exportInto(board, changed, ExportFormat::maildir, "md", true, "changed");
    std::set<std::string> found;
    for (const std::string& name : namesIn(cur))
        if (name.substr(0, 6) == "M0001." && kindOf(cur / name) == S_IFREG &&
            readMaildirName(name, 1))
            found.insert(name);
    EXPECT_EQ(found, std::set<std::string>{"M0001.0000000002:2,S"});
    EXPECT_TRUE(fs::exists(cur / "notes.txt"));
}

// A text longer than the pieces an update compares: one changed at its very end is written whole,
// the part that matched copied from the earlier file, and one unchanged is left as it is.
TEST(MaildirExport, AnUpdateComparesALongMessagePieceByPiece) {
    BoardDir board("long-update");
    std::string text;
    for (int line = 0; text.size() < (3u << 20); ++line)
        text += "Line " + std::to_string(line) + " of a long message, From here on.\r";
    BaseSpec base;
    base.conferences = {ConferenceSpec{"Long"}};
    base.conferences[0].messages = {message(1, text), message(2, text + "x")};
    exportInto(board, base, ExportFormat::maildir, "md");
    fs::path cur = board.path / "md/M0001/cur";
    ageFile(cur / "M0001.0000000001:2,");
    ageFile(cur / "M0001.0000000002:2,");

    base.conferences[0].messages[1].text = text + "y";
    exportInto(board, base, ExportFormat::maildir, "md", true);
    EXPECT_EQ(stateOf(cur / "M0001.0000000001:2,").changed, 1000000000);
    EXPECT_NE(stateOf(cur / "M0001.0000000002:2,").changed, 1000000000);
    std::string updated = readFileBytes(cur / "M0001.0000000002:2,");
    exportInto(board, base, ExportFormat::maildir, "fresh");
    EXPECT_EQ(updated, readFileBytes(board.path / "fresh/M0001/cur/M0001.0000000002:2,"));
    EXPECT_EQ(updated.substr(updated.size() - 3), "\ny\n");

    // A shorter text than the file: its bytes all match, but the file goes on.
    base.conferences[0].messages[0].text = text.substr(0, text.size() - 1);
    exportInto(board, base, ExportFormat::maildir, "md", true);
    exportInto(board, base, ExportFormat::maildir, "fresh");
    EXPECT_EQ(readFileBytes(cur / "M0001.0000000001:2,"),
              readFileBytes(board.path / "fresh/M0001/cur/M0001.0000000001:2,"));
}

TEST(SameBytesFile, OnlyARegularFileOfExactlyTheBytesIsTheSame) {
    BoardDir dir("same-bytes");
    dir.write("file", "abc");
    fs::create_symlink("file", dir.path / "link");
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0); // nobody writes: never waited on
    int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
    struct Case {
        const char* name;
        std::string bytes;
        bool same;
    };
    const Case cases[] = {
        {"file", "abc", true},  {"file", "ab", false},  {"file", "abcd", false},
        {"file", "abd", false}, {"file", "", false},    {"link", "abc", false},
        {"fifo", "", false},    {"missing", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holdsSameBytes(directory, c.name, c.bytes), c.same) << c.name << " " << c.bytes;

    // In pieces; once one differs the check says so to the end, and the part that matched is
    // there to be copied.
    SameBytesCheck check;
    ASSERT_TRUE(beginSameBytesCheck(directory, "file", check));
    EXPECT_TRUE(compareSameBytes(check, "ab"));
    EXPECT_FALSE(compareSameBytes(check, "x"));
    EXPECT_FALSE(compareSameBytes(check, "c"));
    EXPECT_FALSE(endSameBytesCheck(check));
    std::string matched;
    EXPECT_TRUE(forMatchedBytes(check, [&](std::string_view piece) { matched += piece; }));
    EXPECT_EQ(matched, "ab");
    ::close(directory);
}

// What stands where a message goes and is no regular file stays as it is, and the export ends
// there with its name: never a FIFO written into or a device replaced.
TEST(MaildirExport, WhatIsNoRegularFileAtAMessagesNameIsRefused) {
    BoardDir board("special-at-a-name");
    fs::path cur = board.path / "md/M0001/cur";
    fs::create_directories(cur);
    ASSERT_EQ(::mkfifo((cur / "M0001.0000000002:2,S").c_str(), 0600), 0);
    try {
        exportInto(board, loungeBase(), ExportFormat::maildir, "md");
        ADD_FAILURE() << "the export went through";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path, (cur / "M0001.0000000002:2,S").string());
        EXPECT_EQ(error.reason, "not a regular file");
    }
    EXPECT_EQ(kindOf(cur / "M0001.0000000002:2,S"), S_IFIFO);
    EXPECT_TRUE(fs::is_empty(board.path / "md/M0001/tmp"));
}

} // namespace
