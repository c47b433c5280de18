// Files made whole or not at all: what a replaced file's mode becomes, and a write the system
// refuses part-way.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board_dir.h"
#include "formats/replacing_file.h"

namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0);
    return status.st_mode;
}

mode_t defaultFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

TEST(ReplaceFile, SavingOverALinkGivesAPlainFileOfTheDefaultMode) {
    BoardDir dir("link-target");
    dir.write("private", "the target");
    ::chmod((dir.path / "private").c_str(), 0600);
    fs::create_symlink(dir.path / "private", dir.path / "X.OMR");
    ASSERT_EQ(replaceFile((dir.path / "X.OMR").string(), "saved"), std::nullopt);
    EXPECT_TRUE(S_ISREG(modeOf(dir.path / "X.OMR")));
    EXPECT_EQ(modeOf(dir.path / "X.OMR") & 07777, defaultFileMode());
    EXPECT_EQ(dir.read("private"), "the target"); // the link's target is not written through
    EXPECT_EQ(dir.names(), (std::set<std::string>{"X.OMR", "private"}));
}

TEST(ReplaceFile, AKeptModeNeverCarriesSetIdOrStickyBits) {
    struct Case {
        mode_t earlier;
        mode_t kept;
    } cases[] = {{04755, 0755}, {02750, 0750}, {01644, 0644}, {07777, 0777}, {0640, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier);
        BoardDir dir("set-id-earlier-file");
        dir.write("X.OMR", "earlier");
        ASSERT_EQ(::chmod((dir.path / "X.OMR").c_str(), c.earlier), 0);
        ASSERT_EQ(replaceFile((dir.path / "X.OMR").string(), "saved"), std::nullopt);
        EXPECT_EQ(modeOf(dir.path / "X.OMR") & 07777, c.kept);
        EXPECT_EQ(dir.read("X.OMR"), "saved");
    }
}

// With the file-size limit below the file, the write fails with the system's reason instead of
// the process dying of SIGXFSZ, and neither a temporary nor a change to the earlier file is left.
// The limit is set in a child process so that it binds nothing else.
TEST(ReplaceFile, AWriteOverTheFileSizeLimitFailsAndLeavesNothing) {
    BoardDir dir("file-size-limit");
    dir.write("X.OMR", "earlier");
    int reasonPipe[2];
    ASSERT_EQ(::pipe(reasonPipe), 0);
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::optional<std::string> failure =
            replaceFile((dir.path / "X.OMR").string(), std::string(3 << 20, 'x'));
        std::string reason = failure.value_or("saved");
        [[maybe_unused]] ssize_t put = ::write(reasonPipe[1], reason.data(), reason.size());
        _exit(0);
    }
    ::close(reasonPipe[1]);
    char reason[64] = {};
    ssize_t got = ::read(reasonPipe[0], reason, sizeof reason - 1);
    ::close(reasonPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(std::string(reason, got > 0 ? got : 0), "File too large");
    EXPECT_EQ(dir.names(), std::set<std::string>{"X.OMR"});
    EXPECT_EQ(dir.read("X.OMR"), "earlier");
}

TEST(ReplacingFile, IsWrittenInPiecesAndIsGoneUnlessCommitted) {
    BoardDir dir("pieces");
    std::string piece(std::size_t{700} << 10, 'p'); // larger pieces than one buffered write
    {
        ReplacingFile file;
        ASSERT_EQ(beginReplacing((dir.path / "A").string(), file), 0);
        ASSERT_EQ(appendReplacing(file, piece), 0);
        ASSERT_EQ(appendReplacing(file, piece), 0);
        EXPECT_EQ(dir.names().size(), 1u); // only the temporary, under another name
        EXPECT_FALSE(dir.exists("A"));
    }
    EXPECT_TRUE(dir.names().empty()); // dropped without a commit: nothing left
    ReplacingFile file;
    ASSERT_EQ(beginReplacing((dir.path / "A").string(), file), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(appendReplacing(file, piece), 0);
    ASSERT_EQ(commitReplacing(file), 0);
    EXPECT_EQ(dir.read("A"), piece + piece + piece);
    EXPECT_EQ(dir.names(), std::set<std::string>{"A"});
}

} // namespace
