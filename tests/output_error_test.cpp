// The programs' answers on standard output, run through the real binaries: a failing write only
// shows when the text is flushed on its way out of the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "tests/board_dir.h"

namespace {

struct CommandResult {
    int exitCode;
    std::string out;
    std::string err;
};

// `redirect` replaces the standard output the command would otherwise get (a file read back).
CommandResult runCommand(const BoardDir& scratch, const std::string& command,
                         const std::string& redirect = "") {
    std::filesystem::path out = scratch.path / "stdout";
    std::filesystem::path err = scratch.path / "stderr";
    std::string line =
        command + " " + (redirect.empty() ? ">" + out.string() : redirect) + " 2>" + err.string();
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileBytes(out), readFileBytes(err)};
}

} // namespace

TEST(ProgramAnswers, HelpAndVersionGoToStandardOutputWithStatusZero) {
    BoardDir scratch("answers");
    struct Case {
        std::string command;
        std::string outStartsWith;
    } cases[] = {
        {std::string(VEYOMR_BINARY) + " --help",
         "usage: veyomr [--base DIR | --help | --version]\n"},
        {std::string(VEYOMR_BINARY) + " --version", std::string("veyomr ") + VEYOMR_VERSION + "\n"},
        {std::string(VEYOMR_MKBASE_BINARY) + " --help",
         "usage: veyomr-mkbase DESCRIPTION OUTDIR\n"},
    };
    for (const Case& c : cases) {
        CommandResult result = runCommand(scratch, c.command);
        EXPECT_EQ(result.exitCode, 0) << c.command;
        EXPECT_EQ(result.out.rfind(c.outStartsWith, 0), 0u) << c.command << "\n" << result.out;
        EXPECT_EQ(result.err, "") << c.command;
    }
}

// They used to end with status 0 and the answer silently lost.
TEST(OutputError, FullOrClosedStandardOutputEndsWithOneLineAndStatusOne) {
    BoardDir scratch("output-error");
    struct Case {
        std::string command;
        std::string redirect;
        std::string err;
    } cases[] = {
        {std::string(VEYOMR_BINARY) + " --version", ">/dev/full",
         "veyomr: standard output: No space left on device\n"},
        {std::string(VEYOMR_BINARY) + " --help", ">/dev/full",
         "veyomr: standard output: No space left on device\n"},
        {std::string(VEYOMR_MKBASE_BINARY) + " --help", ">/dev/full",
         "veyomr-mkbase: standard output: No space left on device\n"},
        {std::string(VEYOMR_EXPORT_BINARY) + " --help", ">/dev/full",
         "veyomr-export: standard output: No space left on device\n"},
        {std::string(VEYOMR_BINARY) + " --version", ">&-",
         "veyomr: standard output: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        CommandResult result = runCommand(scratch, c.command, c.redirect);
        EXPECT_EQ(result.exitCode, 1) << c.command << " " << c.redirect;
        EXPECT_EQ(result.err, c.err) << c.command << " " << c.redirect;
    }
}
