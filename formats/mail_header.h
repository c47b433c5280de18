#pragma once
// Header fields of a mail message made from the board's code-page-437 bytes (RFC 5322, with
// RFC 2047 encoded words). A value is written as it is when it is plain: printable ASCII that
// holds no "=?" (which a mail reader would take for the start of an encoded word) and does not
// start with a blank (which the field's syntax swallows). Any other value is written as encoded
// words, "=?UTF-8?B?...?=", of its glyphs in UTF-8, each of at most 42 bytes of whole characters,
// folded onto lines of their own. No byte of a value can end the field or start another: CR, LF
// and every control code travel as glyphs inside the encoding.
#include <string>
#include <string_view>

bool isPlainHeaderText(std::string_view bytes);

// "Name: value\n" for a field of free text (Subject and the like).
void appendTextField(std::string& out, std::string_view name, std::string_view bytes);

// "Name: display <address>\n" for a person of the board: the display name is the board's name,
// quoted or encoded; the address, made from it, only has to look like one.
void appendPersonField(std::string& out, std::string_view name, std::string_view bytes);

// A made-up address for a board name at the reserved domain ondrel.invalid: its letters and
// digits folded to lower-case ASCII (formats/address_folding.h), every other run of bytes a dot.
// A name with no letter or digit is "name-" and eight hexadecimal digits of a hash of its bytes;
// a longer local part than 64 characters is cut to 55 and given that hash after a '-'.
std::string boardAddress(std::string_view bytes);

// The encoded words of the glyphs of `bytes`, separated by a fold.
void appendEncodedWords(std::string& out, std::string_view bytes);
