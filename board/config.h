#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct ReaderConfig {
    std::string firstLine;       // read and not otherwise used
    std::string messageBaseDir;  // put verbatim in front of every board file name
    std::string thirdLine;       // read and not otherwise used
    bool updateLastRead = false; // line 4 is exactly "y" or "Y"
};

// Four short lines never need more; a file that is longer (or a link to something endless) is
// read this far only.
inline constexpr std::size_t configReadLimit = 8192;

// VEYOMR.CFG: four lines, CR LF or LF ends (DOS editors write CR LF and may close the file with a
// Ctrl-Z, which is not part of any line); a last line without an end still counts, except where
// the read limit cuts it. Fewer than four lines is an error. Only a regular file is read (or
// /dev/null, as an empty one); anything else, which could block or never end, is an error.
ReaderConfig readConfig(const std::string& path);
bool parseConfig(std::string_view contents, ReaderConfig& config);
