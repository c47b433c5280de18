/*
 * Turns a status byte into words by testing it against one table of masks, then joins the names
 * found with blanks.
 */
#include "formats/status_flags.h"

#include "msgbase/header_file.h"

namespace {

struct NamedFlag {
    std::uint8_t mask;
    const char* name;
};

// Row order is output order: a byte of 192 (64 + 128) gives a list that ends in "64 128".
constexpr NamedFlag namedFlags[] = {
    {echoedFlag, "echoed"},
    {hasRepliesFlag, "replies"},
    {isPrivateFlag, "private"},
    {deletedFlag, "deleted"},
    {receivedFlag, "received"},
    {permanentFlag, "permanent"},
    {64, "64"},
    {128, "128"},
};

} // namespace

std::vector<std::string> statusFlagNames(std::uint8_t statusFlags) {
    std::vector<std::string> names;
    for (const NamedFlag& flag : namedFlags)
        if ((statusFlags & flag.mask) != 0) names.emplace_back(flag.name);
    return names;
}

std::string statusFlagList(std::uint8_t statusFlags) {
    std::string list;
    for (const std::string& name : statusFlagNames(statusFlags))
        list += (list.empty() ? "" : " ") + name;
    return list;
}
