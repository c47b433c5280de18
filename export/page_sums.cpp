/*
 * Computes the digests and file stamps that tell whether a page is still as it was written, and
 * turns them into record lines and back. A digest starts with startPageDigest, takes its pieces in
 * order through the add functions, which share the hasher's buffer, and is read with pageDigestOf.
 * A record's lines are kept only if its first line equals the caller's revision; each reader then
 * goes through these shared lines with a position of its own, and turns to a table by name after
 * too many misses. A record that cannot be used becomes one without lines, in which no page is
 * found.
 */
#include "export/page_sums.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/program_build_id.h"
#include "io/system_io.h"

namespace {

// Larger than any record a board's pages make (some 80 bytes a page); a bigger file is no record
// of ours and is not read.
constexpr std::int64_t largestRecord = 256 << 20;

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The whole record, or nothing when there is none to read (or none of ours).
std::optional<std::string> readRecordFile(const ExportDirectory& folder) {
    // O_NONBLOCK keeps the open from waiting on a FIFO of this name, and O_NOFOLLOW refuses a
    // link. The type and size are then checked on the open descriptor, so they belong to the very
    // file that is read.
    int descriptor =
        ::openat(folder.descriptor, pageSumsName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat status;
    std::optional<std::string> bytes;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= largestRecord) {
        std::string read(static_cast<std::size_t>(status.st_size), '\0');
        std::int64_t got = readFully(descriptor, read.data(), read.size(), 0);
        // A count other than the size seen by fstat, from a failed read or a file cut short
        // meanwhile, gives nothing instead of a string padded with zero bytes.
        if (got == status.st_size) bytes = std::move(read);
    }
    ::close(descriptor);
    return bytes;
}

// The next field of a line, up to a blank or its end.
std::string_view nextField(std::string_view& line) {
    // Without a blank the rest of the line is the field and `line` becomes empty. Two blanks in a
    // row give an empty field, which readNumber refuses.
    std::size_t end = line.find(' ');
    std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
    return field;
}

// The whole text must be the number: "12x", an empty field or a value too large for `Number` is
// refused.
template <typename Number> bool readNumber(std::string_view text, Number& number, int base = 10) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size();
}

// "NAME HIGH LOW SIZE MODIFIED CHANGED INODE", the digest in hex.
std::optional<std::pair<std::string_view, PageSum>> parseLine(std::string_view line) {
    std::string_view name = nextField(line);
    PageSum sum;
    FileStamp& stamp = sum.stamp;
    // The fields are taken in the order appendPageSum writes them. The inode gets all that
    // remains, so a line with an extra field fails. The returned name points into the caller's
    // text and lasts only as long as that does.
    if (name.empty() || !readNumber(nextField(line), sum.digest.high, 16) ||
        !readNumber(nextField(line), sum.digest.low, 16) ||
        !readNumber(nextField(line), stamp.size) ||
        !readNumber(nextField(line), stamp.modifiedNs) ||
        !readNumber(nextField(line), stamp.changedNs) || !readNumber(line, stamp.inode))
        return std::nullopt;
    return std::make_pair(name, sum);
}

void appendNumber(std::string& out, std::uint64_t number, int base = 10) {
    // Enough for any 64-bit value: 20 digits in decimal, 16 in hexadecimal. The error needs no
    // check for that reason.
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number, base);
    out.append(digits, end);
}

void appendNumber(std::string& out, std::int64_t number) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end);
}

void flushPending(PageHasher& hasher) {
    if (hasher.pendingSize == 0) return;
    XXH3_128bits_update(&hasher.state, hasher.pending.data(), hasher.pendingSize);
    hasher.pendingSize = 0;
}

} // namespace

void startPageDigest(PageHasher& hasher) {
    XXH3_128bits_reset(&hasher.state);
    hasher.pendingSize = 0;
}

