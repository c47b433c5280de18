#include "formats/address_folding.h"

#include <array>

namespace {

// The folds of codes 128 to 255, a row of sixteen each. Fractions, currency, quotes and
// mathematical signs are no letters; superscript n and two are the letter and the digit they
// raise. Kept as the code page's rows.
// clang-format off
constexpr std::array<std::string_view, 128> upperHalf = {
    /* 80 Ç..Å */ "c", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "a", "a",
    /* 90 É..ƒ */ "e", "ae", "ae", "o", "o", "o", "u", "u", "y", "o", "u", "", "", "", "", "f",
    /* A0 á..» */ "a", "i", "o", "u", "n", "n", "a", "o", "", "", "", "", "", "", "", "",
    /* B0 ░..┐ */ "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    /* C0 └..╧ */ "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    /* D0 ╨..▀ */ "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    /* E0 α..∩ */ "a", "ss", "g", "p", "s", "s", "m", "t", "f", "th", "o", "d", "", "f", "e", "",
    /* F0 ≡..  */ "", "", "", "", "", "", "", "", "", "", "", "", "n", "2", "", "",
};
// clang-format on

constexpr char digitsAndLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";

} // namespace

std::string_view foldedLetters(unsigned char code) {
    if (code >= 0x80) return upperHalf[code - 0x80];
    if (code >= '0' && code <= '9') return {&digitsAndLetters[code - '0'], 1};
    if (code >= 'a' && code <= 'z') return {&digitsAndLetters[10 + code - 'a'], 1};
    if (code >= 'A' && code <= 'Z') return {&digitsAndLetters[10 + code - 'A'], 1};
    return {};
}
