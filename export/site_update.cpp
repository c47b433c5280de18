#include "export/site_update.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "export/page_sums.h"
#include "msgbase/file_error.h"

namespace {

// The names in a directory held open, read through a descriptor of their own.
std::vector<std::string> namesIn(const ExportDirectory& directory) {
    int descriptor = ::openat(directory.descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) throwFileError(directory.path, errno);
    DIR* listing = ::fdopendir(descriptor);
    if (listing == nullptr) {
        int error = errno;
        ::close(descriptor);
        throwFileError(directory.path, error);
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        names.emplace_back(entry->d_name);
    ::closedir(listing);
    return names;
}

// Removes `name` when it is a regular file; a link or anything else in its place stays. Gives 1
// for a file removed.
int removeRegularFile(const ExportDirectory& directory, const std::string& name) {
    struct stat status;
    if (::fstatat(directory.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return 0;
        throwFileError(destinationPath(directory.path, name), errno);
    }
    if (!S_ISREG(status.st_mode)) return 0;
    if (::unlinkat(directory.descriptor, name.c_str(), 0) == 0) return 1;
    if (errno != ENOENT) throwFileError(destinationPath(directory.path, name), errno);
    return 0;
}

} // namespace

long long removeGonePages(const ExportDirectory& folder,
                          const std::function<bool(const MessagePageKey&)>& isCurrent) {
    long long removed = 0;
    for (const std::string& name : namesIn(folder)) {
        std::optional<MessagePageKey> key = parseMessagePageName(name);
        if (key && !isCurrent(*key)) removed += removeRegularFile(folder, name);
    }
    return removed;
}

long long
removeGoneConferenceFiles(const ExportDirectory& site,
                          const std::function<bool(const ConferenceFileKey&)>& isCurrent) {
    long long removed = 0;
    for (const std::string& name : namesIn(site)) {
        std::optional<ConferenceFileKey> key = parseConferenceFileName(name);
        if (!key || isCurrent(*key)) continue;
        if (key->kind != ConferenceFileKey::Kind::folder) {
            removed += removeRegularFile(site, name);
            continue;
        }
        // Entered as the export enters its folders, never through a link.
        int descriptor = ::openat(site.descriptor, name.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0) continue; // a link or a file of that name: not the site's folder
        ExportDirectory folder;
        folder.path = destinationPath(site.path, name);
        folder.descriptor = descriptor;
        removed += removeGonePages(folder, [](const MessagePageKey&) { return false; });
        removed += removeRegularFile(folder, pageSumsName);
        // Whatever else the folder holds is not the site's, so the folder stays for it.
        ::unlinkat(site.descriptor, name.c_str(), AT_REMOVEDIR);
    }
    return removed;
}
