#pragma once
// Opening and reading the board's files. The reader must never leave anything behind in the
// board's directory, nor wait on anything there, so every open goes through here.
#include <cstdint>
#include <string>

#include "msgbase/board_directory.h"

enum class BoardOpen {
    readOnly,         // a missing file is not an error: the caller reads it as empty
    readWriteOrCreate // the one file the program writes; created only when no name matches
};

// An open board file, closed when the handle goes away, so no path out of a screen (a file
// error included) leaves a descriptor behind. Move-only: one handle, one close. `descriptor` is
// -1 when the file does not exist (read-only opens only) or after closeBoardFile.
struct BoardFile {
    int descriptor = -1;
    std::string path; // the name actually opened, for error messages

    BoardFile() = default;
    BoardFile(const BoardFile&) = delete;
    BoardFile& operator=(const BoardFile&) = delete;
    BoardFile(BoardFile&& other) noexcept;
    BoardFile& operator=(BoardFile&& other) noexcept;
    ~BoardFile();
};

// What an open takes besides a regular file.
struct RegularOpen {
    BoardOpen mode = BoardOpen::readOnly;
    bool missingOpensAsNone = true;    // a missing file gives descriptor -1, not a FileError
    bool nullDeviceReadsEmpty = false; // /dev/null opens, and reads as an empty file
};

// Opens `path` without ever waiting and closed across the shell escape's exec. Any failure
// throws FileError, and so does anything but a regular file (or /dev/null where `open` takes
// it): a directory with "Is a directory", a FIFO, a socket or a device with "not a regular
// file", since each would read without end, block, or hold no bytes at all.
BoardFile openRegularFile(const std::string& path, const RegularOpen& open);

// Opens the file found by findBoardFile as openRegularFile does; a missing file is an error only
// where it is to be created.
BoardFile openBoardFile(const BoardDirectory& board, const std::string& fileName, BoardOpen mode);
// The same open file once more, for a reader of its own on another thread: the very file opened,
// whatever has become of its name since. Throws a FileError when no descriptor is left.
BoardFile sameBoardFile(const BoardFile& file);
void closeBoardFile(BoardFile& file);

// The file's length in bytes; 0 for a missing file.
std::int64_t boardFileLength(const BoardFile& file);

// How many whole records of `recordSize` bytes the file holds; a shorter tail is no record.
int wholeRecordCount(const BoardFile& file, int recordSize);

// Up to `size` bytes from `offset`, fewer when the file ends first; nothing for a missing file.
std::string readBoardBytes(const BoardFile& file, std::int64_t offset, std::int64_t size);
// The same into `bytes`, whose storage is kept from call to call: a long scan reads block after
// block without allocating and clearing each one.
void readBoardBytesInto(const BoardFile& file, std::int64_t offset, std::int64_t size,
                        std::string& bytes);

// Up to `size` bytes from `offset` into `into`; gives how many, fewer when the file ends first.
std::int64_t readBoardRange(const BoardFile& file, std::int64_t offset, char* into,
                            std::int64_t size);

// Writes all of `bytes` at `offset` (a gap past the end reads back as zero bytes) and waits until
// they are on disk: the board may read the file the moment the reader is left.
void writeBoardBytes(const BoardFile& file, std::int64_t offset, const std::string& bytes);
