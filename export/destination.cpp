/*
 * Refuses destinations inside the message base and opens the directories an export writes into. An
 * ExportDirectory owns one descriptor, which its destructor closes and a move passes on.
 * prepareDirectory opens the top directory by its path; prepareSubdirectory then works from the
 * parent's descriptor, so it reaches the same parent even if that path is renamed meanwhile.
 */
#include "export/destination.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "formats/base_paths.h"
#include "msgbase/file_error.h"

namespace fs = std::filesystem;

std::optional<std::string> destinationRefusal(const std::string& messageBaseDir,
                                              const std::string& destination) {
    if (destination == "-") return std::nullopt;
    std::string base = messageBaseDirectory(messageBaseDir);
    if (!liesWithin(destination, base)) return std::nullopt;
    return destination + ": inside the message-base directory " + realPathSoFar(base);
}

// The source is left with -1, so its destructor closes nothing.
ExportDirectory::ExportDirectory(ExportDirectory&& other) noexcept
    : path(std::move(other.path)), descriptor(std::exchange(other.descriptor, -1)),
      oldCopies(other.oldCopies) {}

ExportDirectory& ExportDirectory::operator=(ExportDirectory&& other) noexcept {
    // Without this test a self-move would close the descriptor and keep its number.
    if (this != &other) {
        if (descriptor >= 0) ::close(descriptor);
        path = std::move(other.path);
        descriptor = std::exchange(other.descriptor, -1);
        oldCopies = other.oldCopies;
    }
    return *this;
}

ExportDirectory::~ExportDirectory() {
    if (descriptor >= 0) ::close(descriptor);
}

ExportDirectory prepareDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) throw FileError{path, error.message()};
    ExportDirectory directory;
    directory.path = path;
    directory.descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory.descriptor < 0) throwFileError(path, errno);
    return directory;
}

ExportDirectory prepareSubdirectory(const ExportDirectory& parent, const std::string& name) {
    ExportDirectory directory;
    directory.path = destinationPath(parent.path, name);
    directory.oldCopies = parent.oldCopies;
    // A directory already there is used again; anything else of that name fails at the openat
    // below.
    if (::mkdirat(parent.descriptor, name.c_str(), 0777) != 0 && errno != EEXIST)
        throwFileError(directory.path, errno);
    directory.descriptor =
        ::openat(parent.descriptor, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory.descriptor >= 0) return directory;
    // Kept before fstatat can overwrite errno. Looking without following links tells a symbolic
    // link from other failures, so it gets a message of its own.
    int error = errno;
    struct stat status;
    if (::fstatat(parent.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode))
        throw FileError{directory.path, linkNotFollowed};
    throwFileError(directory.path, error);
}

// "out" and "a" give "out/a", as do "out/" and "a"; an empty directory gives the bare name.
std::string destinationPath(const std::string& directory, const std::string& name) {
    return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}
