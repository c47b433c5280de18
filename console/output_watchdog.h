#pragma once
// Once the program must end, a terminal that takes no output (stopped by flow control, a line
// that does not drain) must not hold it in a write for ever. Each second after the ending signal
// the watchdog looks: a write still under way that was under way a second before is left to go
// nowhere (standard output becomes /dev/null), and the program carries on to its end.

// Opens /dev/null, set aside for the write given up; before the signal handlers are in place.
void prepareOutputWatchdog();

// From a signal handler. The first ending signal starts the watchdog; from then on SIGALRM is
// the watchdog's clock, and it answers true for it after looking again.
void startOutputWatchdog();
bool outputWatchdogTakesAlarm(int signalNumber);

// Whether a write was given up: the terminal then had nothing of what curses sent to restore it.
bool outputAbandoned();

// Marks a stretch that writes to the terminal (curses refreshes, ending curses, text written
// outside it) for the watchdog.
class TerminalWrite {
  public:
    TerminalWrite();
    ~TerminalWrite();
    TerminalWrite(const TerminalWrite&) = delete;
    TerminalWrite& operator=(const TerminalWrite&) = delete;
};
