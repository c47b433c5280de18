#pragma once
// A backend with no terminal, for tests: keys and clock ticks come from a script, the clock is
// whatever the test sets, bells are counted and shells recorded instead of run. When the program
// asks for a key after the script's last step, the wait throws ScriptEnded, so a test can stop
// the program anywhere and read the pages as they stand.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/backend.h"

struct ScriptEnded {};

struct ShellRun {
    std::string command;
    Page page; // the page as it stood when the shell started
};

class HeadlessBackend : public ConsoleBackend {
  public:
    LocalTime clock;
    int bells = 0;
    int presents = 0;
    int lastTimeoutMs = -1; // how long the program last asked to wait
    int polls = 0;          // how often the program looked for a key without waiting
    // The steady clock: ticks move it on with the clock, and every reading of it moves it on by
    // steadyStepMs, so a test can make work look as slow as it likes.
    std::int64_t steadyMs = 0;
    int steadyStepMs = 0;
    Page presented;
    CursorState presentedCursor;
    std::vector<ShellRun> shells;
    std::string shellCommand = "/bin/sh";
    ShellResult shellResult; // what the next shells answer
    bool finished = false;
    bool abandoned = false;
    std::optional<std::string> failure;
    // Every page the program sent to the terminal, in order: proof of what the user saw, such
    // as a notice shown only while work ran.
    std::vector<Page> presentedPages;

    // Script steps, taken in order by the program's key waits.
    void press(const Key& key);
    void press(std::initializer_list<Key> keys);
    void type(const std::string& text);      // one plain key per character
    void tick(int seconds = 1);              // the wait times out and the clock moves on
    void then(std::function<void()> action); // runs when the program next waits
    void endWith(int status); // the wait answers that the program must end (a signal)
    bool scriptDone() const { return steps_.empty(); }

    void present(const Page& page, const CursorState& cursor) override;
    Input waitForInput(int timeoutMs) override;
    // Takes the script's next steps as a wait would (actions run, a tick passes, a key or an end
    // is answered), but an empty script is no end: nothing was typed.
    Input pollInput() override;
    std::optional<int> endingNoted() override;
    void unreadKey(const Key& key) override;
    std::int64_t steadyMilliseconds() override { return steadyMs += steadyStepMs; }
    LocalTime now() override { return clock; }
    void bell() override { ++bells; }
    ShellResult runShell(const Page& page, const CursorState& cursor) override;
    void finish(const Page& page, const CursorState& cursor) override;
    void fail(const std::string& line) override { failure = line; }
    void abandon() override { abandoned = true; }

  private:
    struct Step {
        std::optional<Key> key;
        int tickSeconds = 0;
        std::function<void()> action;
        int endStatus = 0;
    };
    std::deque<Step> steps_;

    std::optional<Input> takeStep();
};

LocalTime addSeconds(const LocalTime& time, int seconds);
