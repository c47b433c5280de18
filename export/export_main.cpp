// veyomr-export: the board as mbox, a static site, JSON Lines, a SQLite database or maildirs
// (export/export_run.h).
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "board/base_directory.h"
#include "board/config.h"
#include "board/fatal_error.h"
#include "cli/standard_output.h"
#include "export/destination.h"
#include "export/export_command_line.h"
#include "export/export_run.h"
#include "export/interruption.h"
#include "msgbase/file_error.h"

namespace {

constexpr const char* programName = "veyomr-export";

} // namespace

int main(int argc, char** argv) {
    ExportCommandLine commandLine = parseExportCommandLine(argc, argv);
    if (!commandLine.run) {
        if (commandLine.toStandardError) {
            std::fputs(commandLine.output.c_str(), stderr);
            return commandLine.exitStatus;
        }
        // --help: an answer that cannot be written is an error, as for the other programs.
        int written = printToStandardOutput(programName, commandLine.output);
        return written != 0 ? written : commandLine.exitStatus;
    }
    installExportSignals();
    Progress progress;
    try {
        ExportRun run;
        run.options = commandLine.options;
        // A zone the system does not know is a wrong argument, told before anything is read.
        if (run.options.timeZone) {
            run.timeZone = loadMailTimeZone(*run.options.timeZone);
            if (!run.timeZone) {
                std::string refusal = *run.options.timeZone +
                                      ": no such time zone in the system's zone data (" +
                                      zoneDataDirectory() + ")";
                std::fprintf(stderr, "%s\n", errorLine(refusal, programName).c_str());
                return 2;
            }
        }
        run.messageBaseDir = run.options.baseDir ? baseDirectoryPrefix(*run.options.baseDir)
                                                 : readConfig("VEYOMR.CFG").messageBaseDir;
        if (run.options.find) run.find = makeFindText(*run.options.find);
        // The site and the maildir are written only to files, by several threads: signals wait
        // for a page's or a message's end.
        if (run.options.format == ExportFormat::html || run.options.format == ExportFormat::maildir)
            deferEndingSignals();
        if (auto refusal = destinationRefusal(run.messageBaseDir.prefix, run.options.destination)) {
            std::fprintf(stderr, "%s\n", errorLine(*refusal, programName).c_str());
            return 1;
        }
        progress = startProgress(STDERR_FILENO, 0);
        ExportSummary summary = runExport(run, progress);
        endProgress(progress);
        // A signal noted while the last file was made: everything is written, but the user asked
        // the export to end.
        if (int signalNumber = endingSignal()) return 128 + signalNumber;
        std::fprintf(stderr, "%s\n", summaryLine(summary).c_str());
        return 0;
    } catch (const ExportInterrupted& interrupted) {
        endProgress(progress);
        return 128 + interrupted.signalNumber;
    } catch (...) {
        endProgress(progress);
        std::fprintf(stderr, "%s\n", describeCurrentException(programName).c_str());
        return 1;
    }
}
