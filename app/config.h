#pragma once
#include <string>
#include <string_view>

#include "screens/run_state.h"

// VEYOMR.CFG: four lines, CR LF or LF ends (DOS editors write CR LF and may close the file with a
// Ctrl-Z, which is not part of any line); a last line without an end still counts. Fewer than
// four lines is an error.
ReaderConfig readConfig(const std::string& path);
bool parseConfig(std::string_view contents, ReaderConfig& config);
