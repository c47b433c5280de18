/*
 * Repeats a POSIX call until the whole request is done, each round starting after the bytes
 * already moved. In both transfers the sign of `offset` picks the positioned call, which leaves
 * the descriptor's own position alone, or the plain one, which advances it.
 */
#include "io/system_io.h"

#include <cerrno>
#include <unistd.h>

std::int64_t readFully(int descriptor, char* into, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        // If 4 of 10 bytes at offset 100 arrive first, the next round asks for 6 at 104.
        ssize_t got = offset >= 0 ? ::pread(descriptor, into + done, size - done,
                                            static_cast<off_t>(offset + std::int64_t(done)))
                                  : ::read(descriptor, into + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool writeFully(int descriptor, std::string_view bytes, std::int64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = offset >= 0 ? ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                             static_cast<off_t>(offset + std::int64_t(done)))
                                  : ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        // A return of 0 sets no errno and would repeat without end, so it is made an error here.
        if (put == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool syncFully(int descriptor) {
    while (::fsync(descriptor) != 0)
        if (errno != EINTR) return false;
    return true;
}
