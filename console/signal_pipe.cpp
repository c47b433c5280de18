#include "console/signal_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/output_watchdog.h"

namespace {

// Signals whose default action ends a process; each ends the program the ordinary way instead,
// with the terminal given back. The real-time signals, which also end a process by default, are
// taken as a range, since their numbers are known only at run time.
constexpr int endingSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM,
    SIGPROF, SIGVTALRM, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT,
};
// SIGCONT is caught for a stop the program did not ask for (kill -STOP, then fg or kill -CONT):
// whatever ran meanwhile may have changed the terminal's modes and drawn over the screen. SIGCHLD
// wakes the wait for the shell.
constexpr int otherCaughtSignals[] = {SIGTSTP, SIGWINCH, SIGCONT, SIGCHLD};
// A write to a closed pipe or past the file-size limit then fails with an error the program
// reports, instead of ending it with the terminal left as the program had set it.
constexpr int ignoredSignals[] = {SIGPIPE, SIGXFSZ};

// A signal handler cannot be handed any state, so the pipe's writing end, which the handler
// writes each signal into, has to be where the handler finds it.
int pipeWrite = -1;

bool endsProgram(int signalNumber) {
    for (int ending : endingSignals)
        if (ending == signalNumber) return true;
    return signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX;
}

// Once the program is ending, SIGALRM is the watchdog's clock; before that it is an ending signal
// like any other.
void noteSignal(int signalNumber) {
    int savedErrno = errno;
    if (!outputWatchdogTakesAlarm(signalNumber)) {
        unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] ssize_t written = write(pipeWrite, &byte, 1);
        if (endsProgram(signalNumber)) startOutputWatchdog();
    }
    errno = savedErrno;
}

void catchSignal(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

void setSignalDisposition(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

template <typename Action> void forEachHandledSignal(Action action) {
    for (int signalNumber : endingSignals)
        action(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        action(signalNumber);
    for (int signalNumber : otherCaughtSignals)
        action(signalNumber);
    for (int signalNumber : ignoredSignals)
        action(signalNumber);
}

bool isIgnored(int signalNumber) {
    for (int ignored : ignoredSignals)
        if (ignored == signalNumber) return true;
    return false;
}

// The exit status a noted signal ends the program with, or 0 for one that does not end it.
int endStatusOf(int signalNumber) {
    return endsProgram(signalNumber) ? 128 + signalNumber : 0;
}

} // namespace

int openSignalPipe() {
    int signalPipe[2];
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("cannot set up signal handling: ") +
                                 std::strerror(errno));
    pipeWrite = signalPipe[1];
    return signalPipe[0];
}

void catchProgramSignals() {
    forEachHandledSignal([](int signalNumber) {
        if (isIgnored(signalNumber))
            setSignalDisposition(signalNumber, SIG_IGN);
        else
            catchSignal(signalNumber);
    });
}

void uncatchProgramSignals() {
    forEachHandledSignal([](int signalNumber) { setSignalDisposition(signalNumber, SIG_DFL); });
}

void stopUntilContinued() {
    setSignalDisposition(SIGTSTP, SIG_DFL);
    raise(SIGTSTP); // the program stops here
    catchSignal(SIGTSTP);
}

NotedSignals takeNotedSignals(int signalPipeRead) {
    NotedSignals noted;
    unsigned char numbers[32];
    ssize_t count;
    while ((count = read(signalPipeRead, numbers, sizeof numbers)) > 0) {
        noted.any = true;
        for (ssize_t i = 0; i < count; ++i) {
            int signalNumber = numbers[i];
            if (signalNumber == SIGWINCH) noted.resized = true;
            if (signalNumber == SIGTSTP) noted.suspendRequested = true;
            if (signalNumber == SIGCONT) noted.continued = true;
            // A hang-up outranks the rest: the terminal is gone, whatever else was asked.
            if (signalNumber == SIGHUP)
                noted.endStatus = exitOnHangup;
            else if (noted.endStatus == 0)
                noted.endStatus = endStatusOf(signalNumber);
        }
    }
    return noted;
}

void noteEnd(std::optional<int>& endStatus, int status) {
    if (status != 0 && !endStatus) endStatus = status;
}
