// 禾木安澜: starts the application with AppDelegate as its delegate.
//
//   anlan [--offscreen] [--screenshots DIR] [--screen WIDTHxHEIGHT] [--quit-after-first-paint] [--open NAME] [URL]
//   anlan --help
//
// The options are described in kUsage below.
#include "shell/AppDelegate.h"
#include "shell/LaunchOptions.h"
#include "shell/OpenOption.h"
#include "shell/ScreenshotTour.h"

#include "platform/app/LateLibrary.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/QuitOnSignal.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/SingleInstance.h"
#include "platform/ui/FirstPaint.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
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
    "servers' addresses and the chat server (see README.md). One copy runs per home: a start on a\n"
    "home in use hands its --open NAME and URL to the running copy, which comes to the front and\n"
    "opens them, and ends with status 0.\n";

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const LaunchOptions launch = LaunchOptions::parse(arguments);
    if (launch.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (launch.offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!launch.openName.isEmpty() && !OpenOption::isKnown(launch.openName)) {
        std::fprintf(stderr, "anlan: --open takes one of: %s\n", qPrintable(OpenOption::names().join(QStringLiteral(", "))));
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // SIGTERM and SIGINT end the application as closing its window does.
    platform::QuitOnSignal::install();
    platform::ApplicationHome::ensureLayout();

    platform::SingleInstance instance(platform::ApplicationHome::path());
    switch (instance.start(launch.handedOver(), 10000)) {
    case platform::SingleInstance::Start::First:
        break;
    case platform::SingleInstance::Start::HandedOver:
        std::fputs("anlan: handed to the copy already running on this home\n", stderr);
        return 0;
    case platform::SingleInstance::Start::NoAnswer:
        std::fprintf(stderr, "anlan: another copy holds %s and does not answer\n",
                     qPrintable(platform::ApplicationHome::path()));
        return 1;
    }
    if (launch.screen.isValid())
        platform::Application::sharedApplication().setScreenSize(launch.screen);

    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    if (launch.quitAfterFirstPaint) {
        QWidget *homeMenu = platform::Application::sharedApplication().window()->findChild<QWidget *>(
            QStringLiteral("homeMenu"));
        if (!homeMenu) {
            std::fputs("anlan: no home menu after the launch\n", stderr);
            return 1;
        }
        platform::FirstPaint::reportAndQuit(homeMenu, clock);
    }
    launch.open();
    // A later start on this home (told from the event loop, so after the launch): the window comes to the front and opens what it asks.
    QObject::connect(&instance, &platform::SingleInstance::argumentsHandedOver, [](const QStringList &handed) {
        std::fprintf(stderr, "anlan: a later start on this home: %s\n", qPrintable(LaunchOptions::takeLaterStart(handed)));
    });
    ScreenshotTour *tour = nullptr;
    if (!launch.screenshots.isEmpty()) {
        tour = new ScreenshotTour(launch.screenshots, {}, &app);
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
