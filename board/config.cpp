#include "board/config.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "io/system_io.h"
#include "msgbase/board_file.h"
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
        if (lineEnd == std::string_view::npos) break;
        contents.remove_prefix(lineEnd + 1);
    }
    return lines;
}

// Up to `limit` bytes of the file; `cut` tells whether it holds more.
std::string readAtMost(const std::string& path, std::size_t limit, bool& cut) {
    BoardFile file = openRegularFile(path, {BoardOpen::readOnly, false, true});
    std::string contents(limit + 1, '\0');
    std::int64_t done = readFully(file.descriptor, contents.data(), contents.size());
    if (done < 0) throwFileError(path, errno);
    cut = static_cast<std::size_t>(done) > limit;
    contents.resize(std::min(static_cast<std::size_t>(done), limit));
    return contents;
}

} // namespace

bool parseConfig(std::string_view contents, ReaderConfig& config) {
    std::vector<std::string> lines = splitLines(contents);
    if (lines.size() < 4) return false;
    config.firstLine = lines[0];
    config.messageBaseDir = lines[1];
    config.thirdLine = lines[2];
    config.updateLastRead = lines[3] == "Y" || lines[3] == "y";
    return true;
}

ReaderConfig readConfig(const std::string& path) {
    bool cut = false;
    std::string contents = readAtMost(path, configReadLimit, cut);
    // A line the limit cuts may go on beyond it, and a cut "Yes" must not read as "Y".
    if (cut && contents.find('\x1a') == std::string::npos) contents.erase(contents.rfind('\n') + 1);
    ReaderConfig config;
    if (!parseConfig(contents, config))
        throw FileError{path, cut ? "fewer than four lines in its first " +
                                        std::to_string(configReadLimit) + " bytes"
                                  : "fewer than four lines"};
    // A path ends at its first byte 0, so every board file would be opened under the name
    // before it (the pointer written into a header file named on line 2); nothing but a 0 is
    // refused by Linux in a path.
    if (config.messageBaseDir.find('\0') != std::string::npos)
        throw FileError{path, "line 2 holds a byte 0, which no file name can hold"};
    return config;
}
