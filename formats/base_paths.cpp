/*
 * Tells whether a path lies in a directory by comparing the two element by element. A path is
 * first made absolute and normalised, then resolved through links as far as it exists; a step that
 * fails falls back on the form before it. One test compares the resolved forms alone, the other
 * sets them against the paths as written.
 */
#include "formats/base_paths.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path absolutePath(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? fs::path(path).lexically_normal() : absolute.lexically_normal();
}

fs::path realPathOf(const std::string& path) {
    fs::path absolute = absolutePath(path);
    std::error_code error;
    fs::path real = fs::weakly_canonical(absolute, error);
    return error ? absolute : real;
}

bool isWithin(const fs::path& inner, const fs::path& outer) {
    // Whole elements are compared, so "base2/x" is not within "base".
    auto outerEnd = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first;
    // A trailing separator makes an empty last element; it does not make the path longer.
    return outerEnd == outer.end() || (std::next(outerEnd) == outer.end() && outerEnd->empty());
}

} // namespace

std::string realPathSoFar(const std::string& path) {
    return realPathOf(path).string();
}

std::string messageBaseDirectory(const std::string& messageBaseDir) {
    std::string::size_type slash = messageBaseDir.rfind('/');
    return slash == std::string::npos ? "." : messageBaseDir.substr(0, slash + 1);
}

bool liesWithin(const std::string& path, const std::string& directory) {
    return isWithin(realPathOf(path), realPathOf(directory));
}

bool reachesWithinThroughLink(const std::string& path, const std::string& directory) {
    fs::path real = realPathOf(directory);
    // The last test spares a path written through the same link as the directory itself.
    return isWithin(realPathOf(path), real) && !isWithin(absolutePath(path), real) &&
           !isWithin(absolutePath(path), absolutePath(directory));
}
