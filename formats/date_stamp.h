#pragma once
// The board's 15-byte date stamp read as a date and time, where it is in one of the forms the
// board writes:
//
//     MM-DD-YY HH:MM        (also with '/' between the date's parts)
//
// with one or more blanks between date and time, and only blanks or NULs after it (seconds do
// not fit in the stamp's 15 bytes). Two-digit years are 1980 to 2079 (80-99 and 00-79). The date
// must exist (leap years counted) and the time lie within the day. Anything else is no date: the
// formats then give the stamp alone. The stamp says nothing of a time zone.
#include <optional>
#include <string>
#include <string_view>

struct StampTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0; // the stamp has no seconds: always 0
};

std::optional<StampTime> parseDateStamp(std::string_view stamp);

// "Tue, 22 Dec 2026 14:30:00 -0500" with the offset from UTC in minutes east, or with -0000, the
// zone unknown as mail dates say it, when there is none.
std::string mailDate(const StampTime& time, std::optional<int> utcOffsetMinutes = std::nullopt);
// "Tue Dec 22 14:30:00 2026", for an mbox "From " line.
std::string mboxDate(const StampTime& time);
// "2026-12-22T14:30:00", with no zone.
std::string isoDate(const StampTime& time);
