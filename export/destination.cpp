#include "export/destination.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "msgbase/file_error.h"

namespace fs = std::filesystem;

namespace {

// The real path of what exists of `path`, the rest added as written but normalised.
fs::path realPathSoFar(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) return fs::path(path).lexically_normal();
    fs::path real = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : real;
}

bool isWithin(const fs::path& inner, const fs::path& outer) {
    auto outerEnd = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first;
    // A trailing separator makes an empty last element; it does not make the path longer.
    return outerEnd == outer.end() || (std::next(outerEnd) == outer.end() && outerEnd->empty());
}

} // namespace

std::string messageBaseDirectory(const std::string& messageBaseDir) {
    std::string::size_type slash = messageBaseDir.rfind('/');
    return slash == std::string::npos ? "." : messageBaseDir.substr(0, slash + 1);
}

std::optional<std::string> destinationRefusal(const std::string& messageBaseDir,
                                              const std::string& destination) {
    if (destination == "-") return std::nullopt;
    fs::path base = realPathSoFar(messageBaseDirectory(messageBaseDir));
    fs::path target = realPathSoFar(destination);
    if (!isWithin(target, base)) return std::nullopt;
    return destination + ": inside the message-base directory " + base.string();
}

void prepareDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) throw FileError{path, error.message()};
    if (!fs::is_directory(path, error)) throwFileError(path, ENOTDIR);
}

std::string destinationPath(const std::string& directory, const std::string& name) {
    return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}
