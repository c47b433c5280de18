#pragma once
// A conference's message as a mail, for the two mail formats (mbox and maildir): its Message-ID,
// the messages it answers as its references, and the offset of its date in the run's time zone.
#include "export/conference_walk.h"
#include "formats/mbox_message.h"

// Points into `conference` and the chosen message's header, which it must not outlive.
MboxMessage conferenceMail(const ExportRun& run, const ExportConference& conference,
                           const ChosenMessage& chosen);
