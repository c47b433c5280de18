#pragma once
// The saved-message file: a text file of CR LF lines holding the status tags, the number, date,
// reply reference, conference, sender, addressee and subject between rules, every text line
// byte for byte as stored, and a closing rule.
#include <cstdint>
#include <string>

#include "msgbase/message_text.h"

// A message as the reader shows it: the values a saved file holds.
struct ShownMessage {
    std::string fromText; // cut as the header box cuts it
    std::string toText;
    std::string subjectText;
    std::string messageDate; // all 15 bytes, exactly as stored
    std::int32_t messageNumber = 0;
    std::string numberText;
    std::int32_t replyTo = 0; // the number it answers, 0 for none
    bool hasReplyTo = false;
    std::string replyToText; // only when hasReplyTo
    bool echoed = false, hasReplies = false, isPrivate = false;
    bool deleted = false, received = false, permanent = false;
    MessageLines lines;
};

// The file's bytes. The tags share lines as their line ends fall; `highestNumberText` is the
// conference's last record's number, right-aligned in 6.
std::string formatSavedMessage(const ShownMessage& message, const std::string& conferenceName,
                               const std::string& highestNumberText);
