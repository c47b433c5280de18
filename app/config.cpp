/*
 * Reads the whole configuration file in binary, cuts it into lines and assigns the first four by
 * position. A short file is a plain false from parseConfig, which then leaves its config
 * untouched; readConfig turns that into a FileError.
 */
#include "app/config.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

#include "msgbase/file_error.h"

namespace {

std::vector<std::string> splitLines(std::string_view contents) {
    std::size_t end = contents.find('\x1a');
    if (end != std::string_view::npos) contents = contents.substr(0, end);
    std::vector<std::string> lines;
    while (!contents.empty()) {
        std::size_t lineEnd = contents.find('\n');
        std::string_view line = contents.substr(0, lineEnd);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Without this stop npos + 1 would wrap to 0, nothing would be removed and the loop would
        // never end.
        if (lineEnd == std::string_view::npos) break;
        contents.remove_prefix(lineEnd + 1);
    }
    return lines;
}

} // namespace

bool parseConfig(std::string_view contents, ReaderConfig& config) {
    std::vector<std::string> lines = splitLines(contents);
    // Lines past the fourth are ignored.
    if (lines.size() < 4) return false;
    config.firstLine = lines[0];
    config.messageBaseDir = lines[1];
    config.thirdLine = lines[2];
    // The whole line must match, so a trailing space leaves updateLastRead false.
    config.updateLastRead = lines[3] == "Y" || lines[3] == "y";
    return true;
}

ReaderConfig readConfig(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throwFileError(path, errno);
    std::string contents{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throwFileError(path, errno);
    ReaderConfig config;
    if (!parseConfig(contents, config)) throw FileError{path, "fewer than four lines"};
    return config;
}
