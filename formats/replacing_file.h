#pragma once
// Writing a file whole or not at all. The bytes go to a new file beside the target, which takes
// the target's name only once every byte is on disk, so a failure or an interruption leaves an
// earlier file of that name as it was and no partial one under it. Used for every file the
// program makes for the user: saved messages and exports.
//
// Only a regular file is ever replaced, and only a temporary of our own is ever removed. A
// device, a FIFO or a socket at the name is written into as it is, in order, with no temporary:
// /dev/null stays a device and a FIFO's reader gets the bytes. A directory there is refused.
#include <cstddef>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "formats/old_copies.h"

// A file being written under a temporary name. Move-only; going away without `commitReplacing`
// removes the temporary, so no way out (a thrown error included) leaves it behind, and neither
// does a signal whose handler calls removeTemporariesNow.
struct ReplacingFile {
    int directory = AT_FDCWD; // what the two names are relative to; its owner keeps it open
    std::string path;         // the name the file takes when complete
    std::string temporary;    // the name it is written under meanwhile
    int descriptor = -1;
    // A device or a FIFO, written into as it is: nothing to sync, rename or remove.
    bool inPlace = false;
    std::string pending; // written out in large pieces, not a system call per small append
    // Synced to disk before it takes its name. An export of thousands of pages leaves that to
    // the system, as a copy does: a sync a page would cost more than the export itself.
    bool durable = true;
    int liveSlot = -1; // where removeTemporariesNow finds the temporary's name
    // Where the earlier file goes to be removed, when the writer gives a place: the file then
    // takes its name by an exchange with it, and the earlier file, under the temporary's name,
    // is removed there (formats/old_copies.h). Not for a durable file, which is synced anyway.
    OldCopies* oldCopies = nullptr;
    // Written with no name at all (O_TMPFILE), to take `path` by a link once complete: nothing
    // at `path` to replace, and nothing to remove should the program end before.
    bool unnamed = false;
    // The regular file at `path` when the file was begun, the one it replaces.
    bool replacesEarlier = false;
    dev_t earlierDevice = 0;
    ino_t earlierInode = 0;

    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&& other) noexcept;
    ~ReplacingFile();
};

// Each of these gives 0, or the errno of what failed; after a failure the temporary is gone and
// nothing more is written.
//
// A file the user named: a link in it is followed, as the user meant the file it leads to. A
// link to a regular file leaves the link as it is and replaces the file it leads to; a link that
// leads nowhere is refused (ENOENT) rather than made to lead somewhere.
int beginReplacing(const std::string& path, ReplacingFile& file);
// A name of the program's own choosing in a directory its owner holds open (an export's pages):
// nothing is followed there, and a link at the name is refused with ELOOP. Where nothing is at
// the name yet, the file is written with no name and linked there at the commit, which costs
// the file system half of a temporary's making and renaming; a name taken meanwhile is not
// replaced then, and the commit fails with EEXIST.
int beginReplacingIn(int directory, const std::string& name, ReplacingFile& file);
int appendReplacing(ReplacingFile& file, std::string_view bytes);
// Syncs the file, closes it and renames it over `path` (or exchanges it with the earlier file
// there, which goes to `oldCopies`).
int commitReplacing(ReplacingFile& file);
// Removes the temporary without touching `path`.
void abandonReplacing(ReplacingFile& file);

// Removes every temporary still being written, from a signal handler: it only unlinks names kept
// aside for it, so it is safe there. The files' descriptors stay as they are.
void removeTemporariesNow() noexcept;

// The whole of `bytes` at `path`, or the system's reason why not.
std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes);
