#include "msgbase/last_read.h"

#include "msgbase/board_file.h"
#include "msgbase/file_names.h"
#include "msgbase/little_endian.h"

namespace {

constexpr std::int64_t entrySize = 13;
constexpr std::int64_t pointerSize = 4;

std::int64_t entryOffset(int conferenceNumber) {
    return std::int64_t{conferenceNumber - 1} * entrySize;
}

} // namespace

// Only the one entry is read: the rest of the sysop's block could not change the answer.
std::int32_t readLastRead(const BoardDirectory& board, int conferenceNumber, int conferenceCount) {
    if (conferenceNumber < 1 || conferenceNumber > conferenceCount) return 0;
    BoardFile file = openBoardFile(board, lastReadFileName, BoardOpen::readOnly);
    std::string pointer = readBoardBytes(file, entryOffset(conferenceNumber), pointerSize);
    closeBoardFile(file);
    if (pointer.size() < pointerSize) return 0;
    return decodeLong(pointer, 0);
}

void writeLastRead(const BoardDirectory& board, int conferenceNumber, std::int32_t highestRead,
                   bool updateLastRead) {
    if (!updateLastRead || highestRead <= 0 || conferenceNumber < 1) return;
    BoardFile file = openBoardFile(board, lastReadFileName, BoardOpen::readWriteOrCreate);
    // The board may have moved the pointer on while the reader ran (a caller reading on line);
    // the slot is read again just before the write, and a larger value there stays.
    std::string stored = readBoardBytes(file, entryOffset(conferenceNumber), pointerSize);
    if (stored.size() == pointerSize && decodeLong(stored, 0) >= highestRead) return;
    std::string pointer(pointerSize, '\0');
    encodeLong(pointer.data(), highestRead);
    writeBoardBytes(file, entryOffset(conferenceNumber), pointer);
    closeBoardFile(file);
}
