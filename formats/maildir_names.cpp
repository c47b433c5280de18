/*
 * Makes the file names of a conference's maildir messages and reads them back, refusing a name
 * that maildirName would not have written. Both directions share stemOf and infoStart, and
 * flagLetter and flagBit must stay each other's inverse.
 */
#include "formats/maildir_names.h"

#include <climits>
#include <cstdio>

#include "msgbase/file_names.h"

namespace {

constexpr std::size_t recordDigits = 10; // every int from 1 up
constexpr std::string_view infoStart = ":2,";
constexpr int flagLetters = 52;

// The letter of a flag bit, A to Z then a to z: ASCII order, as the info wants it.
char flagLetter(int bit) {
    return static_cast<char>(bit < 26 ? 'A' + bit : 'a' + (bit - 26));
}

int flagBit(char letter) {
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return 26 + (letter - 'a');
    return -1;
}

// "M0001.": the conference's part of its messages' names.
std::string stemOf(int conferenceNumber) {
    return "M" + conferenceNumberText(conferenceNumber) + ".";
}

} // namespace

std::string maildirStem(int conferenceNumber, int record) {
    char digits[recordDigits + 1];
    // The width in the format has to equal recordDigits, which sizes the buffer.
    std::snprintf(digits, sizeof digits, "%010d", record);
    return stemOf(conferenceNumber) + digits;
}

std::string maildirName(int conferenceNumber, int record, MaildirFlags flags) {
    std::string name = maildirStem(conferenceNumber, record) + std::string(infoStart);
    // Going up through the bits gives the letters in the order readMaildirName insists on; bits
    // from 52 up are left out.
    for (int bit = 0; bit < flagLetters; ++bit)
        if ((flags & (MaildirFlags{1} << bit)) != 0) name += flagLetter(bit);
    return name;
}

std::optional<MaildirNamed> readMaildirName(std::string_view name, int conferenceNumber) {
    std::string stem = stemOf(conferenceNumber);
    if (name.substr(0, stem.size()) != stem) return std::nullopt;
    name.remove_prefix(stem.size());
    if (name.size() < recordDigits + infoStart.size()) return std::nullopt;
    // Ten digits reach 9999999999, past a 32-bit int, so the value is kept wide until the range
    // check.
    long long record = 0;
    for (char digit : name.substr(0, recordDigits)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        record = record * 10 + (digit - '0');
    }
    if (record < 1 || record > INT_MAX) return std::nullopt;
    name.remove_prefix(recordDigits);
    if (name.substr(0, infoStart.size()) != infoStart) return std::nullopt;
    name.remove_prefix(infoStart.size());
    MaildirNamed named{static_cast<int>(record), 0};
    int last = -1;
    for (char letter : name) {
        int bit = flagBit(letter);
        // `last` starts at -1, so one comparison covers all three: "FS" gives 5 then 18 and
        // passes, "SF" fails at 5, "SS" at its second 18, and a non-letter's -1 is never above
        // `last`.
        if (bit <= last) return std::nullopt; // not a letter, out of order or twice
        named.flags |= MaildirFlags{1} << bit;
        last = bit;
    }
    return named;
}
