/*
 * Reads a board stamp into a StampTime and writes one out in three text forms. parseDateStamp
 * checks the shape first, then the calendar and the clock, and gives nothing at the first failure.
 * The writers check nothing: they index the month names and work out the weekday from the date, so
 * they need a date that exists, as parseDateStamp returns.
 */
#include "formats/date_stamp.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr const char* weekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits at `at`, or -1.
int twoDigits(std::string_view text, std::size_t at) {
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::chrono::year_month_day calendarDate(const StampTime& time) {
    return std::chrono::year{time.year} / time.month / time.day;
}

// 0 for Sunday.
unsigned weekday(const StampTime& time) {
    return std::chrono::weekday{std::chrono::sys_days{calendarDate(time)}}.c_encoding();
}

bool isPadding(std::string_view rest) {
    // The length is given because the NUL would otherwise end the set.
    return rest.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

} // namespace

std::optional<StampTime> parseDateStamp(std::string_view stamp) {
    StampTime time;
    time.month = twoDigits(stamp, 0);
    time.day = twoDigits(stamp, 3);
    int year = twoDigits(stamp, 6);
    // Nine bytes make the reads at 2, 5 and 8 below lie inside the stamp.
    if (time.month < 0 || time.day < 0 || year < 0 || stamp.size() < 9) return std::nullopt;
    char separator = stamp[2];
    if ((separator != '-' && separator != '/') || stamp[5] != separator) return std::nullopt;
    time.year = year >= 80 ? 1900 + year : 2000 + year;

    std::size_t at = 8;
    if (stamp[at] != ' ') return std::nullopt;
    while (at < stamp.size() && stamp[at] == ' ')
        ++at;
    time.hour = twoDigits(stamp, at);
    time.minute = twoDigits(stamp, at + 3);
    // Two digits found at at + 3 prove that the stamp reaches at + 5, so the colon and the rest
    // can be read.
    if (time.hour < 0 || time.minute < 0 || stamp[at + 2] != ':') return std::nullopt;
    if (!isPadding(stamp.substr(at + 5))) return std::nullopt;
    // 02-29-28 passes, 02-29-27 does not.
    if (!calendarDate(time).ok()) return std::nullopt;
    if (time.hour > 23 || time.minute > 59) return std::nullopt;
    return time;
}

std::string mailDate(const StampTime& time, std::optional<int> utcOffsetMinutes) {
    int offset = utcOffsetMinutes.value_or(0);
    // No offset gives -0000, an offset of 0 gives +0000; -300 becomes 300 minutes with a minus, so
    // -0500, and 330 gives +0530.
    char sign = utcOffsetMinutes && offset >= 0 ? '+' : '-';
    int minutes = offset < 0 ? -offset : offset;
    char text[48];
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02d%02d",
                  weekdayNames[weekday(time)], time.day, monthNames[time.month - 1], time.year,
                  time.hour, time.minute, time.second, sign, minutes / 60, minutes % 60);
    return text;
}

std::string mboxDate(const StampTime& time) {
    char text[40];
    // The day is padded with a blank to two places, so what follows keeps its column.
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d", weekdayNames[weekday(time)],
                  monthNames[time.month - 1], time.day, time.hour, time.minute, time.second,
                  time.year);
    return text;
}

std::string isoDate(const StampTime& time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}
