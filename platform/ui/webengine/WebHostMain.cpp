// The web host: the process that runs the web engine for the application's pages, so the
// engine (its browser side, network service and compositor) never lives in the application
// and its memory leaves with this process. Started by the application with the name of the
// local server to connect back to:
//
//   anlan_webhost SERVER_NAME
#include "platform/ui/webengine/WebHost.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The web engine deletes some of its own objects through a pointer of another size. That is
// not ours to mend, and in the sanitizer build it would stop the host, and with it every
// page, whatever the test that opened it set for the application.
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

int main(int argc, char **argv)
{
    // Never outlives the application, even one that was killed before it could close the
    // connection.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 0;
    if (argc < 2) {
        std::fprintf(stderr, "usage: anlan_webhost SERVER_NAME\n");
        return 2;
    }
    // Pages are drawn into pictures for the application: no window is ever shown on a
    // person's display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pages are drawn in software: the phone's pages are documents, and on virtual displays
    // (Xvfb's software OpenGL, the offscreen platform) the GPU path failed to make its first
    // command buffer and left the first page of a run white for seconds.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    platform::WebHost host;
    if (!host.connectTo(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "webhost: cannot connect to %s\n", argv[1]);
        return 1;
    }
    return app.exec();
}
