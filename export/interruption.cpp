#include "export/interruption.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "formats/replacing_file.h"

namespace {

// The signals that end an export, leaving no temporary behind: an interrupt, a quit, a
// termination, and the terminal or the session going away.
constexpr int endingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Shared with the handler, which may run on any thread: lock-free atomics only.
std::atomic<bool> deferred{false};
std::atomic<int> noted{0};

extern "C" void endExport(int signalNumber) {
    if (deferred.load()) {
        int none = 0;
        noted.compare_exchange_strong(none, signalNumber);
        return;
    }
    removeTemporariesNow();
    ::_exit(128 + signalNumber);
}

void handle(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // A noted signal must not fail a system call on its way: the export stops where it checks.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // The other ending signals wait while one is handled: the temporaries are removed once.
    for (int ending : endingSignals)
        sigaddset(&action.sa_mask, ending);
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

void installExportSignals() {
    for (int ending : endingSignals)
        handle(ending, endExport);
    handle(SIGPIPE, SIG_IGN);
    handle(SIGXFSZ, SIG_IGN);
}

void deferEndingSignals() {
    deferred.store(true);
}

int endingSignal() {
    return noted.load();
}
