#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "tests/board_dir.h"
#include "tools/base_builder.h"

namespace {

// The bytes are read back by hand: the builder's output is checked against the layout itself,
// not against the readers that are meant to agree with it.
std::int32_t longAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return static_cast<std::int32_t>(value);
}

struct ByteCase {
    const char* what;
    std::size_t offset;
    std::string bytes;
};

} // namespace

TEST(BaseBuilder, HeaderRecordPutsEachFieldAtItsOffset) {
    MessageSpec message;
    message.number = 0x01020304;
    message.from = "Dana";
    message.to = "All";
    message.subject = "Modems";
    message.date = "12-22-26 14:30"; // 14 bytes: padded with one blank
    message.replyTo = -2;
    message.flags = 0xa5;
    std::string record = encodeHeaderRecord(message, 300, 70000);

    const ByteCase cases[] = {
        {"from with its NUL", 0, std::string("Dana\0", 5)},
        {"to with its NUL", 61, std::string("All\0", 4)},
        {"subject with its NUL", 122, std::string("Modems\0", 7)},
        {"reserved after subject", 183, std::string(81, '\0')},
        {"date padded to 15", 264, "12-22-26 14:30 "},
        {"reserved after date", 279, std::string(16, '\0')},
        {"textOffset little-endian", 295, std::string("\x2c\x01\x00\x00", 4)},
        {"textLength little-endian", 299, std::string("\x70\x11\x01\x00", 4)},
        {"messageNumber byte order", 303, std::string("\x04\x03\x02\x01", 4)},
        {"negative replyTo", 307, std::string("\xfe\xff\xff\xff", 4)},
        {"reserved before flags", 311, std::string(8, '\0')},
        {"statusFlags", 319, "\xa5"},
        {"reserved tail", 320, std::string(704, '\0')},
    };
    ASSERT_EQ(record.size(), 1024u);
    for (const ByteCase& c : cases)
        EXPECT_EQ(record.substr(c.offset, c.bytes.size()), c.bytes) << c.what;
}

TEST(BaseBuilder, TextFieldsKeepTheirNulOnlyWhenShorterThanTheSlot) {
    struct Case {
        std::size_t length;
        std::size_t expectedStored; // bytes of the value that land in the 61-byte slot
    };
    for (Case c : {Case{0, 0}, Case{60, 60}, Case{61, 61}, Case{75, 61}}) {
        MessageSpec message;
        message.from = std::string(c.length, 'f');
        message.to = "T";
        message.date = "a date that is far too long";
        std::string record = encodeHeaderRecord(message, 0, 0);
        EXPECT_EQ(record.substr(0, c.expectedStored), std::string(c.expectedStored, 'f'))
            << c.length;
        if (c.expectedStored < 61) {
            EXPECT_EQ(record[c.expectedStored], '\0') << c.length;
        }
        EXPECT_EQ(record.substr(61, 2), std::string("T\0", 2)) << "to spilled over: " << c.length;
        EXPECT_EQ(record.substr(264, 15), "a date that is ") << c.length;
        EXPECT_EQ(record[279], '\0') << c.length;
    }
}

TEST(BaseBuilder, ConferenceRecordNameAndHighNumber) {
    struct Case {
        std::string name;
        std::string expectedSlot; // the 41-byte name field
    };
    const Case cases[] = {
        {"General", "General" + std::string(34, '\0')},
        {std::string(40, 'n'), std::string(40, 'n') + '\0'},
        {std::string(41, 'n'), std::string(41, 'n')},
        {std::string(50, 'n'), std::string(41, 'n')},
    };
    for (const Case& c : cases) {
        ConferenceSpec conference;
        conference.name = c.name;
        conference.highNumber = 120;
        std::string record = encodeConferenceRecord(conference);
        ASSERT_EQ(record.size(), 1024u);
        EXPECT_EQ(record.substr(0, 41), c.expectedSlot) << c.name.size();
        EXPECT_EQ(record.substr(41, 6), std::string(6, '\0')) << c.name.size();
        EXPECT_EQ(longAt(record, 47), 120) << c.name.size();
    }
}

TEST(BaseBuilder, PatchesAreLaidOverTheEncodedRecord) {
    ConferenceSpec conference;
    conference.name = "Chat";
    conference.highNumber = 7;
    conference.patches = {{47, std::string("\xff\xff\xff\xff", 4)}, {1023, "Z"}};
    std::string record = encodeConferenceRecord(conference);
    EXPECT_EQ(longAt(record, 47), -1);
    EXPECT_EQ(record[1023], 'Z');

    MessageSpec message;
    message.flags = 1;
    message.patches = {{319, "\x40"}};
    EXPECT_EQ(encodeHeaderRecord(message, 0, 0)[319], '\x40');

    message.patches = {{1020, "12345"}};
    EXPECT_THROW(encodeHeaderRecord(message, 0, 0), std::invalid_argument);
}

