/*
 * Sends an export's bytes to one of three places: standard output, a file that replaces the
 * earlier one, or a file that replaces it only if the bytes differ. An open function picks the
 * place, the formats then fill `bytes`, and finishExportOutput sends the rest and commits the
 * file. One ExportOutput can serve many files in turn, as each opening of a file resets what the
 * last one set.
 */
#include "export/export_output.h"

#include <cerrno>
#include <unistd.h>

#include "io/system_io.h"
#include "msgbase/file_error.h"

namespace {

// 1,048,576 bytes, the size at which held bytes go out.
constexpr std::size_t largePiece = 1 << 20;

// Gives 0 or the errno of the write that failed.
int sendBytes(ExportOutput& output, std::string_view bytes) {
    if (bytes.empty()) return 0;
    // errno is read straight after the failed write, before another call can change it.
    if (output.standardOutput) return writeFully(STDOUT_FILENO, bytes) ? 0 : errno;
    if (output.onlyIfChanged) return appendUnchanged(output.unchanged, bytes);
    return appendReplacing(output.file, bytes);
}

void send(ExportOutput& output) {
    int error = sendBytes(output, output.bytes);
    // Cleared before the throw as well, so a piece that failed is not sent again.
    output.bytes.clear();
    if (error != 0) throwFileError(output.name, error);
}

void startFile(ExportOutput& output, const std::string& name) {
    output.bytes.clear();
    output.standardOutput = false;
    output.name = name;
    output.file.durable = false;
    output.unchanged.replacing.durable = false;
    // These pointers are borrowed from a directory, so one left from the last file must not carry
    // over to a file opened by path.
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
    // Set after startFile, which clears these fields.
    output.file.oldCopies = directory.oldCopies;
    output.unchanged.replacing.oldCopies = directory.oldCopies;
    // Made by its plain name relative to the open descriptor; the joined path in output.name
    // serves only messages.
    int error = onlyIfChanged ? beginUnchangedIn(directory.descriptor, name, output.unchanged)
                              : beginReplacingIn(directory.descriptor, name, output.file);
    if (error == ELOOP) throw FileError{output.name, linkNotFollowed};
    if (error != 0) throwFileError(output.name, error);
}

void flushIfLarge(ExportOutput& output) {
    if (output.bytes.size() >= largePiece) send(output);
}

// `bytes` must not be a view of output.bytes, which send clears before the piece goes out.
void appendToExportOutput(ExportOutput& output, std::string_view bytes) {
    if (output.bytes.size() + bytes.size() < largePiece) {
        output.bytes += bytes;
        return;
    }
    // What is held goes first, to keep the order. With 1,000,000 bytes held and 100,000 more, the
    // sum passes the limit and two writes follow.
    send(output);
    if (int error = sendBytes(output, bytes)) throwFileError(output.name, error);
}

bool finishExportOutput(ExportOutput& output) {
    send(output);
    if (output.standardOutput) return true;
    // Stays true for a plain replacement; only commitUnchanged is given it to change.
    bool written = true;
    int error = output.onlyIfChanged ? commitUnchanged(output.unchanged, written)
                                     : commitReplacing(output.file);
    if (error != 0) throwFileError(output.name, error);
    return written;
}
