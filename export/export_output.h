#pragma once
// Where an export's bytes go: a file written under a temporary name and renamed into place when
// complete (formats/replacing_file.h), or standard output. The formats append to `bytes`, which
// goes out in large pieces. Any failure throws a FileError naming the file (or "standard
// output") and the system's reason.
#include <string>
#include <string_view>

#include "formats/replacing_file.h"

struct ExportOutput {
    std::string name; // for the error line
    bool standardOutput = false;
    ReplacingFile file;
    std::string bytes;
};

// "-" is standard output.
void openExportOutput(ExportOutput& output, const std::string& path);
// Sends what `bytes` holds once it has grown large.
void flushIfLarge(ExportOutput& output);
// Sends the rest, and gives a file its name.
void finishExportOutput(ExportOutput& output);
