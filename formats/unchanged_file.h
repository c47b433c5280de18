#pragma once
// Writing a file that is left as it is when it already holds the same bytes. An export run again
// over what it wrote before rewrites only what changed, so a file whose bytes are the same keeps
// its modification time, and a mirror or a backup of the output has nothing new to copy.
//
// The bytes are compared with the earlier file as they come (formats/same_bytes_file.h); at the
// first piece that differs (or once the earlier file turns out longer) the file is replaced whole
// (formats/replacing_file.h), the part that matched copied over from the earlier file, so
// nothing is held in memory but a piece. A failure or an interruption leaves the earlier file as
// it was. The name is one of the program's own in a directory it holds open: a link there is
// refused (ELOOP), never followed, and only a regular file is ever read to compare; anything
// else at the name (a device, a FIFO) is written into as it is, as a ReplacingFile writes it.
#include <string>
#include <string_view>

#include "formats/replacing_file.h"
#include "formats/same_bytes_file.h"

struct UnchangedFile {
    // Begun once the bytes differ, or at once when there is no earlier file to compare with. Its
    // `durable` is the caller's to set before beginning.
    ReplacingFile replacing;
    bool replacingBegun = false;
    int directory = -1;
    std::string name;
    SameBytesCheck earlier; // the earlier regular file, while the bytes match it
    bool comparing = false;

    UnchangedFile() = default;
    UnchangedFile(const UnchangedFile&) = delete;
    UnchangedFile& operator=(const UnchangedFile&) = delete;
    ~UnchangedFile();
};

// Each gives 0, or the errno of what failed; after a failure nothing more is written, and the
// earlier file is as it was.
int beginUnchangedIn(int directory, const std::string& name, UnchangedFile& file);
int appendUnchanged(UnchangedFile& file, std::string_view bytes);
// Ends the file: `written` is false when the earlier file held exactly these bytes and was left
// untouched, true when the file was written.
int commitUnchanged(UnchangedFile& file, bool& written);
// Gives up, removing any temporary and leaving the earlier file as it was.
void abandonUnchanged(UnchangedFile& file);
