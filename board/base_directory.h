#pragma once
// A message-base directory named on the command line (--base DIR), in place of VEYOMR.CFG: an
// archive copy, or a board mounted read-only, that has no configuration of its own.
#include <string>

#include "board/config.h"

// The prefix the readers put before every board file name: the directory, with a '/' after it
// when it has none. It must be a directory: a name mistyped would otherwise read as an empty
// board. A FileError naming it when it is missing or is something else.
std::string baseDirectoryPrefix(const std::string& directory);

// The reader's configuration for such a directory: its prefix, the pointer never written back,
// since nothing asked for it and the files may not be the board's own.
ReaderConfig configForBaseDirectory(const std::string& directory);
