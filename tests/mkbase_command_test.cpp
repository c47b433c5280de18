/*
 * Runs the mkbase program through the shell as a user would and checks its exit code, its two
 * output streams and the files it leaves. Each test makes its own scratch directory, writes its
 * descriptions there when it needs them, and passes their paths on the command line. Success must
 * leave stderr empty, and failure must leave stdout empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/board_dir.h"

namespace {

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

// The arguments go to the shell unquoted, which is how one string carries several, so paths in
// them must hold no spaces or shell characters. Each run overwrites the two capture files in the
// scratch directory, so their bytes are read into the result at once.
RunResult runMkbase(const BoardDir& scratch, const std::string& arguments) {
    std::filesystem::path out = scratch.path / "stdout";
    std::filesystem::path err = scratch.path / "stderr";
    std::string command = std::string(VEYOMR_MKBASE_BINARY) + " " + arguments + " >" +
                          out.string() + " 2>" + err.string();
    int status = std::system(command.c_str());
    // A command that did not end by exiting gives -1, which matches no expected code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileBytes(out), readFileBytes(err)};
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(MkbaseCommand, WritesTheBaseIntoANewDirectory) {
    BoardDir scratch("writes");
    writeText(scratch.path / "base.txt",
              "config update=Y\nconference Chat\nmessage 4\ntext:\n| hi\n");
    // Neither out nor out/base exists yet, so the program has to create both levels.
    RunResult result = runMkbase(scratch, (scratch.path / "base.txt").string() + " " +
                                              (scratch.path / "out/base").string());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::filesystem::path out = scratch.path / "out/base";
    EXPECT_EQ(readFileBytes(out / "MCONF.DAT").size(), 1024u);
    EXPECT_EQ(readFileBytes(out / "USERS.SPM").size(), 13u);
    EXPECT_EQ(readFileBytes(out / "M0001.HDR").size(), 1024u);
    // The "| " before the text line is dropped and its line feed becomes a CR.
    EXPECT_EQ(readFileBytes(out / "M0001.TXT"), "hi\r");
    // The update setting lands on the fourth line, after three empty ones.
    EXPECT_EQ(readFileBytes(out / "VEYOMR.CFG"), "\r\n\r\n\r\nY\r\n");
}

TEST(MkbaseCommand, FailuresGoToStderrWithExitOne) {
    BoardDir scratch("failures");
    std::string description = (scratch.path / "bad.txt").string();
    writeText(description, "conference Chat\nmessage 4\nfrom: x\nwhat: y\n");
    writeText(scratch.path / "a-file", "");
    struct Case {
        std::string arguments;
        std::string stderrHas;
    };
    // The unknown key "what" stands on the fourth line of bad.txt, hence ":4: ".
    const Case cases[] = {
        {description + " " + (scratch.path / "out").string(), description + ":4: "},
        {(scratch.path / "missing.txt").string() + " out", "missing.txt: No such file"},
        {description, "usage: veyomr-mkbase"},
        {"", "usage: veyomr-mkbase"},
    };
    for (const Case& c : cases) {
        RunResult result = runMkbase(scratch, c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.arguments;
        EXPECT_NE(result.err.find(c.stderrHas), std::string::npos) << c.arguments << result.err;
        EXPECT_EQ(result.out, "") << c.arguments;
    }
    // A parse error writes nothing at all.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "out"));

    // This description is valid, so the failure comes from the output path: no directory can be
    // made beneath a regular file.
    writeText(scratch.path / "good.txt", "conference Chat\n");
    RunResult blocked = runMkbase(scratch, (scratch.path / "good.txt").string() + " " +
                                               (scratch.path / "a-file/sub").string());
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("veyomr-mkbase: "), std::string::npos) << blocked.err;
}

TEST(MkbaseCommand, HelpPrintsUsageToStdout) {
    BoardDir scratch("help");
    RunResult result = runMkbase(scratch, "--help");
    EXPECT_EQ(result.exitCode, 0);
    // Searching backwards from position 0 matches only at the very start of the output.
    EXPECT_EQ(result.out.rfind("usage: veyomr-mkbase DESCRIPTION OUTDIR", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
}
