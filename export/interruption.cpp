#include "export/interruption.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "formats/replacing_file.h"

namespace {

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
    // The other ending signal waits while one is handled: the temporaries are removed once.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

void installExportSignals() {
    handle(SIGINT, endExport);
    handle(SIGTERM, endExport);
    handle(SIGPIPE, SIG_IGN);
    handle(SIGXFSZ, SIG_IGN);
}

void deferEndingSignals() {
    deferred.store(true);
}

int endingSignal() {
    return noted.load();
}
