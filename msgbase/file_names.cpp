/*
 * Builds a conference's file name from its number, padded with zeros to at least four digits: 7
 * gives "M0007" plus the extension.
 */
#include "msgbase/file_names.h"

std::string conferenceFileName(int conferenceNumber, const std::string& extension) {
    if (conferenceNumber < 1 || conferenceNumber > largestNamedConference) return {};
    return "M" + conferenceNumberText(conferenceNumber) + extension;
}

std::string conferenceNumberText(int conferenceNumber) {
    std::string digits = std::to_string(conferenceNumber);
    // The size test keeps the unsigned subtraction from wrapping at five digits or more.
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}
