#pragma once

namespace platform {

// Turns SIGTERM and SIGINT (a desktop session ending, a phone stopping the program, Ctrl-C)
// into the same orderly end as closing the window: the event loop returns and the
// application tears down as usual, so the chat stream is closed properly instead of being
// dropped. The signal handler only writes a byte to a pipe; a notifier on its other end asks
// the application to quit on the main thread. Install once, after the application object.
class QuitOnSignal {
public:
    // False when the pipe or a handler could not be set up (the signals then keep their
    // default action).
    static bool install();
};

} // namespace platform
