#pragma once
#include <string>
#include <string_view>

// The one line for whatever exception reached the program's top; call it inside a catch block.
// A file error names the file and the reason; anything else says what it was. Nothing may leave
// main by an exception: the terminal would stay raw and the user would see an abort instead of
// the reason.
std::string describeCurrentException(std::string_view program = "veyomr");
