/*
 * Turns the arguments into a CommandLine value and prints nothing itself: the result says either
 * to run, perhaps on a given directory, or what to print, on which stream and with which exit
 * status. The argument count is tested first, so an option with anything extra after it ends in
 * the usage error.
 */
#include "app/command_line.h"

#include <string_view>

namespace {

const char* const usage =
    "usage: veyomr [--base DIR | --help | --version]\n"
    "\n"
    "A full-screen reader for an Ondrel bulletin-board message base. Run it with no\n"
    "arguments in a directory holding VEYOMR.CFG, a text file of four lines:\n"
    "  1. not used\n"
    "  2. the message-base directory, put verbatim before every file name, so it ends\n"
    "     with '/' (empty: the current directory); it holds MCONF.DAT, USERS.SPM and\n"
    "     each conference's M####.HDR and M####.TXT\n"
    "  3. not used\n"
    "  4. Y to write the last-read pointer back to USERS.SPM, anything else not to\n"
    "\n"
    "--base DIR reads the message-base directory DIR instead, with no VEYOMR.CFG (an\n"
    "archive copy, a board mounted read-only); the last-read pointer is never written.\n"
    "\n"
    "F1 shows the keys of each screen; man veyomr tells the rest.\n";

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    if (argc <= 1) return CommandLine{};
    if (argc == 2) {
        std::string_view argument(argv[1]);
        if (argument == "--version")
            return CommandLine{false, 0, std::string("veyomr ") + VEYOMR_VERSION + "\n", false, {}};
        if (argument == "--help" || argument == "-h")
            return CommandLine{false, 0, usage, false, {}};
    }
    // An empty DIR, as from an unset variable in quotes, falls through to status 2, as does --base
    // alone, where argc is 2.
    if (argc == 3 && std::string_view(argv[1]) == "--base" && argv[2][0] != '\0') {
        CommandLine line;
        line.baseDirectory = argv[2];
        return line;
    }
    return CommandLine{false, 2, usage, true, {}};
}
