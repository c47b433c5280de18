#include "screens/further_keys.h"

namespace {

constexpr int windowTop = 6;
constexpr int windowLeft = 17;
constexpr int windowWidth = 45;
constexpr int titleColumn = 33;
constexpr const char* title = " More Keys ";

HelpWindow furtherKeysWindow(std::vector<HelpLine> lines) {
    return HelpWindow{windowTop,      static_cast<int>(lines.size()),
                      windowLeft,     windowWidth,
                      titleColumn,    title,
                      windowLeft + 2, std::move(lines)};
}

} // namespace

const HelpWindow conferenceListFurtherKeys = furtherKeysWindow({
    {"FIND"},
    {"(  /  ) ", "Find text in every conference"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});

const HelpWindow messageListFurtherKeys = furtherKeysWindow({
    {"FIND"},
    {"(  /  ) ", "Find text from the next message on"},
    {"(  n  ) ", "Find the same text again"},
    {"( F3  ) ", "Find the same text again"},
    {"(  N  ) ", "Find the same text backwards"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});

const HelpWindow readerFurtherKeys = furtherKeysWindow({
    {"FIND"},
    {"(  /  ) ", "Find text from the next message on"},
    {"(  n  ) ", "Next message found"},
    {"( F3  ) ", "Next message found"},
    {"(  N  ) ", "Previous message found"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});

const HelpWindow resultsFurtherKeys = furtherKeysWindow({
    {"IN THE READER"},
    {"(  n  ) ", "Next message found, in any conference"},
    {"( F3  ) ", "Next message found, in any conference"},
    {"(  N  ) ", "Previous message found"},
    {"MORE"},
    {"(  ?  ) ", "These keys"},
});
