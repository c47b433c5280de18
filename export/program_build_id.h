#pragma once
// The build ID the linker made from the running program's bytes, read from the program's own
// notes as the loader mapped them: what tells one build of the program from another without
// reading its file.
#include <string>

// In hexadecimal; empty when the program was linked without one.
std::string ownBuildId();