void addToPageDigest(PageHasher& hasher, std::string_view bytes) {
    // With 500 bytes pending, 12 of the 512 are free: a piece of 20 first sends the 500 to the
    // state, then starts the buffer again. A piece of 512 or more skips the buffer, but only after
    // the flush, or the bytes would be hashed out of order.
    if (bytes.size() > hasher.pending.size() - hasher.pendingSize) {
        flushPending(hasher);
        if (bytes.size() >= hasher.pending.size()) {
            XXH3_128bits_update(&hasher.state, bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(hasher.pending.data() + hasher.pendingSize, bytes.data(), bytes.size());
    hasher.pendingSize += bytes.size();
}

void addCountToPageDigest(PageHasher& hasher, std::uint64_t count) {
    char bytes[sizeof count];
    std::memcpy(bytes, &count, sizeof count);
    addToPageDigest(hasher, std::string_view(bytes, sizeof bytes));
}

// The length keeps "ab", "c" apart from "a", "bc", whose bytes alone would run together the same.
void addFramedToPageDigest(PageHasher& hasher, std::string_view bytes) {
    addCountToPageDigest(hasher, bytes.size());
    addToPageDigest(hasher, bytes);
}

void addHeaderToPageDigest(PageHasher& hasher, const MessageHeader& header) {
    for (const TextField* field : {&header.fromName, &header.toName, &header.subject})
        addFramedToPageDigest(hasher, std::string_view(field->data(), field->size()));
    addFramedToPageDigest(hasher, header.dateStamp);
    // Going through 32 bits unsigned avoids sign extension: -1 is counted as 4294967295. Changing
    // the order of these fields changes every digest and so makes the recorded ones useless.
    for (std::int32_t number :
         {header.textOffset, header.textLength, header.messageNumber, header.replyTo})
        addCountToPageDigest(hasher, static_cast<std::uint32_t>(number));
    addCountToPageDigest(hasher, header.statusFlags);
}

PageDigest pageDigestOf(const PageHasher& hasher) {
    XXH128_hash_t hash{};
    if (hasher.pendingSize == 0) {
        hash = XXH3_128bits_digest(&hasher.state);
    } else {
        // The pending bytes go into a copy of the state, so the hasher stays as it was and can
        // take more pieces afterwards.
        XXH3_state_t state = hasher.state;
        XXH3_128bits_update(&state, hasher.pending.data(), hasher.pendingSize);
        hash = XXH3_128bits_digest(&state);
    }
    return {hash.high64, hash.low64};
}

std::optional<FileStamp> regularFileStamp(const ExportDirectory& directory,
                                          const std::string& name) {
    struct stat status;
    // A link is described as itself here, not as its target, and so fails the test for a regular
    // file.
    if (::fstatat(directory.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
                     status.st_ino};
}

namespace {

// A digest of the program's file, for a program without a build ID; empty when it cannot be read.
std::string programFileDigest() {
    int descriptor = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return {};
    PageHasher hasher;
    startPageDigest(hasher);
    std::string block(1 << 20, '\0');
    std::int64_t at = 0;
    for (;;) {
        std::int64_t got = readFully(descriptor, block.data(), block.size(), at);
        if (got < 0) {
            ::close(descriptor);
            return {};
        }
        addToPageDigest(hasher, std::string_view(block.data(), static_cast<std::size_t>(got)));
        // A read shorter than the block marks the end of the file. A file of exactly two blocks
        // takes a third read, which adds nothing and ends the loop.
        if (got < static_cast<std::int64_t>(block.size())) break;
        at += got;
    }
    ::close(descriptor);
    PageDigest digest = pageDigestOf(hasher);
    std::string hex;
    appendNumber(hex, digest.high, 16);
    // The numbers are written without leading zeros, so the hyphen is needed to tell 1 and 23 from
    // 12 and 3.
    hex += '-';
    appendNumber(hex, digest.low, 16);
    return hex;
}

} // namespace

// The program's file is megabytes long, and hashing it held back the start of every conference;
// the build ID is in memory already.
std::string pageSumsRevision() {
    if (std::string id = ownBuildId(); !id.empty()) return "veyomr-export pages 1 build " + id;
    std::string digest = programFileDigest();
    return digest.empty() ? std::string() : "veyomr-export pages 1 " + digest;
}

PageSums readPageSums(const ExportDirectory& folder, std::string_view revision) {
    PageSums sums;
    // An empty revision would otherwise match a record whose first line is blank.
    if (revision.empty()) return sums;
    std::optional<std::string> bytes = readRecordFile(folder);
    if (!bytes) return sums;
    std::size_t firstEnd = bytes->find('\n');
    if (firstEnd == std::string::npos || std::string_view(*bytes).substr(0, firstEnd) != revision)
        return sums;
    bytes->erase(0, firstEnd + 1);
    sums.lines = std::move(*bytes);
    return sums;
}

// The reader keeps a pointer to `sums`, which must outlive it. The newline before and the blank
// after the name make the search match a whole name, so "1.html" is not found within "11.html";
// the first line has no newline before it and is tested apart. For a name not in the record the
// position is the end, and the lookups in order then miss until the table is built.
PageSumsReader pageSumsReader(const PageSums& sums, std::string_view name) {
    PageSumsReader reader;
    reader.sums = &sums;
    std::string_view lines = sums.lines;
    if (lines.starts_with(std::string(name) + ' ')) return reader;
    std::size_t at = lines.find('\n' + std::string(name) + ' ');
    reader.next = at == std::string_view::npos ? lines.size() : at + 1;
    return reader;
}

std::optional<PageSum> findPageSum(PageSumsReader& reader, std::string_view name) {
    if (reader.sums == nullptr) return std::nullopt;
    std::string_view lines = reader.sums->lines;
    // The next line in order first, the page usually asked for, then a few lines on: a page
    // missing from the record (a new message's) is passed over without the record being indexed.
    std::size_t end = std::string_view::npos;
    // Looks at no more than 8 lines from `next`. A find moves `next` past the line found, leaving
    // behind those skipped; a miss leaves it in place, so the following page is looked for from
    // the same line. A last line without its newline is not read.
    for (std::size_t at = reader.next, looked = 0;
         !reader.indexed && looked < pageSumsLookAhead &&
         (end = lines.find('\n', at)) != std::string_view::npos;
         at = end + 1, ++looked) {
        std::string_view text = lines.substr(at, end - at);
        // Comparing the name first spares parsing the numbers of lines that belong to other pages.
        if (!text.starts_with(name) || text.substr(name.size(), 1) != " ") continue;
        if (auto line = parseLine(text); line && line->first == name) {
            reader.next = end + 1;
            return line->second;
        }
    }
    // The first 32 misses are answered with nothing, even if the page has a line further off; it
    // is then treated as unrecorded. The 33rd builds the table, which answers that lookup and all
    // later ones. Finds in between do not reset the count.
    if (!reader.indexed && ++reader.misses <= pageSumsMissesUnindexed) return std::nullopt;
    if (!reader.indexed) {
        reader.byName.reserve(
            static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')));
        for (std::size_t at = 0; (end = lines.find('\n', at)) != std::string_view::npos;
             at = end + 1)
            if (auto line = parseLine(lines.substr(at, end - at)))
                reader.byName.insert_or_assign(std::string(line->first), line->second);
        reader.indexed = true;
    }
    auto found = reader.byName.find(std::string(name));
    if (found == reader.byName.end()) return std::nullopt;
    return found->second;
}

void appendPageSumsStart(std::string& out, std::string_view revision) {
    out += revision;
    out += '\n';
}

void appendPageSum(std::string& out, std::string_view name, const PageSum& sum) {
    out += name;
    out += ' ';
    appendNumber(out, sum.digest.high, 16);
    out += ' ';
    appendNumber(out, sum.digest.low, 16);
    // The inode is written apart because it is unsigned and would not fit this list's signed type.
    for (std::int64_t number : {sum.stamp.size, sum.stamp.modifiedNs, sum.stamp.changedNs}) {
        out += ' ';
        appendNumber(out, number);
    }
    out += ' ';
    appendNumber(out, sum.stamp.inode);
    out += '\n';
}
