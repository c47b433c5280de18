#pragma once
// Whether bytes that come in pieces are those of a file already there, told without writing a
// byte: an update leaves a file whose bytes would be the same as it is, its time of change
// included, and writes only the others. The earlier file is read while the pieces match it, a
// block at a time, so a file of any length costs one block of memory. Only a regular file is
// compared, and it is opened without following a link.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct SameBytesCheck {
    int descriptor = -1;      // the earlier file, open for as long as the check lives
    std::int64_t matched = 0; // its first bytes, which the pieces so far are
    bool differs = false;     // a piece did not match; nothing more is read
    std::string block{};

    SameBytesCheck() = default;
    SameBytesCheck(const SameBytesCheck&) = delete;
    SameBytesCheck& operator=(const SameBytesCheck&) = delete;
    ~SameBytesCheck();
};

// Starts comparing with `name` in `directory`: false when there is nothing to compare with, no
// file or no regular file.
bool beginSameBytesCheck(int directory, const std::string& name, SameBytesCheck& check);
// The next piece; false once the pieces differ from the file. A failing read is a difference.
bool compareSameBytes(SameBytesCheck& check, std::string_view piece);
// Whether every piece matched and the file ends where they do.
bool endSameBytesCheck(SameBytesCheck& check);
// Closes the earlier file and forgets what matched; the check can begin again.
void stopSameBytesCheck(SameBytesCheck& check);

// The file's first `check.matched` bytes, a block at a time, to `piece`: for a writer that starts
// writing only at the first difference. False with errno when a read fails or the file has become
// shorter meanwhile.
bool forMatchedBytes(SameBytesCheck& check, const std::function<void(std::string_view)>& piece);

// Whether `name` in `directory` is a regular file that holds exactly `bytes`.
bool holdsSameBytes(int directory, const std::string& name, std::string_view bytes);
