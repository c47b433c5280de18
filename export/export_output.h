#pragma once
// Where an export's bytes go: a file written under a temporary name and renamed into place when
// complete (formats/replacing_file.h), or standard output. The formats append to `bytes`, which
// goes out in large pieces. Any failure throws a FileError naming the file (or "standard
// output") and the system's reason.
#include <string>
#include <string_view>

#include "export/destination.h"
#include "formats/replacing_file.h"
#include "formats/unchanged_file.h"

struct ExportOutput {
    std::string name; // for the error line
    bool standardOutput = false;
    ReplacingFile file;
    std::string bytes;
    // An update's file, which an earlier file of the same bytes is left standing for.
    bool onlyIfChanged = false;
    UnchangedFile unchanged;
};

// The file the user named, or standard output for "-".
void openExportOutput(ExportOutput& output, const std::string& path);
// A file of the export's own in `directory`, which stays open until the file is finished.
// `onlyIfChanged`: an earlier file there that holds the same bytes is left as it is.
void openExportOutputIn(ExportOutput& output, const ExportDirectory& directory,
                        const std::string& name, bool onlyIfChanged = false);
// Sends what `bytes` holds once it has grown large.
void flushIfLarge(ExportOutput& output);
// `bytes` after what `bytes` holds: a large piece goes out as it is, not copied in first.
void appendToExportOutput(ExportOutput& output, std::string_view bytes);
// Sends the rest, and gives a file its name. False when an update left an earlier file of the
// same bytes as it was.
bool finishExportOutput(ExportOutput& output);
