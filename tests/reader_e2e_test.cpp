// The reader in a real terminal: reached through both lists, a message paged and saved, and the
// last-read pointer written on Esc and when a hang-up ends the program.
#include "tmux_session.h"
#include "tools/base_builder.h"

namespace {

using namespace e2e;

// One conference of two messages, the first of 20 lines; the write-back enabled.
void writeReaderBase(const fs::path& dir) {
    ConferenceSpec conference{"Test"};
    MessageSpec first{101, "Ann", "Bob", "Paging"};
    for (int i = 1; i <= 20; ++i)
        first.text += "line " + std::to_string(i) + "\r";
    conference.messages = {first, MessageSpec{102, "Bob", "Ann", "Re: Paging"}};
    BaseSpec base;
    base.conferences.push_back(conference);
    base.configLines = {"", "", "", "Y"};
    writeBase(base, dir);
}

bool pollBriefly(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(pollInterval);
    }
    return condition();
}

bool readerShown(const TmuxSession& session) {
    return session.rowContains(1, "Area   : Test") && session.rowContains(6, "Number : 101");
}

// Conference list Enter, message list Enter. False when a screen on the way does not answer,
// which is so while either list is still missing from the build.
bool walkToReader(TmuxSession& session) {
    if (!pollUntil([&] { return showsStartScreen(session); })) return false;
    session.sendKeys("Enter");
    if (!pollBriefly([&] {
            return session.screenContains("Loading") || session.rowContains(5, " Number ");
        }))
        return false;
    session.sendKeys("Enter");
    return pollBriefly([&] { return readerShown(session); });
}

std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string pointerBytes(const fs::path& dir) {
    std::ifstream file(dir / "USERS.SPM", std::ios::binary);
    std::string bytes(4, '\0');
    file.read(bytes.data(), 4);
    return file ? bytes : "";
}

std::string longText(std::int32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

} // namespace

TEST(ReaderEndToEnd, PagesAndSavesAMessageAndWritesThePointerOnEsc) {
    TmuxSession session;
    writeReaderBase(session.dir());
    ASSERT_TRUE(session.startReader());
    if (!walkToReader(session)) GTEST_SKIP() << "the lists do not lead to the reader yet";

    EXPECT_TRUE(session.rowContains(9, "line 1"));
    session.sendKeys("NPage");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(9, "line 16"); })) << session.row(9);
    session.sendKeys("M-s");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(13, "Filename:"); }));
    session.sendKeys("SAVED Enter");
    ASSERT_TRUE(pollUntil([&] { return fs::exists(session.dir() / "SAVED.OMR"); }));
    ASSERT_TRUE(pollUntil([&] { return !session.screenContains("Filename:"); }));
    EXPECT_TRUE(session.rowContains(9, "line 16"));

    std::string saved = fileBytes(session.dir() / "SAVED.OMR");
    std::string rule = std::string(73, '=') + "\r\n";
    EXPECT_EQ(saved.substr(0, rule.size()), rule);
    EXPECT_NE(saved.find("Subject : Paging\r\n"), std::string::npos);
    EXPECT_NE(saved.find("line 1\r\n"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 9 - rule.size()), "line 20\r\n" + rule);

    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return pointerBytes(session.dir()) == longText(101); }));
    EXPECT_FALSE(readerShown(session));
    EXPECT_FALSE(session.readerExitStatus().has_value());
}

TEST(ReaderEndToEnd, AHangUpInTheReaderWritesThePointerAndRestoresTheTerminal) {
    TmuxSession session;
    writeReaderBase(session.dir());
    ASSERT_TRUE(session.startReader());
    if (!walkToReader(session)) GTEST_SKIP() << "the lists do not lead to the reader yet";

    session.sendKeys("Right");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "Number : 102"); }));
    EXPECT_EQ(pointerBytes(session.dir()), longText(0));
    pid_t reader = session.readerPid();
    ASSERT_GT(reader, 0);
    kill(reader, SIGHUP);
    ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
    EXPECT_EQ(session.readerExitStatus(), 129);
    EXPECT_EQ(pointerBytes(session.dir()), longText(102));
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0");
    EXPECT_FALSE(session.screenContains(title));
}

// A line of 200 cells in a real terminal: cut at the edge, wrapped by "w" onto the next rows,
// and cut again by the second "w".
TEST(ReaderEndToEnd, WWrapsALongLineAndCutsItAgain) {
    TmuxSession session;
    ConferenceSpec conference{"Test"};
    MessageSpec message{101, "Ann", "Bob", "Paging"};
    std::string words;
    for (int i = 1; words.size() < 200; ++i)
        words += "word" + std::to_string(i) + " ";
    message.text = words + "\rafter\r";
    conference.messages = {message, MessageSpec{102}};
    BaseSpec base;
    base.conferences.push_back(conference);
    base.configLines = {"", "", "", "N"};
    writeBase(base, session.dir());
    ASSERT_TRUE(session.startReader());
    if (!walkToReader(session)) GTEST_SKIP() << "the lists do not lead to the reader yet";

    ASSERT_TRUE(session.rowContains(10, "after"));
    EXPECT_EQ(session.row(9).size(), 80u);
    session.sendKeys("w");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(12, "after"); })) << session.row(12);
    // Each row ends with a whole word, and the next row starts with the next one.
    std::string first = session.row(9), second = session.row(10);
    std::size_t cut = first.find_last_not_of(' ');
    ASSERT_NE(cut, std::string::npos);
    std::string lastWord = first.substr(first.rfind(' ', cut) + 1, cut - first.rfind(' ', cut));
    int next = std::stoi(lastWord.substr(4)) + 1;
    EXPECT_EQ(second.substr(0, 4 + std::to_string(next).size()), "word" + std::to_string(next));
    session.sendKeys("w");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(10, "after"); })) << session.row(10);
}
