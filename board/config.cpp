#include "board/config.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "io/system_io.h"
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

bool isNullDevice(const struct stat& status) {
    struct stat null;
    return S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           status.st_rdev == null.st_rdev;
}

// Closes the descriptor on every way out, a thrown error included.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Up to `limit` bytes of the file; `cut` tells whether it holds more.
std::string readAtMost(const std::string& path, std::size_t limit, bool& cut) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) throwOpenError(path, errno);
    struct stat status;
    if (::fstat(file.fd, &status) != 0) throwFileError(path, errno);
    cut = false;
    if (isNullDevice(status)) return {};
    if (S_ISDIR(status.st_mode)) throwFileError(path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError{path, notARegularFile};
    std::string contents(limit + 1, '\0');
    std::int64_t done = readFully(file.fd, contents.data(), contents.size());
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
