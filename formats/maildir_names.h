#pragma once
// The names the export gives a conference's messages in its maildir, the same on every run of the
// same board: the conference's stem, a dot, the message's record index in ten digits (record
// indexes are unique where message numbers need not be), then the maildir's info, ":2," and the
// flags in ASCII order. Record 42 of conference 1, seen: M0001.0000000042:2,S. The names sort in
// record order, hold no '/', and their one ':' starts the info.
//
// A mail reader keeps a file's name up to the ':' and changes its flags (F flagged, R replied, S
// seen), so a message is known by that part whatever its flags. Any other name is none of the
// export's and never touched: a name of another conference, a record of other than ten digits,
// flags out of order or of other than letters, another info than ":2,".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A name's flags, a bit a letter: A to Z, then a to z (the keywords some readers set).
using MaildirFlags = std::uint64_t;

constexpr MaildirFlags maildirFlag(char letter) {
    if (letter >= 'A' && letter <= 'Z') return MaildirFlags{1} << (letter - 'A');
    if (letter >= 'a' && letter <= 'z') return MaildirFlags{1} << (26 + (letter - 'a'));
    return 0;
}
inline constexpr MaildirFlags seenFlag = maildirFlag('S');

// The part before the ':', which names the message whatever its flags: M0001.0000000042.
std::string maildirStem(int conferenceNumber, int record);
std::string maildirName(int conferenceNumber, int record, MaildirFlags flags);

struct MaildirNamed {
    int record = 0;
    MaildirFlags flags = 0;
};

// What a name the export makes for the messages of `conferenceNumber` says, or nothing for any
// other name.
std::optional<MaildirNamed> readMaildirName(std::string_view name, int conferenceNumber);
