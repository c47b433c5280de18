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
    else
        error = appendReplacing(output.file, output.bytes);
    output.bytes.clear();
    if (error != 0) throwFileError(output.name, error);
}

} // namespace

void openExportOutput(ExportOutput& output, const std::string& path) {
    output.bytes.clear();
    output.standardOutput = path == "-";
    output.name = output.standardOutput ? "standard output" : path;
    if (output.standardOutput) return;
    output.file.durable = false;
    int error = beginReplacing(path, output.file);
    if (error != 0) throwFileError(path, error);
    output.bytes.reserve(largePiece + largePiece / 2);
}

void flushIfLarge(ExportOutput& output) {
    if (output.bytes.size() >= largePiece) send(output);
}

void finishExportOutput(ExportOutput& output) {
    send(output);
    if (output.standardOutput) return;
    int error = commitReplacing(output.file);
    if (error != 0) throwFileError(output.name, error);
}
