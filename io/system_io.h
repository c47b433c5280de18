#pragma once
// Reads and writes that carry on through interruptions: a signal arriving mid-call (a resize, a
// Ctrl-Z) must never look like a short file or a failed write.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads until `size` bytes are in or the file ends, from `offset` when it is 0 or more, else from
// the descriptor's position. Gives the number of bytes read, or -1 with errno set.
std::int64_t readFully(int descriptor, char* into, std::size_t size, std::int64_t offset = -1);

// Writes all of `bytes`, at `offset` when it is 0 or more, else at the descriptor's position.
// False with errno set when it fails; a write that takes nothing fails with EIO.
bool writeFully(int descriptor, std::string_view bytes, std::int64_t offset = -1);

// fsync, retried when interrupted. False with errno set when it fails.
bool syncFully(int descriptor);
