// Alt-S: the saved file byte for byte, replacing an earlier one, and saves that cannot be made.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/replacing_file.h"
#include "in_directory.h"
#include "reader_fixture.h"
#include "screens/save_message.h"
#include "special_files.h"

using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

// The saved file ends its lines with CR LF, while a message's text in the base ends them with a
// bare CR. Expected files are built from these pieces, so a wrong line end anywhere in the output
// shows as a byte difference. Each rule is 73 characters and its line end, 75 bytes.
const std::string crlf = "\r\n";
const std::string doubleRule = std::string(73, '=') + crlf;
const std::string singleRule = std::string(73, '-') + crlf;

BaseSpec baseOf(ConferenceSpec conference) {
    BaseSpec base;
    base.conferences.push_back(std::move(conference));
    return base;
}

// Message 5 of a conference whose last record carries 120.
ConferenceSpec generalChat(const MessageSpec& message) {
    ConferenceSpec conference{"General chat"};
    // The second record is there for its number: the header line reads "5 of    120" from the last
    // record's 120, though the conference holds only two messages.
    conference.messages = {message, MessageSpec{120}};
    return conference;
}

MessageSpec messageFive() {
    MessageSpec m{5, "Dana Whitlock", "All", "Modem init strings"};
    m.date = "12-22-26 14:30";
    // Only the CR ends a line here. The LF after the first CR is therefore not part of a line end
    // and becomes the first character of the second line, which the expected text in threeLines
    // keeps.
    m.text = "DW> one\r\ntwo\rthree\r";
    return m;
}

// The tags must bring their own line ends, because where those fall depends on the flags. The
// reply line, when there is one, stands between the number line and the conference line and also
// brings its own end. The last message number is padded to six places, so 120 has three spaces of
// padding after the separating one.
std::string headerLines(const std::string& tags, const std::string& replyLine = "") {
    return doubleRule + tags + doubleRule + "Number  : 5 of    120        Date: 12-22-26 14:30 " +
           crlf + replyLine + "Confer  : General chat" + crlf + "From    : Dana Whitlock" + crlf +
           "To      : All" + crlf + "Subject : Modem init strings" + crlf + singleRule;
}

// The three lines of messageFive as saved. The kept LF follows the CR LF of the first line, so the
// bytes there are CR LF LF before "two".
const std::string threeLines = "DW> one" + crlf + "\ntwo" + crlf + "three" + crlf;

// Opens message 1 of `base`, saves it under `name` with Enter, and gives the run for checks.
struct SaveRun : ReaderRun {
    SaveRun(const std::string& fixture, const BaseSpec& base) : ReaderRun(fixture, base) {}
    // Names typed in the box are relative, so this makes the saves land beside the board's files,
    // where board.read and board.names look for them. It is held by pointer so that a test can
    // drop it and enter another directory.
    std::unique_ptr<InDirectory> here = std::make_unique<InDirectory>(board.path);
    // Only queues the keys. Nothing is saved until read(1) runs the reader and plays them, so
    // checks on the file belong after that call, and checks on the screen in between belong in a
    // backend.then callback queued at the right place.
    void save(const std::string& name, const Key& closing = keyEnter) {
        backend.press(keyAltS);
        backend.type(name);
        backend.press(closing);
    }
};

// One key for each character, so that a case table can hold plain names and names with an extended
// key in the same form.
std::vector<Key> keysOf(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text)
        keys.push_back(Key(1, c));
    return keys;
}

// The files the board has before any save. Tests compare the whole directory listing with this set
// plus the expected new names, so a leftover temporary file fails them as much as a missing save
// does.
std::set<std::string> boardFiles() {
    return {"MCONF.DAT", "USERS.SPM", "M0001.HDR", "M0001.TXT"};
}

} // namespace

