#include "export/interruption.h"

#include <csignal>
#include <unistd.h>

#include "formats/replacing_file.h"

namespace {

extern "C" void endExport(int signalNumber) {
    removeTemporariesNow();
    ::_exit(128 + signalNumber);
}

void handle(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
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
