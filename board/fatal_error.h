#pragma once
// The one line the reader or the exporter ends with when it cannot go on.
#include <string>
#include <string_view>

#include "msgbase/file_error.h"

// One line for standard error: the program's name ("veyomr: ") and the text. A file name comes
// from the configuration and may hold any byte, and the line is printed on the user's terminal,
// so control characters (C0, DEL, C1) and bytes that are not UTF-8 are shown as \xNN and never
// sent raw.
std::string errorLine(std::string_view text, std::string_view program = "veyomr");
std::string describeFileError(const FileError& error, std::string_view program = "veyomr");

// The one line for whatever exception reached the program's top; call it inside a catch block.
// A file error names the file and the reason; anything else says what it was. Nothing may leave
// main by an exception: the terminal would stay raw and the user would see an abort instead of
// the reason.
std::string describeCurrentException(std::string_view program = "veyomr");
