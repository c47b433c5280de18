#pragma once
// The status byte's flags by name, as the base builder's descriptions write them: the six the
// board defines, then any of the two unnamed bits as its value (64, 128).
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> statusFlagNames(std::uint8_t statusFlags);

// The names separated by blanks; empty for no flag.
std::string statusFlagList(std::uint8_t statusFlags);
