#pragma once
// UTF-8, the terminal's encoding: the program sets a UTF-8 character type at start-up whatever
// the session's locale, so glyphs, typed characters and the names of saved files all use it.
#include <string>

void appendUtf8(std::string& out, char32_t codePoint);
