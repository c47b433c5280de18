#include "console/crash_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Signals of a crash: a failed check, a bad memory access, an illegal instruction.
constexpr int crashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// A terminal that takes no output must not keep a crash from ending the program: an alarm breaks
// the write off after this long.
constexpr unsigned leaveScreenWriteSeconds = 1;

// The crash handler can be handed no state and may call nothing that allocates, so what it gives
// back is set aside here, in plain storage, before any crash can come.
termios foundModesAtStart{};
char leaveScreen[256] = {};
std::size_t leaveScreenLength = 0;
volatile sig_atomic_t programHasTerminal = 0;

void setSignalDisposition(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void interruptWrite(int) {}

void writeLeaveScreen() {
    struct sigaction interrupting {};
    interrupting.sa_handler = interruptWrite;
    sigemptyset(&interrupting.sa_mask);
    sigaction(SIGALRM, &interrupting, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    alarm(leaveScreenWriteSeconds);
    const char* rest = leaveScreen;
    std::size_t left = leaveScreenLength;
    while (left > 0) {
        ssize_t written = write(STDOUT_FILENO, rest, left);
        if (written <= 0) break;
        rest += written;
        left -= static_cast<std::size_t>(written);
    }
    alarm(0);
}

void restoreTerminalOnCrash(int signalNumber) {
    if (programHasTerminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &foundModesAtStart);
        writeLeaveScreen();
    }
    setSignalDisposition(signalNumber, SIG_DFL);
    // Blocked while its handler runs, the signal is delivered as the handler returns; a fault
    // would come again from the same instruction anyway.
    raise(signalNumber);
}

} // namespace

void catchCrashSignals(const termios& foundModes) {
    foundModesAtStart = foundModes;
    for (int signalNumber : crashSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = restoreTerminalOnCrash;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

void setAsideLeaveScreen(std::string_view bytes) {
    std::size_t length = std::min(bytes.size(), sizeof leaveScreen);
    std::memcpy(leaveScreen, bytes.data(), length);
    leaveScreenLength = length;
}

void noteProgramHasTerminal(bool has) {
    programHasTerminal = has ? 1 : 0;
}

void uncatchCrashSignals() {
    for (int signalNumber : crashSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 &&
            (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == restoreTerminalOnCrash)
            setSignalDisposition(signalNumber, SIG_DFL);
    }
}
