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
#include "platform/app/SingleInstance.h"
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
    "servers' addresses and the chat server (see README.md). One copy runs per home: a start on a\n"
    "home in use hands its --open NAME and URL to the running copy, which comes to the front and\n"
    "opens them, and ends with status 0.\n";

// What a start asks for. A start on a home in use hands over only what the running copy can
// act on: the screen to open and the address handed back.
struct Launch {
    bool help = false;
    bool offscreen = false;
    QString screenshots;
    QUrl openUrl; // a URL handed back by another application (WeChat's payment result)
    QSize screen;
    bool quitAfterFirstPaint = false;
    QString openName;

    static Launch parse(const QStringList &arguments)
    {
        Launch launch;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString &argument = arguments[i];
            const bool hasValue = i + 1 < arguments.size();
            if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
                launch.help = true;
            else if (argument == QLatin1String("--offscreen"))
                launch.offscreen = true;
            else if (argument == QLatin1String("--screenshots") && hasValue)
                launch.screenshots = arguments[++i];
            else if (argument == QLatin1String("--quit-after-first-paint"))
                launch.quitAfterFirstPaint = true;
            else if (argument == QLatin1String("--open") && hasValue)
                launch.openName = arguments[++i];
            else if (argument.contains(QLatin1String("://")))
                launch.openUrl = QUrl(argument);
            else if (argument == QLatin1String("--screen") && hasValue) {
                const QStringList parts = arguments[++i].split(QLatin1Char('x'));
                if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
                    launch.screen = QSize(parts[0].toInt(), parts[1].toInt());
            }
        }
        return launch;
    }

    QStringList handedOver() const
    {
        QStringList arguments;
        if (!openName.isEmpty())
            arguments << QStringLiteral("--open") << openName;
        if (openUrl.isValid())
            arguments << openUrl.toString();
        return arguments;
    }

    // What a launch or a later start asks to open, once the window is up; says what was done.
    QStringList open() const
    {
        QStringList done;
        if (!openName.isEmpty() && OpenOption::isKnown(openName))
            done << (OpenOption::open(openName) ? QStringLiteral("opened ") : QStringLiteral("could not open ")) + openName;
        if (openUrl.isValid())
            done << (AppDelegate::shared().handleOpenURL(openUrl) ? QStringLiteral("took ")
                                                                  : QStringLiteral("did not take "))
                    + openUrl.toString();
        return done;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Launch launch = Launch::parse(arguments);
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
        platform::Application::sharedApplication().bringWindowToFront();
        const QStringList done = Launch::parse(handed).open();
        std::fprintf(stderr, "anlan: a later start on this home: %s\n",
                     done.isEmpty() ? "nothing to open" : qPrintable(done.join(QStringLiteral(", "))));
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
