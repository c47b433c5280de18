#pragma once
// How an export ends early. SIGINT and SIGTERM end it with status 130 and 143, and never leave a
// half file under a final name nor a temporary beside it. SIGPIPE and SIGXFSZ are ignored: a
// closed pipe or a file-size limit makes the write fail with its reason, reported on one line
// like any other failure.
//
// By default the handler removes the temporaries being written and ends the program at once: a
// write to a pipe may wait for ever, so nothing may wait for it. An export that writes only
// files (the site, with several threads at it) defers the signals instead: the handler notes the
// signal, the export stops between two pages and unwinds, and each file removes its own
// temporary on the way out.
void installExportSignals();
void deferEndingSignals();

// The ending signal noted since deferEndingSignals, or 0.
int endingSignal();

// Thrown where a deferred export stops; the program then ends with 128 + the signal.
struct ExportInterrupted {
    int signalNumber = 0;
};
