#pragma once
// Where the board's files are, and how a name is found there. Boards copied from DOS often come
// with their names in another letter case (mconf.dat, m0001.hdr), so a name that does not exist
// as given is looked up without regard to ASCII letter case. A directory can hold hundreds of
// thousands of entries, so what a listing showed is kept and used again while the directory's
// modification time says nothing was added, removed or renamed there.
#include <ctime>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

// The entries of one directory listing, sorted by their names with letter case folded (and by
// their bytes among names that fold alike), valid while the directory is the same one with the
// same modification time.
struct DirectoryNames {
    std::string directory;
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::vector<std::string> names;
    int listings = 0; // how many times the directory has been read
};

// The message-base directory as line 2 of VEYOMR.CFG gives it: a prefix put verbatim before
// every file name ("base/", "" for the current directory, or even "base/board-"), with what was
// learnt of its names. What is learnt lives in this one value, so a run holds one and passes it
// on: made from a prefix only where that is written out, never in passing.
struct BoardDirectory {
    std::string prefix;
    mutable DirectoryNames listing;
    // The export's threads look names up side by side, in one listing.
    mutable std::mutex listingLock;

    BoardDirectory() = default;
    explicit BoardDirectory(std::string messageBaseDir) : prefix(std::move(messageBaseDir)) {}
    BoardDirectory(const BoardDirectory& other);
    BoardDirectory& operator=(const BoardDirectory& other);
    // Another prefix, of which nothing is known yet.
    BoardDirectory& operator=(std::string messageBaseDir);
};

// The path of `fileName` under the prefix: the exact name when it exists, otherwise an entry of
// the same directory whose name matches without regard to ASCII letter case (the first such
// entry in byte order when several do), otherwise the exact name.
std::string findBoardFile(const BoardDirectory& board, const std::string& fileName);
