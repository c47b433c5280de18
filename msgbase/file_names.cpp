#include "msgbase/file_names.h"

std::string conferenceFileName(int conferenceNumber, const std::string& extension) {
    if (conferenceNumber < 1 || conferenceNumber > largestNamedConference) return {};
    std::string digits = std::to_string(conferenceNumber);
    return "M" + std::string(4 - digits.size(), '0') + digits + extension;
}
