#pragma once
// The names of the board's files. Each is put directly after `messageBaseDir`.
#include <string>

inline constexpr const char* conferenceFileNameOnDisk = "MCONF.DAT";
inline constexpr const char* lastReadFileName = "USERS.SPM";
inline constexpr const char* headerExtension = ".HDR";
inline constexpr const char* textExtension = ".TXT";

// Four digits are all a conference's file name holds.
inline constexpr int largestNamedConference = 9999;

// The conference number led by zeros to four digits, as its file names hold it ("0007"); a
// larger number keeps all its digits.
std::string conferenceNumberText(int conferenceNumber);

// "M" + the conference number as four digits + extension: conference 7 owns M0007.HDR. A number
// outside 1 to 9999 names no file and gives the empty text; every reader treats such a conference
// as having no files at all.
std::string conferenceFileName(int conferenceNumber, const std::string& extension);
