#pragma once
// What the program needs from the machine it runs on: a place to show a page, keys, the local
// time, a bell and a shell. The terminal backend provides it on ncursesw, the headless backend
// for tests from a script.
#include <cstdint>
#include <optional>
#include <string>

#include "console/keys.h"
#include "console/page.h"

struct LocalTime {
    int year = 2000;
    int month = 1; // 1 to 12
    int day = 1;
    int hour = 0; // 0 to 23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

enum class InputKind { key, timeout, end };

struct Input {
    InputKind kind = InputKind::timeout;
    Key key;
    int endStatus = 0; // InputKind::end: the exit status the program ends with
};

// The program must end now: a signal, or the terminal gone. Thrown out of the key wait, it
// unwinds through every nested wait (help, prompt, shell), so a screen on the way out can still
// do what must not be lost, such as writing the last-read pointer.
struct ProgramEnding {
    int status;
};

struct ShellResult {
    bool started = true;
    std::string reason; // why the shell could not be started
};

class ConsoleBackend {
  public:
    virtual ~ConsoleBackend() = default;
    // Makes the terminal show this page and cursor; sends only what changed since the last call.
    virtual void present(const Page& page, const CursorState& cursor) = 0;
    // Waits at most timeoutMs for one decoded key. A signal that ends the program, or a terminal
    // that goes away, is answered with an end input and its exit status.
    virtual Input waitForInput(int timeoutMs) = 0;
    // Does not wait: a key typed ahead, an end the program must take, or a timeout when there is
    // neither. Long work polls with it so that it stays interruptible.
    virtual Input pollInput() = 0;
    // The status of an end the program must take (a signal that ends it, Ctrl-C among them),
    // looking at nothing typed: long work asks between its pieces from the very start, so an end
    // acts at once, while keys are read only once the work has shown its notice.
    virtual std::optional<int> endingNoted() = 0;
    // Gives a polled key back: the next wait or poll returns it before anything else. Keys given
    // back one after another come back last first.
    virtual void unreadKey(const Key& key) = 0;
    // Milliseconds on a clock that only moves forward, for how long work has been running.
    virtual std::int64_t steadyMilliseconds() = 0;
    virtual LocalTime now() = 0;
    virtual void bell() = 0;
    // Runs the user's shell interactively below the hint already on `page`, then gives the
    // terminal back to the program with `page` on it again.
    virtual ShellResult runShell(const Page& page, const CursorState& cursor) = 0;
    // Normal end: the terminal is restored and `page` stays on it, cursor where it says.
    virtual void finish(const Page& page, const CursorState& cursor) = 0;
    // Failure end: the terminal is restored first, then one line goes to standard error.
    virtual void fail(const std::string& line) = 0;
    // Abrupt end (ProgramEnding): the terminal is restored and nothing is left on it.
    virtual void abandon() = 0;
};
