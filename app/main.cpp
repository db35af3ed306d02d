// 禾木安澜: starts the application with AppDelegate as its delegate.
//
//   anlan [--offscreen] [--screenshots DIR] [--screen WIDTHxHEIGHT]
//
// --offscreen runs without a display; --screenshots DIR walks through the menus, writes a
// PNG of each screen into DIR and quits; --screen sets the phone's screen in points
// (320x568 by default).
#include "shell/AppDelegate.h"
#include "shell/ScreenshotTour.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"

#include <QApplication>
#include <QSize>
#include <QStringList>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QString screenshots;
    QSize screen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
            screenshots = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            const QStringList parts = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('x'));
            if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
                screen = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    platform::ApplicationHome::ensureLayout();
    if (screen.isValid())
        platform::Application::sharedApplication().setScreenSize(screen);

    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    ScreenshotTour *tour = nullptr;
    if (!screenshots.isEmpty()) {
        tour = new ScreenshotTour(screenshots, &app);
        tour->start();
    }
    return app.exec();
}
