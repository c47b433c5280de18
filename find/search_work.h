#pragma once
// The work of searching (or exporting) a conference's messages, counted one way wherever a share
// of it is shown: each record's 1024 bytes and the part of the text range it names that lies in
// the text file, as the reader cuts it. Records naming the same bytes count them once each, as
// each is searched in turn; bytes no record names cost nothing, however large the file. The
// files are only read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "msgbase/board_directory.h"

// Asked between blocks of records while work is counted; false stops the count.
using CountGoesOn = std::function<bool()>;

// The work of records `first` to `last` of a conference, read from its files now; a record the
// header file does not hold counts its 1024 bytes and no text. Nothing when `goOn` stopped it.
std::optional<std::int64_t> conferenceWork(const BoardDirectory& board, int conferenceNumber,
                                           int first, int last, const CountGoesOn& goOn);

// The work of every record of conferences 1 to conferenceCount, as the board search takes them.
std::optional<std::int64_t> boardWork(const BoardDirectory& board, int conferenceCount,
                                      const CountGoesOn& goOn);

// The share of `total` that `done` is, in whole percent from 0 to 100. The files may change while
// they are read, so work that runs past what was counted shows 100; nothing to do is all done.
int percentDone(std::int64_t done, std::int64_t total);
