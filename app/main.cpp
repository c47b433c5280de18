#include <cstdio>

#include "app/command_line.h"
#include "app/config.h"
#include "app/flow.h"
#include "console/terminal_backend.h"
#include "msgbase/file_error.h"

int main(int argc, char** argv) {
    CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.run) {
        std::fputs(commandLine.output.c_str(), commandLine.toStandardError ? stderr : stdout);
        return commandLine.exitStatus;
    }
    // The configuration is read before the terminal is taken over, so a missing or short
    // VEYOMR.CFG leaves the terminal exactly as it was.
    ReaderConfig config;
    try {
        config = readConfig("VEYOMR.CFG");
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", describeFileError(error).c_str());
        return 1;
    }
    auto backend = startTerminalBackend();
    Console console = makeConsole(*backend);
    return runProgram(console, config);
}
