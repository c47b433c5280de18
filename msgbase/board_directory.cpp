/*
 * Finds a file by its exact name first and, when stat reports that missing, by a binary search in
 * a sorted, case-folded listing of its directory. The listing is kept in the BoardDirectory and
 * read again once the directory's path, device, inode or modification time differs from the
 * recorded one. Even a lookup through a const BoardDirectory may rewrite the listing, so
 * `listingLock` is held while it is used, copied or reset.
 */
#include "msgbase/board_directory.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "msgbase/file_error.h"

namespace {

// Only ASCII letters fold: DOS names hold nothing else that has a case.
char foldCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool foldedLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldCase(x) < foldCase(y); });
}

// Names that fold alike end up together, the byte-order first of them first.
bool listedBefore(const std::string& a, const std::string& b) {
    // The byte order only breaks ties, so a list sorted this way is also sorted for foldedLess,
    // which the binary search relies on. M0001.HDR comes before m0001.hdr, as 'M' is 0x4d and 'm'
    // is 0x6d.
    if (foldedLess(a, b)) return true;
    return !foldedLess(b, a) && a < b;
}

bool sameFolded(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldCase(x) == foldCase(y);
           });
}

// Only ENOENT counts as missing. After another failure, such as EACCES, the exact path is kept and
// no other spelling is tried.
bool pathIsMissing(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) != 0 && errno == ENOENT;
}

bool listingStillHolds(const DirectoryNames& listing, const std::string& directory,
                       const struct stat& status) {
    return listing.valid && listing.directory == directory && listing.device == status.st_dev &&
           listing.inode == status.st_ino && listing.modified.tv_sec == status.st_mtim.tv_sec &&
           listing.modified.tv_nsec == status.st_mtim.tv_nsec;
}

void readListing(DirectoryNames& listing, const std::string& directory) {
    // Stays false until the last step, so an early return or a throw leaves a listing that the
    // next lookup reads again.
    listing.valid = false;
    listing.names.clear();
    listing.directory = directory;
    // Taken before the read: a change while it reads makes the next lookup read again.
    struct stat status;
    if (::stat(directory.c_str(), &status) != 0) {
        // No such directory means no names: the lookup then falls back to the exact path instead
        // of failing.
        if (errno == ENOENT || errno == ENOTDIR) return;
        throwFileError(directory, errno);
    }
    DIR* entries = ::opendir(directory.c_str());
    if (entries == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return;
        throwFileError(directory, errno);
    }
    ++listing.listings;
    while (const dirent* entry = ::readdir(entries))
        listing.names.emplace_back(entry->d_name);
    ::closedir(entries);
    std::sort(listing.names.begin(), listing.names.end(), listedBefore);
    listing.device = status.st_dev;
    listing.inode = status.st_ino;
    listing.modified = status.st_mtim;
    listing.valid = true;
}

const DirectoryNames& currentListing(DirectoryNames& listing, const std::string& directory) {
    struct stat status;
    bool unchanged =
        ::stat(directory.c_str(), &status) == 0 && listingStillHolds(listing, directory, status);
    if (!unchanged) readListing(listing, directory);
    return listing;
}

} // namespace

BoardDirectory::BoardDirectory(const BoardDirectory& other) {
    std::lock_guard<std::mutex> guard(other.listingLock);
    prefix = other.prefix;
    listing = other.listing;
}

BoardDirectory& BoardDirectory::operator=(const BoardDirectory& other) {
    // Needed before the locks: with one object on both sides, the same mutex would be locked
    // twice.
    if (this == &other) return *this;
    // Takes both mutexes without deadlock, even if another thread assigns the other way round at
    // that moment.
    std::scoped_lock guard(listingLock, other.listingLock);
    prefix = other.prefix;
    listing = other.listing;
    return *this;
}

BoardDirectory& BoardDirectory::operator=(std::string messageBaseDir) {
    std::lock_guard<std::mutex> guard(listingLock);
    prefix = std::move(messageBaseDir);
    listing = DirectoryNames{};
    return *this;
}

std::string findBoardFile(const BoardDirectory& board, const std::string& fileName) {
    std::string exactPath = board.prefix + fileName;
    if (!pathIsMissing(exactPath)) return exactPath;

    // The prefix may end inside a name ("base/board-"), so the split is made on the whole path.
    std::string::size_type slash = exactPath.rfind('/');
    // For "base/board-M0001.HDR" the directory is "base/" and the name "board-M0001.HDR". Without
    // a slash "." is listed, but `directoryPrefix` stays empty, so the result gains no "./".
    std::string directory = slash == std::string::npos ? "." : exactPath.substr(0, slash + 1);
    std::string directoryPrefix = slash == std::string::npos ? "" : directory;
    std::string name = slash == std::string::npos ? exactPath : exactPath.substr(slash + 1);

    std::lock_guard<std::mutex> guard(board.listingLock);
    const DirectoryNames& listing = currentListing(board.listing, directory);
    auto first = std::lower_bound(listing.names.begin(), listing.names.end(), name, foldedLess);
    // lower_bound gives the first entry not below the name, which may be a different name
    // altogether, hence the second test.
    if (first == listing.names.end() || !sameFolded(*first, name)) return exactPath;
    return directoryPrefix + *first;
}
