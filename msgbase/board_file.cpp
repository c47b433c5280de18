#include "msgbase/board_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "io/system_io.h"
#include "msgbase/file_error.h"

namespace {

bool isNullDevice(const struct stat& status) {
    struct stat null;
    return S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           status.st_rdev == null.st_rdev;
}

} // namespace

BoardFile openRegularFile(const std::string& path, const RegularOpen& open) {
    BoardFile file;
    file.path = path;
    int flags = open.mode == BoardOpen::readOnly ? O_RDONLY : O_RDWR | O_CREAT;
    // The shell escape must not hand the file to the command it runs. O_NONBLOCK keeps the open
    // of a FIFO from waiting for a writer that never comes, with the terminal taken over; it
    // means nothing for the regular file that is all this opens in the end.
    file.descriptor = ::open(file.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (file.descriptor < 0) {
        int error = errno;
        if (error == ENOENT && open.missingOpensAsNone) return file;
        throwOpenError(file.path, error);
    }
    // A directory opens read-only without complaint, and a FIFO or a device would read without
    // end or block; only a regular file holds bytes to read.
    struct stat status;
    if (::fstat(file.descriptor, &status) != 0) {
        int error = errno;
        closeBoardFile(file);
        throwFileError(file.path, error);
    }
    if (!S_ISREG(status.st_mode) && !(open.nullDeviceReadsEmpty && isNullDevice(status))) {
        closeBoardFile(file);
        if (S_ISDIR(status.st_mode)) throwFileError(file.path, EISDIR);
        throw FileError{file.path, notARegularFile};
    }
    return file;
}

BoardFile openBoardFile(const BoardDirectory& board, const std::string& fileName, BoardOpen mode) {
    return openRegularFile(findBoardFile(board, fileName),
                           {mode, mode == BoardOpen::readOnly, false});
}

BoardFile sameBoardFile(const BoardFile& file) {
    BoardFile same;
    same.path = file.path;
    if (file.descriptor < 0) return same;
    same.descriptor = ::fcntl(file.descriptor, F_DUPFD_CLOEXEC, 0);
    if (same.descriptor < 0) throwFileError(file.path, errno);
    return same;
}

BoardFile::BoardFile(BoardFile&& other) noexcept
    : descriptor(other.descriptor), path(std::move(other.path)) {
    other.descriptor = -1;
}

BoardFile& BoardFile::operator=(BoardFile&& other) noexcept {
    if (this != &other) {
        closeBoardFile(*this);
        descriptor = other.descriptor;
        path = std::move(other.path);
        other.descriptor = -1;
    }
    return *this;
}

BoardFile::~BoardFile() {
    closeBoardFile(*this);
}

void closeBoardFile(BoardFile& file) {
    if (file.descriptor >= 0) ::close(file.descriptor);
    file.descriptor = -1;
}

std::int64_t boardFileLength(const BoardFile& file) {
    if (file.descriptor < 0) return 0;
    struct stat status;
    if (::fstat(file.descriptor, &status) != 0) throwFileError(file.path, errno);
    return status.st_size;
}

int wholeRecordCount(const BoardFile& file, int recordSize) {
    std::int64_t records = boardFileLength(file) / recordSize;
    return static_cast<int>(std::min<std::int64_t>(records, INT32_MAX));
}

std::string readBoardBytes(const BoardFile& file, std::int64_t offset, std::int64_t size) {
    std::string bytes;
    readBoardBytesInto(file, offset, size, bytes);
    return bytes;
}

void readBoardBytesInto(const BoardFile& file, std::int64_t offset, std::int64_t size,
                        std::string& bytes) {
    if (file.descriptor < 0 || offset < 0 || size <= 0) {
        bytes.clear();
        return;
    }
    // A large read is sized by what the file holds, so a wild length in a record never
    // allocates beyond it; a small one (a record) is not worth the extra system call.
    constexpr std::int64_t smallRead = std::int64_t{64} * 1024;
    std::int64_t wanted = size;
    if (size > smallRead)
        wanted = std::min(size, std::max<std::int64_t>(0, boardFileLength(file) - offset));
    // Resized, not cleared first: bytes already there are overwritten, not zeroed again.
    bytes.resize(static_cast<std::size_t>(wanted));
    // Fewer bytes than asked: the file shrank since its length was taken.
    std::int64_t done = readBoardRange(file, offset, bytes.data(), wanted);
    bytes.resize(static_cast<std::size_t>(done));
}

std::int64_t readBoardRange(const BoardFile& file, std::int64_t offset, char* into,
                            std::int64_t size) {
    if (file.descriptor < 0 || offset < 0 || size <= 0) return 0;
    std::int64_t done = readFully(file.descriptor, into, static_cast<std::size_t>(size), offset);
    if (done < 0) throwFileError(file.path, errno);
    return done;
}

void writeBoardBytes(const BoardFile& file, std::int64_t offset, const std::string& bytes) {
    if (!writeFully(file.descriptor, bytes, offset) || !syncFully(file.descriptor))
        throwFileError(file.path, errno);
}
