/*
 * Carries SIGTERM and SIGINT out of signal context into the Qt event loop through a pipe.
 * Installing makes the pipe, then the notifier on its read end, and the handlers last, so a
 * handler never runs without a pipe to write to.
 */
#include "platform/app/QuitOnSignal.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcQuitSignal, "anlan.app", QtInfoMsg)

int g_quitPipe[2] = {-1, -1};

constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

// Runs in signal context, where only async-signal-safe calls such as sigaction() and write() are
// allowed: no Qt, logging or allocation.
void onQuitSignal(int)
{
    // The interrupted code may be about to read errno, which the calls below can change.
    const int saved = errno;
    // The orderly end has begun: the next one of either signal ends the process at once.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal : kQuitSignals)
        ::sigaction(signal, &fallback, nullptr);
    const char byte = 1;
    // A full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void QuitOnSignal::ignoreBrokenPipe()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

bool QuitOnSignal::install()
{
    ignoreBrokenPipe();
    // The read end doubles as the mark of an earlier install, so a repeated call adds no second
    // notifier.
    if (g_quitPipe[0] >= 0)
        return true;
    // Without O_NONBLOCK the handler could hang on a full pipe, and the draining loop below would
    // block once the pipe is empty.
    if (::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcQuitSignal) << "no pipe for the quit signals";
        g_quitPipe[0] = g_quitPipe[1] = -1;
        return false;
    }
    auto *notifier = new QSocketNotifier(qintptr(g_quitPipe[0]), QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (::read(g_quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        qCInfo(lcQuitSignal) << "asked to end by a signal";
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    // Neither quit signal breaks into the handler while it runs.
    sigemptyset(&action.sa_mask);
    for (int signal : kQuitSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    // The call stands before "&& ok" so that the second signal is still set up when the first
    // fails.
    for (int signal : kQuitSignals)
        ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace platform
