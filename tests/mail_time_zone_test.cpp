// The mail dates' offsets: each stamp read as a local time in the zone the export is given, from
// the system's zone data, across the changes of clocks and past 2037.
#include <gtest/gtest.h>

#include <string>

#include "export/mail_time_zone.h"
#include "formats/date_stamp.h"

namespace {

MessageHeader stamped(const std::string& stamp) {
    MessageHeader header;
    header.dateStamp = stamp;
    return header;
}

// The Date a stamp gets in a zone, or nothing for a stamp that is no date.
std::optional<std::string> dateIn(const std::optional<MailTimeZone>& zone,
                                  const std::string& stamp) {
    std::optional<StampTime> time = parseDateStamp(stamp);
    if (!time) return std::nullopt;
    return mailDate(*time, dateOffset(zone, stamped(stamp)));
}

TEST(MailTimeZone, EachStampGetsTheOffsetOfItsDayInTheZone) {
    struct Case {
        const char* zone; // empty: none given
        const char* stamp;
        const char* date;
    };
    const Case cases[] = {
        {"America/New_York", "12-22-26 14:30 ", "Tue, 22 Dec 2026 14:30:00 -0500"}, // winter
        {"America/New_York", "07-04-26 12:00 ", "Sat, 4 Jul 2026 12:00:00 -0400"},  // summer
        // Skipped: the clocks went from 02:00 to 03:00; read as before the change.
        {"America/New_York", "03-08-26 02:30 ", "Sun, 8 Mar 2026 02:30:00 -0500"},
        // Had twice: the clocks went back from 02:00 to 01:00; the first of the two.
        {"America/New_York", "11-01-26 01:30 ", "Sun, 1 Nov 2026 01:30:00 -0400"},
        {"America/New_York", "11-01-26 02:00 ", "Sun, 1 Nov 2026 02:00:00 -0500"},
        // The first minute of 2000 in New York, which a client there files under 1999 at -0000.
        {"America/New_York", "01-01-00 00:00 ", "Sat, 1 Jan 2000 00:00:00 -0500"},
        // Past 2037, where the zone data's table of changes ends and its rule goes on.
        {"America/New_York", "07-04-60 12:00 ", "Sun, 4 Jul 2060 12:00:00 -0400"},
        {"America/New_York", "07-04-79 12:00 ", "Tue, 4 Jul 2079 12:00:00 -0400"},
        {"Europe/Berlin", "07-01-85 09:00 ", "Mon, 1 Jul 1985 09:00:00 +0200"},
        {"Asia/Kolkata", "01-15-95 18:45 ", "Sun, 15 Jan 1995 18:45:00 +0530"},
        {"Australia/Sydney", "01-15-95 18:45 ", "Sun, 15 Jan 1995 18:45:00 +1100"},
        {"UTC", "07-04-26 12:00 ", "Sat, 4 Jul 2026 12:00:00 +0000"},
        {"", "07-04-26 12:00 ", "Sat, 4 Jul 2026 12:00:00 -0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.stamp);
        std::optional<MailTimeZone> zone;
        if (*c.zone != '\0') {
            zone = loadMailTimeZone(c.zone);
            ASSERT_TRUE(zone);
        }
        EXPECT_EQ(dateIn(zone, c.stamp), c.date);
    }
    // A stamp that is no date has no offset either.
    std::optional<MailTimeZone> newYork = loadMailTimeZone("America/New_York");
    EXPECT_EQ(dateOffset(newYork, stamped("sometime       ")), std::nullopt);
}

TEST(MailTimeZone, OnlyZonesOfTheZoneDataAreKnown) {
    const char* unknown[] = {
        "Nowhere/City",
        "",
        "America/New_Yorkk",
        "../../etc/passwd",
        "/etc/localtime",
        "America//New_York",
        "America/",
        "Fixed/UTC+05:00",
        "file:/etc/localtime",
        "America/New York",
    };
    for (const char* name : unknown)
        EXPECT_EQ(loadMailTimeZone(name).has_value(), false) << name;
    for (const char* name : {"America/New_York", "UTC", "Etc/GMT+5", "America/Port-au-Prince",
                             "America/Argentina/Buenos_Aires"})
        EXPECT_TRUE(loadMailTimeZone(name).has_value()) << name;
}

} // namespace
