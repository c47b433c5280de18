#pragma once
// A board name's letters in plain ASCII, for the addresses the mail formats make up: a letter of
// code page 437 with an accent is its base letter (é e, ü u, ñ n), a ligature or sharp s its
// letters (æ ae, ß ss), a Greek letter its Latin one (α a, Θ th), so "José Muñoz" keeps its o and
// n and no longer meets "Jos Mu Oz", while a name typed with and without its accents gets one
// address. Any other byte, punctuation, box lines, currency and control codes, folds to nothing.
#include <string_view>

// The lower-case ASCII letters or digits `code` folds to: none, one or two of them.
std::string_view foldedLetters(unsigned char code);
