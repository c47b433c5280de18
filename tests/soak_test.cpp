// Thousands of seeded random keys over ordinary and broken bases, with the program's promises
// checked after every key: it runs or has ended through its exit path, the terminal is shown what
// the program holds, the status line stands whenever a full screen is up, and the board's files
// are untouched but for the last-read pointers of USERS.SPM when the write-back is on.
//
// VEYOMR_SOAK_SECONDS sets how long it runs (a few seconds by default; `make soak SECONDS=N`).
// A failure prints the base, the seed and the keys so far, to be replayed (see below) and kept
// as a test of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "in_directory.h"
#include "program_run.h"
#include "soak_bases.h"

namespace {

using namespace soak;

struct SoakFailure {
    std::string what;
};

// One key or a burst that opens an overlay or a screen, with how often it is drawn.
struct KeyChoice {
    std::vector<Key> keys;
    int weight;
};

std::vector<KeyChoice> keyChoices() {
    std::vector<KeyChoice> choices = {
        {{keyEsc}, 3},
        {{keyEnter}, 12},
        {{keyBackspace}, 2},
        {{plainKey(' ')}, 4},
        {{plainKey('+')}, 4},
        {{plainKey('-')}, 4},
        {{plainKey('>')}, 3},
        {{plainKey('<')}, 3},
        {{keyF1}, 2},
        {{keyHome}, 3},
        {{keyUp}, 6},
        {{keyPgUp}, 4},
        {{keyLeft}, 5},
        {{keyRight}, 6},
        {{keyEnd}, 3},
        {{keyDown}, 8},
        {{keyPgDn}, 5},
        {{keyDel}, 1},
        {{keyAltR}, 2},
        {{keyAltS}, 1},
        {{keyAltD}, 1},
        {{keyAltG}, 2},
        {{keyAltC}, 2},
        {{extendedKey(60)}, 1},
        // Bursts: a number typed into the goto prompts, a name into the save box.
        {{keyAltG, plainKey('1'), plainKey('7'), keyEnter}, 3},
        {{keyAltG, plainKey('9'), plainKey('9'), plainKey('9'), plainKey('9'), plainKey('9'),
          plainKey('9'), plainKey('9'), keyEnter},
         1},
        {{keyAltG, plainKey('-'), plainKey('7'), keyEsc}, 1},
        {{keyAltS, plainKey('s'), plainKey('o'), plainKey('a'), plainKey('k'), keyEnter}, 1},
        {{keyAltS, keyF1, keyEnter}, 1},
        // The reader's wrap and thread keys, and the list's save of the marked messages.
        {{plainKey('w')}, 3},
        {{plainKey('[')}, 3},
        {{plainKey(']')}, 3},
        {{plainKey('s')}, 1},
        {{plainKey('s'), plainKey('s'), plainKey('o'), plainKey('a'), plainKey('k'), keyEnter}, 1},
        // Reading the unread messages across the board, and the conference as threads.
        {{plainKey('u')}, 3},
        {{plainKey('t')}, 3},
        {{plainKey('c')}, 2},
        {{keyEnter, keyEnter, keyEnter}, 3},
        // Finding: texts into the Find box, found again either way, the further keys.
        {{plainKey('/'), plainKey('e'), keyEnter}, 2},
        {{plainKey('/'), plainKey('\x82'), plainKey('\xdb'), plainKey(1), keyEnter}, 1},
        {{plainKey('/'), keyUntypable, keyF3, keyEsc}, 1},
        {{plainKey('/'), keyEnter}, 1},
        {{plainKey('n')}, 3},
        {{keyF3}, 2},
        {{plainKey('N')}, 2},
        {{plainKey('?')}, 1},
    };
    for (char c : std::string("aZ09\t\x01\x1a\x7f"))
        choices.push_back({{plainKey(static_cast<unsigned char>(c))}, 1});
    choices.push_back({{plainKey(0xdb)}, 1});
    return choices;
}

std::string describeKey(const Key& key) {
    std::ostringstream out;
    if (key.size() == 2)
        out << "ext(" << static_cast<int>(static_cast<unsigned char>(key[1])) << ")";
    else
        out << static_cast<int>(static_cast<unsigned char>(key[0]));
    return out.str();
}

std::string describeKeys(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& key : keys)
        text += describeKey(key) + " ";
    return text;
}

struct FileState {
    std::int64_t size = -1; // -1: absent
    std::int64_t modified = 0;
};

