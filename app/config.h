#pragma once
#include <string>
#include <string_view>

struct ReaderConfig {
    std::string firstLine;       // read and not otherwise used
    std::string messageBaseDir;  // put verbatim in front of every board file name
    std::string thirdLine;       // read and not otherwise used
    bool updateLastRead = false; // line 4 is exactly "y" or "Y"
};

// VEYOMR.CFG: four lines, CR LF or LF ends (DOS editors write CR LF and may close the file with a
// Ctrl-Z, which is not part of any line); a last line without an end still counts. Fewer than
// four lines is an error.
ReaderConfig readConfig(const std::string& path);
bool parseConfig(std::string_view contents, ReaderConfig& config);
