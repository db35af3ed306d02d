// 禾木安澜: starts the application with AppDelegate as its delegate.
//
//   anlan [--offscreen] [--screenshots DIR] [--screen WIDTHxHEIGHT] [--quit-after-first-paint] [--open NAME] [URL]
//   anlan --help
//
// The options are described in kUsage below.
#include "shell/AppDelegate.h"
#include "shell/OpenOption.h"
#include "shell/ScreenshotTour.h"

#include "platform/app/LateLibrary.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/QuitOnSignal.h"
#include "platform/app/SharedInstances.h"
#include "platform/ui/FirstPaint.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char kUsage[] =
    "Usage: anlan [OPTION]... [URL]\n"
    "\n"
    "  --offscreen               run without a display\n"
    "  --screenshots DIR         walk through the menus, write a PNG of each screen into DIR, then quit\n"
    "  --screen WIDTHxHEIGHT     the phone's screen in points (default 320x568)\n"
    "  --quit-after-first-paint  quit right after the home menu's first paint and print the time\n"
    "                            it took since the program started (start-up measurements)\n"
    "  --open NAME               open a screen no menu reaches yet after the launch: recharge (积分充值),\n"
    "                            donation (爱心捐助), BubbleDemo (chat bubbles and the face keyboard),\n"
    "                            levels (会员等级), statement (交易明细), book-detail (a demo book to\n"
    "                            order) or buy-prompt (a demo column)\n"
    "  -h, --help                print this help and exit\n"
    "  URL                       an address handed to the application after the launch, as another\n"
    "                            application hands one back (e.g. \"wx0a1b2c3d4e5f6a7b://pay/?ret=0\")\n"
    "\n"
    "The application home is $ANLAN_HOME, else ~/.local/share/anlan; a config.json there moves the\n"
    "servers' addresses and the chat server (see README.md).\n";

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QString screenshots;
    QUrl openUrl; // a URL handed back by another application (WeChat's payment result)
    QSize screen;
    bool quitAfterFirstPaint = false;
    QString openName;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--offscreen") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
            screenshots = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--quit-after-first-paint") == 0)
            quitAfterFirstPaint = true;
        else if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc)
            openName = QString::fromLocal8Bit(argv[++i]);
        else if (std::strstr(argv[i], "://"))
            openUrl = QUrl(QString::fromLocal8Bit(argv[i]));
        else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            const QStringList parts = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('x'));
            if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
                screen = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }
    if (!openName.isEmpty() && !OpenOption::isKnown(openName)) {
        std::fprintf(stderr, "anlan: --open takes one of: %s\n", qPrintable(OpenOption::names().join(QStringLiteral(", "))));
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // SIGTERM and SIGINT end the application as closing its window does.
    platform::QuitOnSignal::install();
    platform::ApplicationHome::ensureLayout();
    if (screen.isValid())
        platform::Application::sharedApplication().setScreenSize(screen);

    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    if (quitAfterFirstPaint) {
        QWidget *homeMenu = platform::Application::sharedApplication().window()->findChild<QWidget *>(
            QStringLiteral("homeMenu"));
        if (!homeMenu) {
            std::fputs("anlan: no home menu after the launch\n", stderr);
            return 1;
        }
        platform::FirstPaint::reportAndQuit(homeMenu, clock);
    }
    if (!openName.isEmpty())
        OpenOption::open(openName);
    if (openUrl.isValid())
        AppDelegate::shared().handleOpenURL(openUrl);
    ScreenshotTour *tour = nullptr;
    if (!screenshots.isEmpty()) {
        tour = new ScreenshotTour(screenshots, {}, &app);
        tour->start();
    }
    const int status = app.exec();
    // A web engine still being opened on its own thread must not meet the application's end.
    platform::LateLibrary::finishOpenings();
    // Shared instances go while the application object and the scheduler still exist,
    // not in whatever order static destruction would pick.
    platform::SharedInstances::resetAll();
    return status;
}
