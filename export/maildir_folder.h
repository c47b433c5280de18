#pragma once
// A conference's maildir below the export's destination, DEST/M0001 with its cur, new and tmp,
// each made and entered without following a link (export/destination.h). A message is written
// in tmp/ under a temporary name and put in cur/ only once complete, maildir's own delivery rule,
// so a mail reader never meets a part of one and a failure leaves an earlier file as it was.
// Every message goes to cur/, with its flags in its name (formats/maildir_names.h): new/ is for
// mail that has just arrived, which a board's archive is not, and a reader would tell of it as
// new mail. A message without the seen flag is unread in every reader all the same.
//
// Nothing in the maildir is ever followed, and only a regular file of the export's own naming is
// ever replaced or removed: a link, a device or a FIFO where a message goes is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/destination.h"
#include "formats/maildir_names.h"

struct Maildir {
    ExportDirectory folder;
    ExportDirectory cur;
    ExportDirectory fresh; // new/, which a maildir must have and the export leaves empty
    ExportDirectory tmp;
};

// The maildir `name` in `destination`, made where it is missing.
Maildir prepareMaildir(const ExportDirectory& destination, const std::string& name);

// A message file of the export's own in cur/.
struct MaildirFile {
    std::int32_t record = 0;
    MaildirFlags flags = 0;
};

// The regular files in cur/ that bear names the export gives the messages of
// `conferenceNumber`, in record order.
std::vector<MaildirFile> listMaildirFiles(const Maildir& maildir, int conferenceNumber);

// A message being written in tmp/. Move-only; going away undelivered removes its temporary.
struct MaildirDelivery {
    int tmp = -1;          // tmp/, which its Maildir holds open
    std::string tmpPath;   // for the error line
    std::string temporary; // its name in tmp/; empty when there is none
    int descriptor = -1;
    std::string pending; // written out in large pieces

    MaildirDelivery() = default;
    MaildirDelivery(const MaildirDelivery&) = delete;
    MaildirDelivery& operator=(const MaildirDelivery&) = delete;
    ~MaildirDelivery();
};

// Starts a message's file in tmp/, named after `stem`. A FileError when that fails.
void beginDelivery(const Maildir& maildir, const std::string& stem, MaildirDelivery& delivery);
void appendDelivery(MaildirDelivery& delivery, std::string_view bytes);
// Puts the message in cur/ under `name`, in place of an earlier regular file of that name.
void deliver(const Maildir& maildir, MaildirDelivery& delivery, const std::string& name);

// Removes cur/`name` when it is a regular file, and says whether it did; anything else there
// stays.
bool removeMaildirFile(const Maildir& maildir, const std::string& name);
