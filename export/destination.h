#pragma once
// Where an export may go. Never into the message-base directory, where the board would meet files
// it does not know (and a name it does know might be replaced): the two are compared as real
// paths, links resolved, as far as the destination exists yet.
//
// Below a destination directory the export names everything itself, so nothing there is
// followed: a link in place of one of its folders or files might lead anywhere, the base
// included. Each folder is held open and what goes into it is made relative to it.
#include <optional>
#include <string>

#include "formats/old_copies.h"

// Why `destination` may not be written, or nothing when it may.
std::optional<std::string> destinationRefusal(const std::string& messageBaseDir,
                                              const std::string& destination);

// The reason given for a link where the export makes a folder or a file of its own.
inline constexpr const char* linkNotFollowed = "a symbolic link, not followed";

// A directory the export writes into, open for as long as its files are being made. Move-only;
// closes itself.
struct ExportDirectory {
    std::string path; // for the error line
    int descriptor = -1;
    // Where the earlier files that its files replace go to be removed, when the export gives a
    // place (formats/old_copies.h); its folders take the same.
    OldCopies* oldCopies = nullptr;

    ExportDirectory() = default;
    ExportDirectory(const ExportDirectory&) = delete;
    ExportDirectory& operator=(const ExportDirectory&) = delete;
    ExportDirectory(ExportDirectory&& other) noexcept;
    ExportDirectory& operator=(ExportDirectory&& other) noexcept;
    ~ExportDirectory();
};

// The destination the user named, made with any directory missing above it; a link to a
// directory is the directory it leads to. A FileError when that fails or something else is there.
ExportDirectory prepareDirectory(const std::string& path);

// A folder of the export's own in `parent`, made when missing and entered only when it is a
// directory itself: a link there is refused, never followed.
ExportDirectory prepareSubdirectory(const ExportDirectory& parent, const std::string& name);

std::string destinationPath(const std::string& directory, const std::string& name);
