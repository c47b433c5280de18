#pragma once
// Where the board's directory lies, for the files made for the user: an export may never go
// into it, and a save never reaches into it through a link, where a name the board uses would
// be replaced. Paths are compared as real paths, links resolved, as far as they exist yet.
#include <string>

// The directory that holds the board's files, for a `messageBaseDir` prefix ("" is the current
// directory; "base/board-" names files in "base/").
std::string messageBaseDirectory(const std::string& messageBaseDir);

// The real path of what exists of `path`, the rest added as written but normalised.
std::string realPathSoFar(const std::string& path);

// Whether `path`, links resolved, lies in `directory` or below it; `directory` itself counts.
bool liesWithin(const std::string& path, const std::string& directory);

// Whether `path` lies within `directory` only because a link on its way leads there: the path as
// written is outside it.
bool reachesWithinThroughLink(const std::string& path, const std::string& directory);
