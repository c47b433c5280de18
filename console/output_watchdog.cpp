#include "console/output_watchdog.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr unsigned checkSeconds = 1;

// Shared between the program's writes and the signal handler that checks on them, which cannot
// be handed any state; hence file statics, each of a type a handler may read and write.
int nullOutput = -1;
volatile sig_atomic_t writing = 0;           // the program is writing to the terminal
volatile sig_atomic_t writeCount = 0;        // writes begun, to tell one long write from two
volatile sig_atomic_t running = 0;           // an ending signal has come
volatile sig_atomic_t writeAtLastCheck = -1; // the write under way then, or -1
volatile sig_atomic_t abandoned = 0;

void checkStuckOutput() {
    if (abandoned) return;
    if (writing && writeAtLastCheck == writeCount) {
        dup2(nullOutput, STDOUT_FILENO);
        abandoned = 1;
        return;
    }
    writeAtLastCheck = writing ? writeCount : -1;
    alarm(checkSeconds);
}

} // namespace

void prepareOutputWatchdog() {
    nullOutput = open("/dev/null", O_WRONLY | O_CLOEXEC);
}

void startOutputWatchdog() {
    if (running) return;
    running = 1;
    alarm(checkSeconds);
}

bool outputWatchdogTakesAlarm(int signalNumber) {
    if (signalNumber != SIGALRM || !running) return false;
    checkStuckOutput();
    return true;
}

bool outputAbandoned() {
    return abandoned != 0;
}

TerminalWrite::TerminalWrite() {
    writeCount = writeCount + 1;
    writing = 1;
}

TerminalWrite::~TerminalWrite() {
    writing = 0;
}
