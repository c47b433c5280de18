#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/flow.h"
#include "board/base_directory.h"
#include "board/config.h"
#include "board/fatal_error.h"
#include "cli/standard_output.h"
#include "console/terminal_backend.h"
#include "msgbase/file_error.h"

int main(int argc, char** argv) {
    CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.run) {
        if (commandLine.toStandardError) {
            std::fputs(commandLine.output.c_str(), stderr);
            return commandLine.exitStatus;
        }
        if (printToStandardOutput("veyomr", commandLine.output) != 0) return 1;
        return commandLine.exitStatus;
    }
    std::unique_ptr<ConsoleBackend> backend;
    try {
        // The configuration and the terminal are checked before the terminal is taken over, so
        // a refusal leaves it exactly as it was.
        ReaderConfig config = commandLine.baseDirectory
                                  ? configForBaseDirectory(*commandLine.baseDirectory)
                                  : readConfig("VEYOMR.CFG");
        if (std::optional<std::string> refusal = checkTerminal()) {
            std::fprintf(stderr, "%s\n", errorLine(*refusal).c_str());
            return 1;
        }
        backend = startTerminalBackend();
        Console console = makeConsole(*backend);
        return runProgram(console, config);
    } catch (...) {
        // The terminal is given back before the line is printed.
        std::string line = describeCurrentException();
        if (backend)
            backend->fail(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
}
