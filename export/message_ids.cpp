/*
 * Builds message IDs and file stems from the numbers alone.
 */
#include "export/message_ids.h"

#include "msgbase/file_names.h"

std::string messageId(int conferenceNumber, const ReplyMap& map, int record) {
    std::int32_t number = map.numbers[static_cast<std::size_t>(record - 1)];
    std::string id = std::to_string(number) + ".c" + std::to_string(conferenceNumber);
    // If records 3 and 8 both bear number 50, record 8 gets ".r8" and record 3 nothing.
    if (recordNumbered(map, number) != record) id += ".r" + std::to_string(record);
    return id + "@ondrel.invalid";
}

std::string conferenceStem(int conferenceNumber) {
    return "M" + conferenceNumberText(conferenceNumber);
}
