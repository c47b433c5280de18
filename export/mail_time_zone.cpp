/*
 * Turns a message's date stamp into minutes from UTC. A zone name is checked for its form and
 * loaded through cctz, and the caller hands the loaded zone to the later calls. Two lookups give
 * the offset: local time to instant, then instant to offset.
 */
#include "export/mail_time_zone.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

namespace {

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '+' || c == '-';
}

// No empty part, so no leading or doubled slash, and no dot, so never "..".
bool isZoneName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    std::size_t partStart = 0;
    // Runs one step past the last character, so the end closes a part as a slash does: "a/" fails
    // there, with at and partStart both 2.
    for (std::size_t at = 0; at <= name.size(); ++at) {
        if (at < name.size() && name[at] != '/') {
            if (!isNameCharacter(name[at])) return false;
            continue;
        }
        if (at == partStart) return false;
        partStart = at + 1;
    }
    return true;
}

} // namespace

std::optional<MailTimeZone> loadMailTimeZone(const std::string& name) {
    MailTimeZone zone;
    // The form is checked first, since cctz takes a name with a leading slash as a path.
    if (!isZoneName(name) || !cctz::load_time_zone(name, &zone.zone)) return std::nullopt;
    return zone;
}

std::string zoneDataDirectory() {
    const char* directory = std::getenv("TZDIR");
    return directory != nullptr && *directory != '\0' ? directory : "/usr/share/zoneinfo";
}

int utcOffsetMinutes(const MailTimeZone& zone, const StampTime& time) {
    using Lookup = cctz::time_zone::civil_lookup;
    cctz::civil_second local(time.year, time.month, time.day, time.hour, time.minute, time.second);
    // For a skipped time found.pre lies after the change and would give the new offset, hence
    // trans less one second.
    Lookup found = zone.zone.lookup(local);
    // Across a change of clocks, the offset of the second before it.
    auto instant = found.kind == Lookup::UNIQUE ? found.pre : found.trans - std::chrono::seconds(1);
    // Cut toward zero to whole minutes: -17762 seconds gives -296.
    return zone.zone.lookup(instant).offset / 60;
}

std::optional<int> dateOffset(const std::optional<MailTimeZone>& zone,
                              const MessageHeader& header) {
    if (!zone) return std::nullopt;
    std::optional<StampTime> time = parseDateStamp(header.dateStamp);
    if (!time) return std::nullopt;
    return utcOffsetMinutes(*zone, *time);
}
