#pragma once
// How an export ends early. SIGINT and SIGTERM end it at once with status 130 and 143, after
// removing the temporaries of the files being written, so no half file ever takes a final name
// and none is left beside them. SIGPIPE and SIGXFSZ are ignored: a closed pipe or a file-size
// limit makes the write fail with its reason, reported on one line like any other failure.
void installExportSignals();
