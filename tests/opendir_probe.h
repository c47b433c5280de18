#pragma once
// The test binary's own opendir, in front of the C library's: it counts how often one directory
// is opened for listing, from any thread, so tests can tell how many times a board's directory
// of thousands of names is read.
#include <string>

// Counts the listings of `directory` while it lives.
struct OpendirWatch {
    explicit OpendirWatch(const std::string& directory);
    ~OpendirWatch();
    OpendirWatch(const OpendirWatch&) = delete;
    OpendirWatch& operator=(const OpendirWatch&) = delete;
    int openings() const;
};
