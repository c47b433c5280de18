/*
 * Compares incoming pieces with an open file, block by block, and counts in `matched` how far they
 * agree. A check is begun, fed pieces in order and then ended, which also compares the lengths.
 * The first difference or failed read is final until the check is begun again or stopped, but the
 * matched prefix can still be read back.
 */
#include "formats/same_bytes_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/system_io.h"

namespace {

constexpr std::size_t blockSize = 1 << 20;

// `size` bytes of the file at `offset` into the block; false when they are not all there.
bool readBlock(SameBytesCheck& check, std::int64_t offset, std::size_t size) {
    // The block only grows here, so small pieces after a large one reuse its memory.
    check.block.resize(std::max(check.block.size(), size));
    std::int64_t got = readFully(check.descriptor, check.block.data(), size, offset);
    if (got == static_cast<std::int64_t>(size)) return true;
    if (got >= 0) errno = EIO; // shorter than it was
    return false;
}

} // namespace

SameBytesCheck::~SameBytesCheck() {
    if (descriptor >= 0) ::close(descriptor);
}

bool beginSameBytesCheck(int directory, const std::string& name, SameBytesCheck& check) {
    // O_NONBLOCK: a FIFO put in the file's place is never waited on; it is no regular file.
    int descriptor =
        ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    // The previous file is let go only once the new one is accepted: a failed begin leaves the
    // check as it was.
    if (check.descriptor >= 0) ::close(check.descriptor);
    check.descriptor = descriptor;
    check.matched = 0;
    check.differs = false;
    return true;
}

bool compareSameBytes(SameBytesCheck& check, std::string_view piece) {
    if (check.differs || check.descriptor < 0) return false;
    while (!piece.empty()) {
        std::size_t size = std::min(piece.size(), blockSize);
        if (!readBlock(check, check.matched, size) ||
            std::memcmp(check.block.data(), piece.data(), size) != 0) {
            // Blocks before this one stay counted, even those of the same piece: a 3 MiB piece
            // that differs in its second block leaves `matched` 1 MiB further on than before the
            // call.
            check.differs = true;
            return false;
        }
        check.matched += static_cast<std::int64_t>(size);
        piece.remove_prefix(size);
    }
    return true;
}

// Matching pieces may still be only a prefix: after 8 matched bytes of a 10-byte file this gives
// false.
bool endSameBytesCheck(SameBytesCheck& check) {
    if (check.differs || check.descriptor < 0) return false;
    struct stat status;
    return ::fstat(check.descriptor, &status) == 0 && status.st_size == check.matched;
}

void stopSameBytesCheck(SameBytesCheck& check) {
    if (check.descriptor >= 0) ::close(check.descriptor);
    check.descriptor = -1;
    check.matched = 0;
    check.differs = false;
    check.block = std::string();
}

// Reads into the block that comparing uses, so the view handed to `piece` holds only during that
// call. With 2.5 MiB matched, it gets 1 MiB, 1 MiB and 0.5 MiB.
bool forMatchedBytes(SameBytesCheck& check, const std::function<void(std::string_view)>& piece) {
    for (std::int64_t offset = 0; offset < check.matched;) {
        std::size_t size =
            static_cast<std::size_t>(std::min<std::int64_t>(check.matched - offset, blockSize));
        if (!readBlock(check, offset, size)) return false;
        piece(std::string_view(check.block.data(), size));
        offset += static_cast<std::int64_t>(size);
    }
    return true;
}

bool holdsSameBytes(int directory, const std::string& name, std::string_view bytes) {
    SameBytesCheck check;
    return beginSameBytesCheck(directory, name, check) && compareSameBytes(check, bytes) &&
           endSameBytesCheck(check);
}
