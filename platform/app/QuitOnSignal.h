#pragma once

namespace platform {

// Turns SIGTERM and SIGINT (a desktop session ending, a phone stopping the program, Ctrl-C)
// into the same orderly end as closing the window: the event loop returns and the
// application tears down as usual, so the chat stream is closed properly instead of being
// dropped. The signal handler only writes a byte to a pipe; a notifier on its other end asks
// the application to quit on the main thread. The first of them puts both signals back to
// their default action, so that a second one ends the process at once even when the
// teardown hangs (a second Ctrl-C). Install once, after the application object.
class QuitOnSignal {
public:
    // Also sets SIGPIPE aside (ignoreBrokenPipe). False when the pipe or a handler could not
    // be set up (the signals then keep their default action).
    static bool install();
    // A write to a connection the peer has closed (the chat library writes its TLS records
    // with write()) then fails with EPIPE, seen as a dropped connection, instead of ending the
    // whole process without a word. For programs that talk to servers without install().
    static void ignoreBrokenPipe();
};

} // namespace platform
