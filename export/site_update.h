#pragma once
// What an update of a site removes: the files of its own naming (export/site_names.h) that the
// export no longer makes, the pages of messages gone from the board and the list pages past a
// list's end. Only a regular file is removed, one whose name the site makes, in a folder the
// export holds open; nothing is followed, and nothing else in the destination is touched, a
// file of the user's or a link among them. A failure to remove one is a FileError naming it.
#include <functional>
#include <string>

#include "export/destination.h"
#include "export/site_names.h"

// Removes from a conference's folder the message pages that `isCurrent` does not want. Gives the
// number of files removed.
long long removeGonePages(const ExportDirectory& folder,
                          const std::function<bool(const MessagePageKey&)>& isCurrent);

// Removes from the top of the site the list pages and feeds that `isCurrent` does not want, and
// from each folder it does not want its message pages, then the folder when nothing else is in
// it (its record of pages aside). Gives the number of files removed.
long long removeGoneConferenceFiles(const ExportDirectory& site,
                                    const std::function<bool(const ConferenceFileKey&)>& isCurrent);
