// 禾木安澜: starts the application with AppDelegate as its delegate.
//
//   anlan [--offscreen] [--screenshots DIR]
//
// --offscreen runs without a display; --screenshots DIR walks through the menus, writes a
// PNG of each screen into DIR and quits.
#include "shell/AppDelegate.h"
#include "shell/ScreenshotTour.h"

#include "platform/app/ApplicationHome.h"

#include <QApplication>
#include <QStringList>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QString screenshots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
            screenshots = QString::fromLocal8Bit(argv[++i]);
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    platform::ApplicationHome::ensureLayout();

    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    ScreenshotTour *tour = nullptr;
    if (!screenshots.isEmpty()) {
        tour = new ScreenshotTour(screenshots, &app);
        tour->start();
    }
    return app.exec();
}
