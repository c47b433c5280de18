#include "opendir_probe.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <mutex>

namespace {

std::mutex watchLock;
std::string watchedDirectory; // its real path; empty: nothing is counted
std::atomic<int> counted{0};

std::string realPathOf(const char* path) {
    char real[PATH_MAX];
    return ::realpath(path, real) != nullptr ? std::string(real) : std::string();
}

using OpendirFunction = DIR* (*)(const char*);

} // namespace

OpendirWatch::OpendirWatch(const std::string& directory) {
    std::lock_guard<std::mutex> guard(watchLock);
    watchedDirectory = realPathOf(directory.c_str());
    counted = 0;
}

OpendirWatch::~OpendirWatch() {
    std::lock_guard<std::mutex> guard(watchLock);
    watchedDirectory.clear();
}

int OpendirWatch::openings() const {
    return counted.load();
}

// Defined in the executable, so every opendir of the code under test comes here first; the next
// definition (the C library's, or a sanitizer's in front of it) does the work.
extern "C" DIR* opendir(const char* name) {
    static auto next = reinterpret_cast<OpendirFunction>(::dlsym(RTLD_NEXT, "opendir"));
    {
        std::lock_guard<std::mutex> guard(watchLock);
        if (!watchedDirectory.empty() && realPathOf(name) == watchedDirectory) ++counted;
    }
    return next(name);
}