// The has-replies and received tags each end their line, while the others do not, and a space with
// a line end closes the list. With no flag the space follows "<PUBLIC>" directly; with echoed, has
// replies and received the result is "<PUBLIC><ECHO><HAS REPLIES>", then "<RECEIVED>", then a line
// holding only the space.
TEST(SaveMessage, WritesTheTagsAsTheirLineEndsFall) {
    struct Case {
        const char* name;
        std::uint8_t flags;
        std::string tags;
    } cases[] = {
        {"no flag", 0, "<PUBLIC> " + crlf},
        {"private and echoed", isPrivateFlag | echoedFlag, "<PRIVATE><ECHO> " + crlf},
        {"has replies", hasRepliesFlag, "<PUBLIC><HAS REPLIES>" + crlf + " " + crlf},
        {"private and received", isPrivateFlag | receivedFlag,
         "<PRIVATE><RECEIVED>" + crlf + " " + crlf},
        {"echoed, has replies and received", echoedFlag | hasRepliesFlag | receivedFlag,
         "<PUBLIC><ECHO><HAS REPLIES>" + crlf + "<RECEIVED>" + crlf + " " + crlf},
        {"deleted and permanent are not saved", deletedFlag | permanentFlag, "<PUBLIC> " + crlf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageSpec message = messageFive();
        message.flags = c.flags;
        // A new board for each case, so the MSG1.OMR read below can only come from this case's
        // save.
        SaveRun r("message-5-of-120", baseOf(generalChat(message)));
        r.save("MSG1");
        r.read(1);
        EXPECT_EQ(r.board.read("MSG1.OMR"), headerLines(c.tags) + threeLines + doubleRule);
    }
}

// A reply number of 0 means no reply line, but a negative one counts as a reply: -4 gives "Reply
// To: -4". Text after the last CR is not a line, so "a tail with no CR" saves the same file as an
// empty text, with the single rule followed at once by the double one.
TEST(SaveMessage, AddsTheReplyLineOnlyForAReplyAndKeepsAnEmptyTextEmpty) {
    struct Case {
        const char* name;
        std::int32_t replyTo;
        std::string text;
        std::string expected;
    } cases[] = {
        {"a reply to 17", 17, messageFive().text,
         headerLines("<PUBLIC> " + crlf, "Reply To: 17" + crlf) + threeLines + doubleRule},
        {"a reply to a negative number", -4, messageFive().text,
         headerLines("<PUBLIC> " + crlf, "Reply To: -4" + crlf) + threeLines + doubleRule},
        {"no text lines", 0, "a tail with no CR", headerLines("<PUBLIC> " + crlf) + doubleRule},
        {"no text at all", 0, "", headerLines("<PUBLIC> " + crlf) + doubleRule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageSpec message = messageFive();
        message.replyTo = c.replyTo;
        message.text = c.text;
        SaveRun r("message-5-of-120", baseOf(generalChat(message)));
        r.save("MSG1");
        r.read(1);
        EXPECT_EQ(r.board.read("MSG1.OMR"), c.expected);
    }
}

// Each value breaks off by its own rule: the 61-character sender is cut to 30, the addressee
// "To\rhidden" stops at the CR, and the subject keeps all 61 characters.
TEST(SaveMessage, WritesTheValuesAsTheReaderCutsThem) {
    MessageSpec message{-7, std::string(61, 'f'), "To\rhidden", std::string(61, 's')};
    // The explicit length keeps the NUL inside the date, where a plain literal would end at it.
    // The 14 characters must come out whole, NUL included, followed by one space.
    message.date = std::string("12-22-26\0 14:3", 14);
    std::string text;
    // Lines of 141 to 143 characters, wider than an 80-column screen, and 250 of them: the save
    // must neither wrap them nor stop at what one screen shows.
    for (int i = 1; i <= 250; ++i)
        text += std::string(140, 'x') + std::to_string(i) + "\r";
    // The s suffix makes a string that goes on past the NUL; without it "end" and the CR would be
    // lost and the last line would never be tested.
    message.text = text + "\x01\xfe\0end\r"s;
    ConferenceSpec conference{"Wide"};
    // A last number of six digits fills its column exactly, so only the separating space stands
    // before it.
    conference.messages = {message, MessageSpec{123456}};
    SaveRun r("values-and-a-long-text", baseOf(conference));
    r.save("WIDE");
    r.read(1);
    std::string file = r.board.read("WIDE.OMR");
    std::string expectedHeader =
        doubleRule + "<PUBLIC> " + crlf + doubleRule +
        "Number  : -7 of 123456        Date: " + std::string("12-22-26\0 14:3 ", 15) + crlf +
        "Confer  : Wide" + crlf + "From    : " + std::string(30, 'f') + crlf + "To      : To" +
        crlf + "Subject : " + std::string(61, 's') + crlf + singleRule;
    // Stops the test on a short file, since the substr that takes the text below throws when its
    // start lies past the end.
    ASSERT_GE(file.size(), expectedHeader.size());
    EXPECT_EQ(file.substr(0, expectedHeader.size()), expectedHeader);
    std::string expectedText;
    for (int i = 1; i <= 250; ++i)
        expectedText += std::string(140, 'x') + std::to_string(i) + crlf;
    expectedText += "\x01\xfe\0end"s + crlf;
    EXPECT_EQ(file.substr(expectedHeader.size()), expectedText + doubleRule);
}

TEST(SaveMessage, TheBoxTakesTheNameAndEitherKeyEndsIt) {
    struct Case {
        const char* name;
        std::string typed;
        Key closing;
        std::set<std::string> created;
    } cases[] = {
        {"Enter on the empty field saves nothing", "", keyEnter, {}},
        {"Esc on the empty field saves nothing", "", keyEsc, {}},
        {"Esc saves like Enter", "MSG1", keyEsc, {"MSG1.OMR"}},
        {"eight characters at most", "ABCDEFGHIJ", keyEnter, {"ABCDEFGJ.OMR"}},
        {"the name is taken unchanged", "a b.c", keyEnter, {"a b.c.OMR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRun r("message-5-of-120", baseOf(generalChat(messageFive())));
        Page reader;
        bool boxShown = false;
        // Taken before Alt-S opens the box, to be compared with the page left after it closes.
        r.backend.then([&] { reader = r.page(Layer::reader); });
        r.backend.press(keyAltS);
        r.backend.then([&] {
            boxShown =
                r.shownLayer() == Layer::readerOverlay && r.shownText(13, 27, 35) == "Filename:";
        });
        r.backend.type(c.typed);
        r.backend.press(c.closing);
        r.read(1);
        EXPECT_TRUE(boxShown);
        // No exit is recorded, so the key that closed the box, Esc included, did not also leave
        // the reader.
        EXPECT_FALSE(r.exit.has_value());
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        EXPECT_FALSE(r.console.cursor.visible);
        EXPECT_EQ(r.page(Layer::reader), reader);
        std::set<std::string> expected = boardFiles();
        expected.insert(c.created.begin(), c.created.end());
        EXPECT_EQ(r.board.names(), expected);
    }
}

// The second message makes a shorter file than the first, its text being 8 bytes against 22. If
// the new bytes were laid over the old ones without dropping the rest, the end of the first save
// would remain; the check on the file's last bytes would catch that.
TEST(SaveMessage, SavingAgainUnderOneNameReplacesTheFile) {
    ConferenceSpec conference = generalChat(messageFive());
    conference.messages[1].text = "second\r";
    SaveRun r("message-5-of-120", baseOf(conference));
    r.save("MSG1");
    r.backend.press(keyRight);
    r.save("MSG1");
    r.read(1);
    std::string file = r.board.read("MSG1.OMR");
    EXPECT_NE(file.find("Number  : 120 of"), std::string::npos);
    EXPECT_EQ(file.find("DW> one"), std::string::npos);
    // The 8 is "second" with its CR LF, so this compares exactly the text and the closing rule.
    EXPECT_EQ(file.substr(file.size() - 8 - doubleRule.size()), "second" + crlf + doubleRule);
    EXPECT_EQ(r.board.names(), [] {
        auto names = boardFiles();
        names.insert("MSG1.OMR");
        return names;
    }());
}

TEST(SaveMessage, AFailedSaveIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        // Keys rather than a string, because F1 is a single key that puts two characters into the
        // name, a NUL and ";". The expected name "A\0;.OMR" is therefore 7 characters and is given
        // with its length.
        std::vector<Key> typed;
        std::string shownName;
        std::string reason;
    } cases[] = {
        {"a directory that does not exist", keysOf("nodir/x"), "nodir/x.OMR",
         "No such file or directory"},
        {"a name that is a directory", keysOf("DIR"), "DIR.OMR", "Is a directory"},
        {"an extended key in the name",
         {Key("A"), keyF1},
         std::string("A\0;.OMR", 7),
         "The name holds a control character"},
        {"a control character", keysOf("A\tB"), "A\tB.OMR", "The name holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRun r("message-5-of-120", baseOf(generalChat(messageFive())));
        // The directory has a file in it, so the test also shows that a refused save does not
        // clear away what stands under the name.
        fs::create_directory(r.board.path / "DIR.OMR");
        r.board.write("DIR.OMR/inside", "kept");
        r.board.write("OLD.OMR", "the earlier save");
        Page reader;
        std::string notice, reason;
        r.backend.then([&] { reader = r.page(Layer::reader); });
        r.backend.press(keyAltS);
        for (const Key& key : c.typed)
            r.backend.press(key);
        r.backend.press(keyEnter);
        r.backend.then([&] {
            EXPECT_EQ(r.shownLayer(), Layer::readerOverlay);
            // Both columns are included, so this reads 56 characters. What follows the message in
            // the row is not of interest, which is why the comparisons below look only at the
            // beginning.
            notice = r.shownText(11, 12, 67);
            reason = r.shownText(12, 12, 67);
            EXPECT_EQ(r.shownText(14, 32, 46), " Press any key ");
            EXPECT_EQ(r.cell(Layer::readerOverlay, 11, 12).bg, 4);
        });
        r.backend.press(keyEsc); // only closes the notice
        r.read(1);
        std::string expectedNotice = "The message could not be saved to " + c.shownName;
        EXPECT_EQ(notice.substr(0, expectedNotice.size()), expectedNotice);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
        EXPECT_FALSE(r.exit.has_value());
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        EXPECT_EQ(r.page(Layer::reader), reader);
        std::set<std::string> expected = boardFiles();
        expected.insert({"DIR.OMR", "OLD.OMR"});
        EXPECT_EQ(r.board.names(), expected);
        EXPECT_EQ(r.board.read("DIR.OMR/inside"), "kept");
        EXPECT_EQ(r.board.read("OLD.OMR"), "the earlier save");
    }
}

// A directory the user may not write to: the save fails, the earlier file stays, and nothing of
// the attempt is left behind. Root may write anywhere, so the save runs in a child process that
// gives up root first.
TEST(SaveMessage, NoPermissionLeavesTheEarlierFileAsItWas) {
    SaveRun r("message-5-of-120", baseOf(generalChat(messageFive())));
    fs::path locked = r.board.path / "locked";
    fs::create_directory(locked);
    // Must come before the chmod, which takes away the right to create files in the directory from
    // anyone but root.
    std::ofstream(locked / "OLD.OMR", std::ios::binary) << "the earlier save";
    ::chmod(locked.c_str(), 0555);
    // Queued in the parent; the child below starts as a copy of this process and plays the keys
    // from its own copy of the queue.
    r.save("locked/OLD");
    // The child reports only through its exit code: 0 when the notice and the reader are as
    // expected, 1 when they are not, 3 when root could not be given up. The group goes first,
    // because after setuid the process no longer has the right to change it. _exit skips the
    // destructors, so the child does not tear down the fixture the parent still uses.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
            std::string reason;
            r.backend.then([&] { reason = r.shownText(12, 12, 28); });
            r.backend.press(keyEsc);
            r.read(1);
            bool reported = reason == "Permission denied";
            bool stillReading = !r.exit.has_value() && r.shownLayer() == Layer::reader;
            _exit(reported && stillReading ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(readFileBytes(locked / "OLD.OMR"), "the earlier save");
    std::set<std::string> names;
    // Lists every entry, so a temporary file left by the attempt would show beside OLD.OMR.
    for (const auto& entry : fs::directory_iterator(locked))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"OLD.OMR"});
}

// Before, a FIFO or a device under the name was replaced by a plain file of the message, and
// the FIFO's reader got nothing. Now they take the message where they are; a FIFO that nobody
// reads is reported at once rather than waited on with the screen frozen.
TEST(SaveMessage, AFifoOrADeviceUnderTheNameTakesTheMessageAsItIs) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make; // the thing at PIPE.OMR; false: not here
        bool readerHolds;
        std::string reason; // the notice's; empty: saved
    };
    auto fifo = [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; };
    const Case cases[] = {
        {"a FIFO that is read", fifo, true, ""},
        {"a link to a FIFO that is read",
         [](const fs::path& p) {
             return ::mkfifo((p.parent_path() / "fifo").c_str(), 0600) == 0 &&
                    ::symlink("fifo", p.c_str()) == 0;
         },
         true, ""},
        {"a device", makeNullDevice, false, ""},
        {"a FIFO nobody reads", fifo, false, "No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRun r("message-5-of-120", baseOf(generalChat(messageFive())));
        fs::path target = r.board.path / "PIPE.OMR";
        // errno has to be read straight after make fails, before another call can change it. EPERM
        // skips the case; any other error is a failure of the test itself.
        if (!c.make(target)) {
            if (errno != EPERM) ADD_FAILURE() << std::strerror(errno); // only root makes devices
            continue;
        }
        mode_t kind = kindOf(target);
        std::set<std::string> before = r.board.names();
        // The reader must be there before the save runs, since opening a FIFO for writing without
        // waiting fails with ENXIO when nobody has it open for reading. The canonical path leads
        // through the link to the FIFO itself; an empty path stands for no reader.
        FifoReader reader(c.readerHolds ? fs::canonical(target) : fs::path());
        std::string reason;
        r.backend.press(keyAltS);
        r.backend.type("PIPE");
        r.backend.press(keyEnter);
        r.backend.then([&] {
            if (r.shownLayer() == Layer::readerOverlay) reason = r.shownText(12, 12, 67);
        });
        // Esc is queued only when a notice is expected, as otherwise it would reach the reader
        // itself.
        if (!c.reason.empty()) r.backend.press(keyEsc);
        r.read(1);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
        // Needed beside the prefix check, which passes for any notice when the expected reason is
        // empty.
        EXPECT_EQ(reason.empty(), c.reason.empty()) << reason;
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        if (c.readerHolds) {
            EXPECT_EQ(reader.drain(), headerLines("<PUBLIC> " + crlf) + threeLines + doubleRule);
        }
        EXPECT_EQ(kindOf(target), kind);
        // No name added or lost means that no temporary file stayed.
        EXPECT_EQ(r.board.names(), before);
    }
}

// A save follows a link the user made to a file of theirs, but a link that leads into the board's
// directory would have it replace a file the board uses: the header file here.
TEST(SaveMessage, ALinkIntoTheMessageBaseIsRefused) {
    struct Case {
        const char* name;
        std::string typed;
        std::string reason; // empty: saved through the link
    } cases[] = {
        {"a link to a board file", "evil", "A link there leads into the message base"},
        {"a folder that is a link to the base", "into/x",
         "A link there leads into the message base"},
        {"a link to a file outside the base", "mine", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRun r("message-5-of-120", baseOf(generalChat(messageFive())));
        BoardDir work("work");
        // The saves of this test must start from a directory outside the base, so that only the
        // links lead into it.
        r.here.reset();
        InDirectory inWork(work.path);
        fs::create_symlink(r.board.path / "M0001.HDR", work.path / "evil.OMR");
        // "into/x" names a file that does not exist yet, so here the refusal has to come from
        // where the folder leads, not from a link at the file's own name.
        fs::create_directory_symlink(r.board.path, work.path / "into");
        work.write("target", "the user's own");
        fs::create_symlink(work.path / "target", work.path / "mine.OMR");
        std::string header = r.board.read("M0001.HDR");
        std::set<std::string> before = r.board.names();
        std::string reason;
        r.save(c.typed);
        r.backend.then([&] {
            if (r.shownLayer() == Layer::readerOverlay) reason = r.shownText(12, 12, 67);
        });
        if (!c.reason.empty()) r.backend.press(keyEsc);
        r.read(1);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(reason.empty(), c.reason.empty()) << reason;
        EXPECT_EQ(r.board.read("M0001.HDR"), header);
        EXPECT_EQ(r.board.names(), before);
        // The link must survive the save: the new content goes into "target" behind it instead of
        // a plain file taking the link's place.
        EXPECT_TRUE(fs::is_symlink(work.path / "mine.OMR"));
        if (c.reason.empty()) {
            EXPECT_EQ(work.read("target"),
                      headerLines("<PUBLIC> " + crlf) + threeLines + doubleRule);
        }
    }
}

// replaceFile gives nullopt when it succeeds and a value when it fails. The calls cover a new
// file, an existing one and a directory that does not exist.
TEST(ReplaceFile, LeavesNoPartOfAFailedWriteBehind) {
    BoardDir dir("replace-target");
    std::string target = (dir.path / "X.OMR").string();
    EXPECT_EQ(replaceFile(target, "first"), std::nullopt);
    EXPECT_EQ(readFileBytes(target), "first");
    ::chmod(target.c_str(), 0640);
    EXPECT_EQ(replaceFile(target, "second"), std::nullopt);
    EXPECT_EQ(readFileBytes(target), "second");
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u); // saving again keeps the file's permissions
    EXPECT_EQ(dir.names(), std::set<std::string>{"X.OMR"});
    EXPECT_NE(replaceFile((dir.path / "missing" / "X.OMR").string(), "x"), std::nullopt);
}

// Before, a name typed as "café" in a UTF-8 terminal made the file "caf\x82.OMR", which no
// listing shows as typed.
TEST(SaveMessage, ANameIsWrittenInTheTerminalsEncoding) {
    // Each code page 437 character becomes its UTF-8 bytes: 0x82 is é, U+00E9, written C3 A9, and
    // the block 0xDB is U+2588, written E2 96 88. In the second case b and e are written as \x62
    // and \x65 because a hex escape takes in every hex digit that follows, and "\x9Abe" would be
    // read as one character.
    struct Case {
        std::string typed; // code page 437, as the keys arrive
        std::string onDisk;
    } cases[] = {
        {"caf\x82", "caf\xC3\xA9.OMR"},
        {"\x9A\x62\x65r", "\xC3\x9C\x62\x65r.OMR"},
        {"\xDB\xB0", "\xE2\x96\x88\xE2\x96\x91.OMR"},
        {"plain", "plain.OMR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onDisk);
        SaveRun r("message-5-of-120", baseOf(generalChat(messageFive())));
        r.save(c.typed);
        r.read(1);
        std::set<std::string> expected = boardFiles();
        expected.insert(c.onDisk);
        EXPECT_EQ(r.board.names(), expected);
        EXPECT_EQ(r.board.read(c.onDisk),
                  headerLines("<PUBLIC> " + crlf) + threeLines + doubleRule);
    }
}
