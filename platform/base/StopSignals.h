#pragma once

#include <QString>

namespace platform {

// SIGTERM and SIGINT asking the program to stop: a service manager or a time limit ending
// an unattended run, or Ctrl+C. The first one is only noted, for the long runs to stop at a
// point where their work is whole; a second one ends the program at once, as the system's
// default would.
class StopSignals {
public:
    // Takes over both signals for the rest of the process. Handler runs on the thread of the
    // event loop, once, after the first signal arrives (the runs themselves ask Received).
    static void Install(void (*handler)(int signal) = nullptr);
    // The signal that asked to stop, 0 when none did.
    static int Received();
    // "SIGTERM", "SIGINT", or the number.
    static QString Name(int signal);
    // Forgets a signal received; the next one is handled again (tests).
    static void Reset();
};

} // namespace platform
