#pragma once
// The time zone the board's clock kept, for the offset from UTC that a mail date carries. The
// board stamps its messages in local time and says nothing of a zone; given one by name, each
// stamp is read as a local time there and gets the offset in force on that day, summer time
// included. The zones are the system's zone data (/usr/share/zoneinfo, Debian's tzdata), read
// through cctz: its rules reach past 2037, where the stamps' years go on to 2079, and a zone is a
// value that every thread may ask at once, as no process-wide TZ and localtime could be.
//
// A local time that the zone skipped (clocks set forward) or had twice (set back) is read with the
// offset in force before the change: 02:30 on the morning New York goes to summer time is -0500,
// and 01:30 on the morning it leaves it is -0400, the first of the two.
#include <cctz/time_zone.h>
#include <optional>
#include <string>

#include "formats/date_stamp.h"
#include "msgbase/header_file.h"

struct MailTimeZone {
    cctz::time_zone zone;
};

// The zone of an IANA name such as "America/New_York" or "UTC", or nothing when the system's zone
// data has none of that name. A name is parts of letters, digits, '_', '+' and '-' between
// slashes, so no other file than one of the zone data is ever read for it.
std::optional<MailTimeZone> loadMailTimeZone(const std::string& name);

// Where the zones are looked for: TZDIR when it is set, as for the C library, else
// /usr/share/zoneinfo.
std::string zoneDataDirectory();

// Minutes east of UTC of `time` read as a local time in `zone`.
int utcOffsetMinutes(const MailTimeZone& zone, const StampTime& time);

// The offset of a message's date: none without a zone, or for a stamp that is no date.
std::optional<int> dateOffset(const std::optional<MailTimeZone>& zone, const MessageHeader& header);
