#include "export/conference_mail.h"

#include "export/message_ids.h"

namespace {

// Enough of a thread for any mail reader; a longer chain is cut at its far end.
constexpr int referenceLimit = 32;

} // namespace

MboxMessage conferenceMail(const ExportRun& run, const ExportConference& conference,
                           const ChosenMessage& chosen) {
    const ReplyMap& map = chosen.replies;
    MboxMessage mail{conference.number, conference.name, &chosen.header,
                     messageId(conference.number, map, chosen.record)};
    mail.utcOffsetMinutes = dateOffset(run.timeZone, chosen.header);
    std::vector<int> chain = answeredChain(map, chosen.record, referenceLimit);
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        mail.references.push_back(messageId(conference.number, map, *at));
    return mail;
}
