/*
 * Plays a test's script through the backend interface. The script calls append steps to one queue,
 * and waits and polls take them from its front through takeStep, which runs actions in passing and
 * moves both clocks on for a tick. What the program presents or asks for is kept in public fields
 * for the test to read.
 */
#include "console/headless_backend.h"

#include <chrono>

void HeadlessBackend::press(const Key& key) {
    steps_.push_back(Step{key, 0, {}});
}

void HeadlessBackend::press(std::initializer_list<Key> keys) {
    for (const Key& key : keys)
        press(key);
}

void HeadlessBackend::type(const std::string& text) {
    for (char c : text)
        press(Key(1, c));
}

void HeadlessBackend::tick(int seconds) {
    steps_.push_back(Step{std::nullopt, seconds, {}});
}

void HeadlessBackend::then(std::function<void()> action) {
    steps_.push_back(Step{std::nullopt, 0, std::move(action)});
}

void HeadlessBackend::endWith(int status) {
    // The status must not be 0: that value marks a step without an end, and takeStep would treat
    // it as a tick of no seconds.
    steps_.push_back(Step{std::nullopt, 0, {}, status});
}

void HeadlessBackend::present(const Page& page, const CursorState& cursor) {
    presentedPages.push_back(page);
    presented = page;
    presentedCursor = cursor;
    ++presents;
}

std::optional<Input> HeadlessBackend::takeStep() {
    while (!steps_.empty()) {
        // The step leaves the queue before its action runs, so an action may itself add steps or
        // give a key back without disturbing this one.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.action) {
            step.action();
            continue;
        }
        if (step.key) return Input{InputKind::key, *step.key};
        if (step.endStatus != 0) return Input{InputKind::end, {}, step.endStatus};
        clock = addSeconds(clock, step.tickSeconds);
        steadyMs += std::int64_t{step.tickSeconds} * 1000;
        return Input{InputKind::timeout, {}};
    }
    return std::nullopt;
}

Input HeadlessBackend::waitForInput(int timeoutMs) {
    lastTimeoutMs = timeoutMs;
    if (std::optional<Input> input = takeStep()) return *input;
    throw ScriptEnded{};
}

Input HeadlessBackend::pollInput() {
    ++polls;
    return takeStep().value_or(Input{InputKind::timeout, {}});
}

// An end the script has come to is taken; keys and checks wait for the next poll or wait.
std::optional<int> HeadlessBackend::endingNoted() {
    // Looks at the front step alone, so an end queued behind a key stays unseen until that key is
    // taken.
    if (steps_.empty() || steps_.front().endStatus == 0) return std::nullopt;
    int status = steps_.front().endStatus;
    steps_.pop_front();
    return status;
}

void HeadlessBackend::unreadKey(const Key& key) {
    steps_.push_front(Step{key, 0, {}});
}

ShellResult HeadlessBackend::runShell(const Page& page, const CursorState&) {
    shells.push_back(ShellRun{shellCommand, page});
    return shellResult;
}

void HeadlessBackend::finish(const Page& page, const CursorState& cursor) {
    presented = page;
    presentedCursor = cursor;
    finished = true;
}

LocalTime addSeconds(const LocalTime& time, int seconds) {
    using namespace std::chrono;
    auto day = sys_days{year{time.year} / month{static_cast<unsigned>(time.month)} /
                        std::chrono::day{static_cast<unsigned>(time.day)}};
    auto stamp = day + hours{time.hour} + minutes{time.minute} + std::chrono::seconds{time.second} +
                 std::chrono::seconds{seconds};
    // Splits the sum into a whole day and the time within it, which carries into month and year:
    // 28 February 2024 23:59:59 plus 2 gives 29 February 00:00:01. As floor rounds down, negative
    // seconds also leave a time of day from 0 up.
    auto newDay = floor<days>(stamp);
    year_month_day date{newDay};
    hh_mm_ss clock{stamp - newDay};
    return LocalTime{static_cast<int>(date.year()),
                     static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())),
                     static_cast<int>(clock.hours().count()),
                     static_cast<int>(clock.minutes().count()),
                     static_cast<int>(clock.seconds().count()),
                     time.millisecond};
}
