#pragma once
// The file a database goes into. SQLite writes its pages anywhere in the file, again and again,
// so a database cannot be streamed into a device or a FIFO as the other exports are: anything at
// the destination but a regular file, a link to one, or nothing, is refused before a byte is
// written. The database is made in a temporary of its own beside the destination
// (formats/replacing_file.h), which takes the destination's name only once it is complete; a
// failure or an ending signal removes it, and an earlier file of that name stays as it was.
#include <string>

#include "formats/replacing_file.h"

// The reason a device, a FIFO or a socket is refused.
inline constexpr const char* cannotHoldDatabase =
    "not a regular file, so it cannot hold a database";

// The temporary, made empty beside `destination` (a link followed to the file it leads to), for
// SQLite to open by the name `file.temporary`. Throws a FileError naming `destination`.
void beginDatabaseFile(const std::string& destination, ReplacingFile& file);
// Gives the complete database its name, once SQLite has closed it.
void commitDatabaseFile(const std::string& destination, ReplacingFile& file);