FileState fileState(const std::filesystem::path& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return {};
    return {status.st_size,
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The board as written, and the checks against it.
class BoardWatch {
  public:
    BoardWatch(const BoardDir& board, const BaseSpec& base, bool updateLastRead)
        : board_(board), updateLastRead_(updateLastRead) {
        for (const ConferenceSpec& conference : base.conferences) {
            std::set<std::int32_t>& numbers = messageNumbers_.emplace_back();
            for (const MessageSpec& message : conference.messages)
                numbers.insert(message.number);
        }
        for (const std::string& name : board.names()) {
            states_[name] = fileState(board.path / name);
            if (name == "USERS.SPM") users_ = board.read(name);
        }
    }

    // Cheap enough for every key: nothing but USERS.SPM may change size or time.
    void checkQuickly() const {
        for (const auto& [name, state] : states_) {
            if (name == "USERS.SPM") continue;
            FileState now = fileState(board_.path / name);
            if (now.size != state.size || now.modified != state.modified)
                throw SoakFailure{name + " was changed"};
        }
        checkUsers();
    }

    // Every byte of every board file, for the end of a run.
    void checkFully(const std::map<std::string, std::string>& contents) const {
        checkQuickly();
        for (const auto& [name, bytes] : contents)
            if (board_.read(name) != bytes) throw SoakFailure{name + " differs from before"};
    }

  private:
    // With the write-back off the file stays exactly as it was (or absent); with it on, only the
    // 4 pointer bytes of entries may differ, and a missing file may be created for them.
    void checkUsers() const {
        bool existed = states_.count("USERS.SPM") != 0;
        bool exists = board_.exists("USERS.SPM");
        if (!updateLastRead_) {
            if (exists != existed) throw SoakFailure{"USERS.SPM was created"};
            if (exists && board_.read("USERS.SPM") != users_)
                throw SoakFailure{"USERS.SPM changed with the write-back off"};
            return;
        }
        if (!exists) {
            if (existed) throw SoakFailure{"USERS.SPM was removed"};
            return;
        }
        std::string now = board_.read("USERS.SPM");
        if (now.size() < users_.size()) throw SoakFailure{"USERS.SPM was cut short"};
        // An extended file reads as zero bytes past its old end.
        std::string before = users_;
        before.resize(now.size(), '\0');
        auto differs = std::mismatch(before.begin(), before.end(), now.begin()).first;
        while (differs != before.end()) {
            auto i = static_cast<std::size_t>(differs - before.begin());
            if (i % 13 >= 4) throw SoakFailure{"USERS.SPM byte " + std::to_string(i) + " changed"};
            checkPointer(now, i / 13);
            differs = std::mismatch(differs + 1, before.end(), now.begin() + i + 1).first;
        }
    }

    // A pointer written back is the number of a message of that conference that the reader can
    // have shown; the conference must exist, so it can have been entered.
    void checkPointer(const std::string& users, std::size_t entry) const {
        std::string bytes = users.substr(entry * 13, 4);
        bytes.resize(4, '\0');
        std::int32_t pointer = 0;
        for (int b = 3; b >= 0; --b)
            pointer = static_cast<std::int32_t>(static_cast<std::uint32_t>(pointer) << 8 |
                                                static_cast<unsigned char>(bytes[b]));
        if (entry >= messageNumbers_.size() || messageNumbers_[entry].count(pointer) == 0 ||
            pointer <= 0)
            throw SoakFailure{"USERS.SPM holds pointer " + std::to_string(pointer) +
                              " for conference " + std::to_string(entry + 1) +
                              ", which has no such message"};
    }

    const BoardDir& board_;
    bool updateLastRead_;
    std::map<std::string, FileState> states_;
    std::string users_;
    std::vector<std::set<std::int32_t>> messageNumbers_; // per conference, from 1
};

const std::string statusTab = "\xb4 F1 for help \xc3";
const std::string title = " Ondrel Offline Message Reader v2.0 ";

void checkScreen(const ProgramRun& p) {
    const Console& console = p.console;
    if (console.activePage < 0 || console.activePage >= pageCount)
        throw SoakFailure{"no such page"};
    if (!(p.backend.presented == activePage(console)))
        throw SoakFailure{"the terminal was not shown the page the program holds"};
    if (console.cursor.visible &&
        (console.cursor.row < 1 || console.cursor.row > screenRows || console.cursor.column < 1 ||
         console.cursor.column > screenColumns))
        throw SoakFailure{"the cursor stands off the screen"};
    if (layerShown(console) == Layer::background)
        throw SoakFailure{"waiting for a key on the bare background"};
    // The shell's page is the one full screen without the status line.
    bool shellPage = p.shownText(1, 1, 9) == "Type EXIT";
    if (!shellPage && (p.shownText(24, 33, 47) != statusTab || p.shownText(25, 23, 58) != title))
        throw SoakFailure{"the status line is missing from the screen"};
}

struct SoakResult {
    int keysPressed = 0;
    std::string failure;
};

SoakResult soakOnce(const SoakBase& soakBase, std::uint32_t seed, int keyCount) {
    BoardDir board(soakBase.name + "-" + std::to_string(seed));
    // The saves the keys make land beside the board and go with it.
    InDirectory here(board.path);
    writeBase(soakBase.base, board.path);
    if (soakBase.usersReadOnly)
        std::filesystem::permissions(board.path / "USERS.SPM",
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
    std::map<std::string, std::string> contents;
    for (const std::string& name : board.names())
        if (name != "USERS.SPM") contents[name] = board.read(name);
    BoardWatch watch(board, soakBase.base, soakBase.updateLastRead);

    std::mt19937 random(seed);
    std::vector<KeyChoice> choices = keyChoices();
    std::vector<int> weights;
    weights.reserve(std::size(choices));
    for (const KeyChoice& choice : choices)
        weights.push_back(choice.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());

    ProgramRun p;
    std::vector<Key> pressed;
    SoakResult result;
    for (int i = 0; i < keyCount; ++i) {
        // Now and then the terminal goes away instead, in whatever screen is up.
        if (random() % 500 == 0) {
            p.backend.endWith(129);
            continue;
        }
        for (const Key& key : choices[pick(random)].keys) {
            p.backend.press(key);
            p.backend.then([&, key] {
                pressed.push_back(key);
                p.backend.presentedPages.clear();
                checkScreen(p);
                watch.checkQuickly();
            });
        }
    }
    ReaderConfig config;
    config.messageBaseDir = board.prefix();
    config.updateLastRead = soakBase.updateLastRead;
    try {
        // An end through the exit path (Esc, a signal, a file error) starts the program again.
        while (!p.backend.scriptDone()) {
            p.start(config);
            if (p.ended && !(p.status == 0 || p.status == 1 || p.status == 129))
                throw SoakFailure{"ended with status " + std::to_string(p.status)};
            p.backend.finished = false;
        }
        watch.checkFully(contents);
    } catch (const SoakFailure& failure) {
        result.failure = failure.what;
    } catch (const std::exception& error) {
        result.failure = std::string("exception: ") + error.what();
    }
    result.keysPressed = static_cast<int>(pressed.size());
    if (!result.failure.empty())
        result.failure += "\n  base " + soakBase.name + ", seed " + std::to_string(seed) +
                          ", keys: " + describeKeys(pressed);
    return result;
}

double soakSeconds() {
    const char* text = std::getenv("VEYOMR_SOAK_SECONDS");
    return text ? std::atof(text) : 4.0;
}

} // namespace

TEST(Soak, RandomKeysOverOrdinaryAndBrokenBases) {
    std::vector<SoakBase> bases = soakBases();
    // A failure is replayed with VEYOMR_SOAK_BASE=<base> VEYOMR_SOAK_SEED=<seed>: the same base
    // and seed press the same keys.
    const char* onlyBase = std::getenv("VEYOMR_SOAK_BASE");
    const char* onlySeed = std::getenv("VEYOMR_SOAK_SEED");
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(soakSeconds() * 1000));
    int runs = 0;
    long keys = 0;
    // Every base at least once, then round after round until the time is up.
    for (std::uint32_t seed = onlySeed ? static_cast<std::uint32_t>(std::atol(onlySeed)) : 1;;
         ++seed) {
        for (const SoakBase& base : bases) {
            if (onlyBase && base.name != onlyBase) continue;
            SoakResult result = soakOnce(base, seed, 400);
            ++runs;
            keys += result.keysPressed;
            ASSERT_EQ(result.failure, "");
        }
        if (onlySeed || std::chrono::steady_clock::now() >= deadline) break;
    }
    RecordProperty("runs", runs);
    RecordProperty("keys", static_cast<int>(keys));
}
