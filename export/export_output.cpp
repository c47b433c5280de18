#include "export/export_output.h"

#include <cerrno>
#include <unistd.h>

#include "io/system_io.h"
#include "msgbase/file_error.h"

namespace {

constexpr std::size_t largePiece = 1 << 20;

void send(ExportOutput& output) {
    if (output.bytes.empty()) return;
    int error = 0;
    if (output.standardOutput)
        error = writeFully(STDOUT_FILENO, output.bytes) ? 0 : errno;
    else if (output.onlyIfChanged)
        error = appendUnchanged(output.unchanged, output.bytes);
    else
        error = appendReplacing(output.file, output.bytes);
    output.bytes.clear();
    if (error != 0) throwFileError(output.name, error);
}

void startFile(ExportOutput& output, const std::string& name) {
    output.bytes.clear();
    output.standardOutput = false;
    output.name = name;
    output.file.durable = false;
    output.unchanged.replacing.durable = false;
    output.file.oldCopies = nullptr;
    output.unchanged.replacing.oldCopies = nullptr;
    output.onlyIfChanged = false;
    // No room is set aside: a page of a site is a few kilobytes, and an output that grows to a
    // large piece keeps its room from file to file.
}

} // namespace

void openExportOutput(ExportOutput& output, const std::string& path) {
    if (path == "-") {
        output.bytes.clear();
        output.standardOutput = true;
        output.name = "standard output";
        return;
    }
    startFile(output, path);
    int error = beginReplacing(path, output.file);
    if (error != 0) throwFileError(path, error);
}

void openExportOutputIn(ExportOutput& output, const ExportDirectory& directory,
                        const std::string& name, bool onlyIfChanged) {
    startFile(output, destinationPath(directory.path, name));
    output.onlyIfChanged = onlyIfChanged;
    output.file.oldCopies = directory.oldCopies;
    output.unchanged.replacing.oldCopies = directory.oldCopies;
    int error = onlyIfChanged ? beginUnchangedIn(directory.descriptor, name, output.unchanged)
                              : beginReplacingIn(directory.descriptor, name, output.file);
    if (error == ELOOP) throw FileError{output.name, linkNotFollowed};
    if (error != 0) throwFileError(output.name, error);
}

void flushIfLarge(ExportOutput& output) {
    if (output.bytes.size() >= largePiece) send(output);
}

bool finishExportOutput(ExportOutput& output) {
    send(output);
    if (output.standardOutput) return true;
    bool written = true;
    int error = output.onlyIfChanged ? commitUnchanged(output.unchanged, written)
                                     : commitReplacing(output.file);
    if (error != 0) throwFileError(output.name, error);
    return written;
}
