#pragma once
// The test binary's own fsync, in front of the C library's: it notes which files were synced and
// can be made to fail for one of them, so tests can tell that a write reaches the disk and that a
// failing sync is reported rather than passed over.
#include <string>
#include <vector>

struct FsyncProbe {
    std::vector<std::string> syncedPaths; // the file each fsync was for, in order
    std::string failingPath;              // fsync of this file fails with EIO; empty: none fails
};

// The probe fsync reports to while a FsyncWatch lives.
struct FsyncWatch {
    FsyncProbe probe;
    FsyncWatch();
    ~FsyncWatch();
    FsyncWatch(const FsyncWatch&) = delete;
    FsyncWatch& operator=(const FsyncWatch&) = delete;
};
