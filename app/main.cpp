// 禾木安澜: starts the application with AppDelegate as its delegate.
//
//   anlan [--offscreen] [--screenshots DIR] [--screen WIDTHxHEIGHT] [URL]
//
// --offscreen runs without a display; --screenshots DIR walks through the menus, writes a
// PNG of each screen into DIR and quits; --screen sets the phone's screen in points
// (320x568 by default); a URL is handed to the application after the launch, as another
// application hands one back (e.g. "wx0a1b2c3d4e5f6a7b://pay/?ret=0").
#include "shell/AppDelegate.h"
#include "shell/ScreenshotTour.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"

#include <QApplication>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QString screenshots;
    QUrl openUrl; // a URL handed back by another application (WeChat's payment result)
    QSize screen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
            screenshots = QString::fromLocal8Bit(argv[++i]);
        else if (std::strstr(argv[i], "://"))
            openUrl = QUrl(QString::fromLocal8Bit(argv[i]));
        else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            const QStringList parts = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('x'));
            if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
                screen = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine shares OpenGL contexts with the widgets; this must be said before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    platform::ApplicationHome::ensureLayout();
    if (screen.isValid())
        platform::Application::sharedApplication().setScreenSize(screen);

    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    if (openUrl.isValid())
        AppDelegate::shared().handleOpenURL(openUrl);
    ScreenshotTour *tour = nullptr;
    if (!screenshots.isEmpty()) {
        tour = new ScreenshotTour(screenshots, &app);
        tour->start();
    }
    const int status = app.exec();
    // Shared instances go while the application object and the scheduler still exist,
    // not in whatever order static destruction would pick.
    platform::SharedInstances::resetAll();
    return status;
}
