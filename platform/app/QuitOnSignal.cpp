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

void onQuitSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool QuitOnSignal::install()
{
    if (g_quitPipe[0] >= 0)
        return true;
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
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (int signal : {SIGTERM, SIGINT})
        ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace platform
