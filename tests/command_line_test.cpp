/*
 * Checks how the program's arguments are turned into a decision: run, or print a text and exit
 * with a status. The first test goes through a table of argument lists, the second looks at the
 * texts themselves. parseCommandLine returns the text and its destination in a CommandLine, so no
 * process has to be started.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"

// Two forms run: no arguments, or --base with a directory that is not empty. Options that work
// alone are refused with status 2 when anything follows them, and so is an empty argument.
TEST(CommandLine, RunsOnlyWithoutArguments) {
    struct Case {
        std::vector<const char*> args;
        bool run;
        int status;
        bool toStandardError;
    } cases[] = {
        {{"veyomr"}, true, 0, false},
        {{"veyomr", "--version"}, false, 0, false},
        {{"veyomr", "--help"}, false, 0, false},
        {{"veyomr", "-h"}, false, 0, false},
        {{"veyomr", "--help", "--version"}, false, 2, true},
        {{"veyomr", "--HELP"}, false, 2, true},
        {{"veyomr", "VEYOMR.CFG"}, false, 2, true},
        {{"veyomr", "--version", "x"}, false, 2, true},
        {{"veyomr", ""}, false, 2, true},
        {{"veyomr", "--base", "archive"}, true, 0, false},
        {{"veyomr", "--base"}, false, 2, true},
        {{"veyomr", "--base", ""}, false, 2, true},
        {{"veyomr", "--base", "a", "b"}, false, 2, true},
        {{"veyomr", "archive", "--base"}, false, 2, true},
    };
    for (const Case& c : cases) {
        CommandLine line = parseCommandLine(static_cast<int>(c.args.size()), c.args.data());
        // With one entry there is no args[1] to read.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(none)");
        EXPECT_EQ(line.run, c.run);
        EXPECT_EQ(line.exitStatus, c.status);
        EXPECT_EQ(line.toStandardError, c.toStandardError);
        // Refused lines of three arguments must not carry a directory either.
        EXPECT_EQ(line.baseDirectory.has_value(), c.run && c.args.size() == 3);
    }
    const char* base[] = {"veyomr", "--base", "archive"};
    EXPECT_EQ(parseCommandLine(3, base).baseDirectory, "archive");
}

TEST(CommandLine, VersionAndUsageSayWhatTheyShould) {
    const char* version[] = {"veyomr", "--version"};
    EXPECT_EQ(parseCommandLine(2, version).output, std::string("veyomr ") + VEYOMR_VERSION + "\n");
    const char* bad[] = {"veyomr", "-x"};
    std::string usage = parseCommandLine(2, bad).output;
    EXPECT_NE(usage.find("usage: veyomr"), std::string::npos);
    EXPECT_NE(usage.find("VEYOMR.CFG"), std::string::npos);
    EXPECT_NE(usage.find("4."), std::string::npos);
    // Asked for, the usage is the same text, on standard output.
    const char* help[] = {"veyomr", "--help"};
    // So the text does not name the argument that was refused.
    EXPECT_EQ(parseCommandLine(2, help).output, usage);
}
