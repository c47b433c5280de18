#include "export/maildir_folder.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "io/system_io.h"
#include "msgbase/file_error.h"

namespace {

constexpr std::size_t largePiece = 1 << 20;

void sendPending(MaildirDelivery& delivery) {
    if (delivery.pending.empty()) return;
    if (!writeFully(delivery.descriptor, delivery.pending))
        throwFileError(destinationPath(delivery.tmpPath, delivery.temporary), errno);
    delivery.pending.clear();
}

// What stands at cur/`name` may be replaced only when it is nothing or a regular file; its
// permissions, without the set-id and sticky bits, go over to the message that replaces it.
void checkReplaceable(const Maildir& maildir, const MaildirDelivery& delivery,
                      const std::string& name) {
    std::string path = destinationPath(maildir.cur.path, name);
    struct stat status;
    if (::fstatat(maildir.cur.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) throwFileError(path, errno);
        return;
    }
    if (S_ISLNK(status.st_mode)) throw FileError{path, linkNotFollowed};
    if (!S_ISREG(status.st_mode)) throw FileError{path, notARegularFile};
    if (::fchmodat(delivery.tmp, delivery.temporary.c_str(), status.st_mode & 0777, 0) != 0)
        throwFileError(destinationPath(delivery.tmpPath, delivery.temporary), errno);
}

} // namespace

Maildir prepareMaildir(const ExportDirectory& destination, const std::string& name) {
    Maildir maildir;
    maildir.folder = prepareSubdirectory(destination, name);
    maildir.cur = prepareSubdirectory(maildir.folder, "cur");
    maildir.fresh = prepareSubdirectory(maildir.folder, "new");
    maildir.tmp = prepareSubdirectory(maildir.folder, "tmp");
    return maildir;
}

std::vector<MaildirFile> listMaildirFiles(const Maildir& maildir, int conferenceNumber) {
    // A directory stream of its own, so the folder's descriptor stays as it is.
    int descriptor = ::openat(maildir.cur.descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) throwFileError(maildir.cur.path, errno);
    DIR* stream = ::fdopendir(descriptor);
    if (stream == nullptr) {
        int error = errno;
        ::close(descriptor);
        throwFileError(maildir.cur.path, error);
    }
    std::vector<MaildirFile> files;
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        std::optional<MaildirNamed> named = readMaildirName(entry->d_name, conferenceNumber);
        struct stat status;
        if (named &&
            ::fstatat(maildir.cur.descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            files.push_back({named->record, named->flags});
        errno = 0;
    }
    int error = errno;
    ::closedir(stream);
    if (error != 0) throwFileError(maildir.cur.path, error);
    std::sort(files.begin(), files.end(), [](const MaildirFile& a, const MaildirFile& b) {
        return a.record != b.record ? a.record < b.record : a.flags < b.flags;
    });
    return files;
}

MaildirDelivery::~MaildirDelivery() {
    if (descriptor >= 0) ::close(descriptor);
    if (!temporary.empty()) ::unlinkat(tmp, temporary.c_str(), 0);
}

void beginDelivery(const Maildir& maildir, const std::string& stem, MaildirDelivery& delivery) {
    if (delivery.descriptor >= 0) ::close(std::exchange(delivery.descriptor, -1));
    if (!delivery.temporary.empty()) ::unlinkat(delivery.tmp, delivery.temporary.c_str(), 0);
    delivery.tmp = maildir.tmp.descriptor;
    delivery.tmpPath = maildir.tmp.path;
    delivery.pending.clear();
    // O_EXCL: a name of our own, and a link planted under it is never followed.
    for (int attempt = 0;; ++attempt) {
        delivery.temporary =
            stem + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        delivery.descriptor = ::openat(delivery.tmp, delivery.temporary.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (delivery.descriptor >= 0) return;
        if (errno != EEXIST) {
            int error = errno;
            std::string path = destinationPath(delivery.tmpPath, delivery.temporary);
            delivery.temporary.clear();
            throwFileError(path, error);
        }
    }
}

void appendDelivery(MaildirDelivery& delivery, std::string_view bytes) {
    delivery.pending.append(bytes);
    if (delivery.pending.size() >= largePiece) sendPending(delivery);
}

void deliver(const Maildir& maildir, MaildirDelivery& delivery, const std::string& name) {
    sendPending(delivery);
    std::string temporaryPath = destinationPath(delivery.tmpPath, delivery.temporary);
    if (::close(std::exchange(delivery.descriptor, -1)) != 0) throwFileError(temporaryPath, errno);
    // A link to a name not yet taken is the delivery of the maildir's own rule: it never
    // replaces anything, and unlike a rename across two folders it does not wait for every
    // other rename on the file system.
    if (::linkat(delivery.tmp, delivery.temporary.c_str(), maildir.cur.descriptor, name.c_str(),
                 0) == 0) {
        ::unlinkat(delivery.tmp, delivery.temporary.c_str(), 0);
        delivery.temporary.clear();
        return;
    }
    // Taken already, or a file system without hard links: a rename, over a regular file only.
    checkReplaceable(maildir, delivery, name);
    if (::renameat(delivery.tmp, delivery.temporary.c_str(), maildir.cur.descriptor,
                   name.c_str()) != 0)
        throwFileError(destinationPath(maildir.cur.path, name), errno);
    delivery.temporary.clear();
}

bool removeMaildirFile(const Maildir& maildir, const std::string& name) {
    struct stat status;
    if (::fstatat(maildir.cur.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return false;
    if (::unlinkat(maildir.cur.descriptor, name.c_str(), 0) == 0) return true;
    if (errno != ENOENT) throwFileError(destinationPath(maildir.cur.path, name), errno);
    return false;
}
