#pragma once
// What an update of a site knows of the message pages it wrote before, without reading them. A
// page is drawn from its message's header and text and from the conference's links around it;
// the export keeps, in each conference's folder, a digest of all that for every page it wrote,
// with the page file's size, times and inode as they were once written. A later update draws
// only the small parts of a page around its text, reads the text (which it must read anyway to
// know it has not changed), and leaves a page whose digest and file are as recorded untouched,
// without reading it. Anything else (no record, another program's drawing, a file touched since)
// goes the slow way: the page is drawn whole and compared with the file byte for byte.
//
// The record is only ever a shortcut: a missing, truncated or foreign one costs time, never a
// wrong page. It is a text file of the site's own, one line a page, written like every other
// file of the site (replaced whole, or left as it is when it would not change).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "export/destination.h"
#include "msgbase/header_file.h"

// The record's name in a conference's folder; no message page is named so.
inline constexpr const char* pageSumsName = "pages.sums";

struct PageDigest {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const PageDigest&) const = default;
};

// A digest made of pieces in order. XXH3's 128 bits: the page's text goes through it on every
// update, at memory speed; a digest that only saves work needs no defence against a made
// collision, since it is compared only with what this export drew before from the same board.
struct PageHasher {
    XXH3_state_t state{};
    // Small pieces gathered before they go to the state: a page's digest takes dozens of pieces
    // of a few bytes (its links, its header's fields), and a call into the state costs more than
    // such a piece. The digest is the same as of the pieces one by one.
    std::array<char, 512> pending; // filled before it is read
    std::size_t pendingSize = 0;
};
void startPageDigest(PageHasher& hasher);
void addToPageDigest(PageHasher& hasher, std::string_view bytes);
// A piece whose length goes in first, so that two pieces never run into each other.
void addFramedToPageDigest(PageHasher& hasher, std::string_view bytes);
void addCountToPageDigest(PageHasher& hasher, std::uint64_t count);
// Every field of the record as read.
void addHeaderToPageDigest(PageHasher& hasher, const MessageHeader& header);
PageDigest pageDigestOf(const PageHasher& hasher);

// A file as it stood: what changes whenever anything writes it or puts another in its place.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};
// The regular file `name` in `directory`, not followed if it is a link; nothing for anything else.
std::optional<FileStamp> regularFileStamp(const ExportDirectory& directory,
                                          const std::string& name);

struct PageSum {
    PageDigest digest;
    FileStamp stamp;
};

// A record as read, shared by the threads that write a conference's pages.
struct PageSums {
    std::string lines; // the lines after the first
};

// One thread's way through a record. An update asks for the pages in the order the export wrote
// them before, so the lines are read one by one as they are asked for, a page the record lacks
// looked for a few lines on and then taken as new; only a record whose pages keep being missed
// there (one of another order) has every line read into a table by name.
struct PageSumsReader {
    const PageSums* sums = nullptr;
    std::size_t next = 0; // where the line of the page asked for next in order starts
    int misses = 0;       // pages not found in order
    bool indexed = false; // whether `byName` holds every line
    std::unordered_map<std::string, PageSum> byName;
};

inline constexpr std::size_t pageSumsLookAhead = 8;
inline constexpr int pageSumsMissesUnindexed = 32;

// A reader of `sums` that expects `name` first: a thread's part starts at its first page.
PageSumsReader pageSumsReader(const PageSums& sums, std::string_view name);

// The first line of the records this program writes: the build ID the linker made from the
// program's bytes, read from the program's own notes in memory (or, for a program linked
// without one, a digest of its file), so that a record written by any other build, which may
// draw a page otherwise from the same inputs, is never trusted. Empty when neither can be had:
// no record is trusted then.
std::string pageSumsRevision();

// The record in `folder`, when it is there and was written by the program of `revision`.
PageSums readPageSums(const ExportDirectory& folder, std::string_view revision);
// The line of the page named so, if the record has one; lines that do not read as a page's are
// passed over.
std::optional<PageSum> findPageSum(PageSumsReader& reader, std::string_view name);

// The record's text: its first line `revision`, then a line a page.
void appendPageSumsStart(std::string& out, std::string_view revision);
void appendPageSum(std::string& out, std::string_view name, const PageSum& sum);
