#include "export/message_ids.h"

std::string messageId(int conferenceNumber, const ConferenceMap& map, int record) {
    std::int32_t number = map.numbers[static_cast<std::size_t>(record - 1)];
    std::string id = std::to_string(number) + ".c" + std::to_string(conferenceNumber);
    if (recordNumbered(map, number) != record) id += ".r" + std::to_string(record);
    return id + "@ondrel.invalid";
}

std::string conferenceStem(int conferenceNumber) {
    std::string digits = std::to_string(conferenceNumber);
    return "M" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}
