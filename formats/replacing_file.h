#pragma once
// Writing a file whole or not at all. The bytes go to a new file beside the target, which takes
// the target's name only once every byte is on disk, so a failure or an interruption leaves an
// earlier file of that name as it was and no partial one under it. Used for every file the
// program makes for the user: saved messages and exports.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A file being written under a temporary name. Move-only; going away without `commitReplacing`
// removes the temporary, so no way out (a thrown error included) leaves it behind, and neither
// does a signal whose handler calls removeTemporariesNow.
struct ReplacingFile {
    std::string path;      // the name the file takes when complete
    std::string temporary; // the name it is written under meanwhile
    int descriptor = -1;
    std::string pending; // written out in large pieces, not a system call per small append
    // Synced to disk before it takes its name. An export of thousands of pages leaves that to
    // the system, as a copy does: a sync a page would cost more than the export itself.
    bool durable = true;
    int liveSlot = -1; // where removeTemporariesNow finds the temporary's name

    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&& other) noexcept;
    ~ReplacingFile();
};

// Each of these gives 0, or the errno of what failed; after a failure the temporary is gone and
// nothing more is written.
int beginReplacing(const std::string& path, ReplacingFile& file);
int appendReplacing(ReplacingFile& file, std::string_view bytes);
// Syncs the file, closes it and renames it over `path`.
int commitReplacing(ReplacingFile& file);
// Removes the temporary without touching `path`.
void abandonReplacing(ReplacingFile& file);

// Removes every temporary still being written, from a signal handler: it only unlinks names kept
// aside for it, so it is safe there. The files' descriptors stay as they are.
void removeTemporariesNow() noexcept;

// The whole of `bytes` at `path`, or the system's reason why not.
std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes);