TEST(BaseBuilder, WritesEveryFileOfTheBase) {
    BaseSpec base;
    base.conferences.resize(3);
    base.conferences[0].name = "First";
    base.conferences[0].lastRead = 100;
    base.conferences[2].name = "Third";
    base.conferences[2].lastRead = -5;
    MessageSpec one;
    one.number = 101;
    one.text = "Hello\r";
    MessageSpec two;
    two.number = 105;
    two.text = "Second\rtext\r";
    base.conferences[0].messages = {one, two};
    base.conferenceTail = "xyz";
    base.configLines = {"", "", "", "Y"};
    BoardDir scratch("every-file");
    std::filesystem::path dir = scratch.path / "nested";
    writeBase(base, dir);

    std::string conferences = readFileBytes(dir / "MCONF.DAT");
    EXPECT_EQ(conferences.size(), 3 * 1024u + 3);
    EXPECT_EQ(conferences.substr(2048, 6), std::string("Third\0", 6));
    EXPECT_EQ(conferences.substr(3072), "xyz");

    std::string users = readFileBytes(dir / "USERS.SPM");
    ASSERT_EQ(users.size(), 39u);
    EXPECT_EQ(longAt(users, 0), 100);
    EXPECT_EQ(longAt(users, 26), -5);
    EXPECT_EQ(users.substr(4, 9), std::string(9, '\0'));

    std::string headers = readFileBytes(dir / "M0001.HDR");
    ASSERT_EQ(headers.size(), 2048u);
    EXPECT_EQ(longAt(headers, 303), 101);
    EXPECT_EQ(longAt(headers, 1024 + 303), 105);
    std::string texts = readFileBytes(dir / "M0001.TXT");
    EXPECT_EQ(texts, "Hello\rSecond\rtext\r");
    EXPECT_EQ(texts.substr(longAt(headers, 295), longAt(headers, 299)), "Hello\r");
    EXPECT_EQ(texts.substr(longAt(headers, 1024 + 295), longAt(headers, 1024 + 299)),
              "Second\rtext\r");

    // A conference without messages still has its two files, both empty.
    EXPECT_TRUE(std::filesystem::exists(dir / "M0002.HDR"));
    EXPECT_EQ(readFileBytes(dir / "M0002.TXT"), "");
    EXPECT_EQ(readFileBytes(dir / "VEYOMR.CFG"), "\r\n\r\n\r\nY\r\n");
}

TEST(BaseBuilder, RawOverridesReplaceWhatTheMessagesWouldWrite) {
    BaseSpec base;
    base.conferences.resize(2);
    MessageSpec message;
    message.text = "abc\r";
    message.textOffset = -10;
    base.conferences[0].messages = {message, message};
    base.conferences[0].messages[1].textLength = 99999;
    base.conferences[0].headerTail = std::string(100, 'h');
    base.conferences[0].rawText = "raw";
    base.conferences[1].writeHeaderFile = false;
    base.conferences[1].writeTextFile = false;
    base.rawUsers = "12";
    BoardDir scratch("raw-overrides");
    const std::filesystem::path& dir = scratch.path;
    // A leftover from an earlier run must not survive a file that is switched off.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "M0002.HDR") << "old";

    writeBase(base, dir);
    std::string headers = readFileBytes(dir / "M0001.HDR");
    ASSERT_EQ(headers.size(), 2048u + 100);
    EXPECT_EQ(longAt(headers, 295), -10);
    EXPECT_EQ(longAt(headers, 299), 4);
    EXPECT_EQ(longAt(headers, 1024 + 295), -10);
    EXPECT_EQ(longAt(headers, 1024 + 299), 99999);
    EXPECT_EQ(readFileBytes(dir / "M0001.TXT"), "raw");
    EXPECT_FALSE(std::filesystem::exists(dir / "M0002.HDR"));
    EXPECT_FALSE(std::filesystem::exists(dir / "M0002.TXT"));
    EXPECT_EQ(readFileBytes(dir / "USERS.SPM"), "12");
    EXPECT_FALSE(std::filesystem::exists(dir / "VEYOMR.CFG"));
}

TEST(BaseBuilder, SwitchedOffBaseFilesAreAbsent) {
    BaseSpec base;
    base.conferences.resize(1);
    base.writeConferenceFile = false;
    base.writeUsersFile = false;
    BoardDir scratch("absent-files");
    const std::filesystem::path& dir = scratch.path;
    writeBase(base, dir);
    EXPECT_FALSE(std::filesystem::exists(dir / "MCONF.DAT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "USERS.SPM"));
    EXPECT_TRUE(std::filesystem::exists(dir / "M0001.HDR"));
}
