// An idle application: how often its interface thread wakes up and how much CPU it takes
// while nothing changes, on the home menu and on the office inbox, logged out and logged in
// with the chat connected, and on the quick broadcasts' history pushed over their front page
// before that stood still (the front's lists wait to start the web engine ahead: see
// WebPageBackendLoader::prepareAhead). The application is launched in this process as the program
// launches it, against the devserver (in-process, on its own threads) and a prosody of its
// own, in a home where the location was set at an earlier start (else the location screen
// covers the home menu and takes every tap); each scenario reaches its screen by the taps a
// person makes and checks that it is on show. After the launch has settled, the interface
// thread's voluntary context switches
// (/proc/self/task/TID/status) and CPU (utime + stime of /proc/self/task/TID/stat) are read
// twice, the given seconds apart, with only the event loop running in between. Each line
// ends with what woke the thread meanwhile: the timer and socket events the event loop
// delivered, by the class of their receiver.
//
// The web engine is started ahead of a page only where it keeps its zygotes, as with its
// sandbox on: `--sandbox=on` runs it so (as an ordinary user: bench/README.md says how);
// `--sandbox=off`, the default, as the test suite runs.
//
//   bench/bench_IdleBench [--seconds=10] [--settle=3] [--sandbox=on|off]
#include "EngineSandbox.h"
#include "core/AreaTagTriple.h"
#include "core/AreaTags.h"
#include "shell/AppDelegate.h"

#include "data/ServerConfig.h"
#include "devserver/DevServer.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/QuitOnSignal.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageBackendLoader.h"
#include "platform/ui/Window.h"
#include "platform/xmpp/XmppStream.h"
#include "support/ProsodyFixture.h"
#include "support/ScreenDriver.h"
#include "support/ThreadWakeUps.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

enum class Screen {
    HomeMenu,
    Office,            // the office: its inbox when logged in, else the login
    QuickBroadcastHistory, // 安全预警快播平台, then 史 tapped before the front stood still
};

struct Scenario {
    const char *name;
    const char *user;     // nullptr: logged out
    const char *userCode; // the office's code of the user
    const char *realName;
    Screen screen;
    const char *shows; // the class of the screen on show while idle
};

const Scenario kScenarios[] = {
    {"home menu, logged out", nullptr, nullptr, nullptr, Screen::HomeMenu, "RootViewController"},
    {"office, logged out", nullptr, nullptr, nullptr, Screen::Office, "LoginViewController"},
    {"home menu, member01, chat connected", "member01", "U0004", "张老师", Screen::HomeMenu, "RootViewController"},
    {"office inbox, member01, chat connected", "member01", "U0004", "张老师", Screen::Office, "OAMessageViewController"},
    {"office inbox, member02, chat connected", "member02", "U0005", "王老师", Screen::Office, "OAMessageViewController"},
    {"quick-broadcast history over its front", nullptr, nullptr, nullptr, Screen::QuickBroadcastHistory,
     "KuaiBoTableViewController"},
};

const char *classOfScreenOnShow()
{
    platform::ViewController *screen = testsupport::ScreenDriver::visibleScreen();
    return screen ? screen->metaObject()->className() : "none";
}

// The engine's waits for the window to stand still under the view (see WebPageBackendLoader).
qsizetype pendingEngineWaits(QWidget *view)
{
    return view ? view->findChildren<QObject *>(QStringLiteral("stillWindowWait")).size() : 0;
}

// Counts the timer and socket-notifier events delivered on the interface thread.
class WakeCauses : public QObject {
public:
    QMap<QString, int> counts;
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer || type == QEvent::SockAct) {
            QString name = QString::fromLatin1(receiver->metaObject()->className());
            if (type == QEvent::SockAct)
                name += QStringLiteral(" (socket)");
            if (QObject *parent = receiver->parent())
                name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
            ++counts[name];
        }
        return false;
    }
    QString summary(int seconds) const
    {
        QStringList parts;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            parts << QStringLiteral("%1 %2/s").arg(it.key()).arg(double(it.value()) / seconds, 0, 'f', 1);
        return parts.isEmpty() ? QStringLiteral("no timer or socket event") : parts.join(QStringLiteral(", "));
    }
};

void runEventsFor(int ms) { testsupport::ThreadWakeUps::whileIdleFor(ms); }

QString copyDemoData(const QString &target)
{
    const QString source = devserver::DevServer::defaultDataDir();
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = QDir(target).filePath(QDir(source).relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::copy(from, to);
    }
    return target;
}

int intOption(int argc, char **argv, const char *name, int fallback)
{
    const QByteArray prefix = QByteArray("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.constData(), size_t(prefix.size())) == 0)
            return std::atoi(argv[i] + prefix.size());
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = intOption(argc, argv, "seconds", 10);
    const int settleSeconds = intOption(argc, argv, "settle", 3);
    bool sandbox = false;
    if (!webbench::chooseSandbox(argc, argv, &sandbox))
        return 2;
    QApplication app(argc, argv);
    // As the application: a write to a chat connection the server closed fails, never ends it.
    platform::QuitOnSignal::ignoreBrokenPipe();

    QTemporaryDir data;
    devserver::DevServer::Options options;
    options.dataDir = copyDemoData(data.filePath(QStringLiteral("devserver")));
    devserver::DevServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }
    testsupport::ProsodyServer prosody;
    QFile groups(testsupport::ProsodyServer::demoGroupsPath());
    if (!groups.open(QIODevice::ReadOnly) || !prosody.setGroups(QString::fromUtf8(groups.readAll())) ||
        !prosody.addAccount(QStringLiteral("member01"), QStringLiteral("123456")) ||
        !prosody.addAccount(QStringLiteral("member02"), QStringLiteral("123456")) || !prosody.start()) {
        std::fprintf(stderr, "prosody: %s\n", qPrintable(prosody.errorText()));
        return 1;
    }

    std::printf("web engine's sandbox asked %s\n", sandbox ? "on" : "off");
    std::printf("%-42s %12s %14s\n", "idle screen", "wake-ups/s", "CPU % of a core");
    int failures = 0;
    for (const Scenario &scenario : kScenarios) {
        QTemporaryDir home;
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(home.path());
        platform::ApplicationHome::ensureLayout();
        using Role = ServerConfig::Role;
        for (Role role : {Role::CMS, Role::OA, Role::Education, Role::Card, Role::Book, Role::MainSite,
                          Role::Store, Role::StoreLookup, Role::Push, Role::Geocoder}) {
            ServerConfig::setHost(role, QStringLiteral("http://127.0.0.1:%1")
                                            .arg(server.port(ServerConfig::roleName(role))));
        }
        ServerConfig::setChat(prosody.host(), prosody.domain(), prosody.port(), prosody.conferenceDomain());
        ServerConfig::setChatCertificate(prosody.certificateFile());
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        // What choosing the place on the location screen at an earlier start left.
        AreaTags::setManual(AreaTagTriple::tags(QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("西湖区")));
        defaults.setObject(QVariantList{QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("西湖区")},
                           QStringLiteral("cityNow"));
        defaults.setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
        defaults.synchronize();
        if (scenario.user) {
            // What a login leaves in the defaults.
            const QString user = QString::fromUtf8(scenario.user);
            defaults.setObject(user, QStringLiteral("OAuserName"));
            defaults.setObject(QStringLiteral("123456"), QStringLiteral("OApassword"));
            defaults.setObject(user, QStringLiteral("kXmppMyJidUser"));
            defaults.setObject(QVariantMap{{"userCode", QString::fromUtf8(scenario.userCode)},
                                           {"userName", user},
                                           {"userRealName", QString::fromUtf8(scenario.realName)}},
                               QStringLiteral("OAUserDic"));
            defaults.synchronize();
        }
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions({});
        auto homeMenu = [] {
            return qobject_cast<platform::TableView *>(
                testsupport::ScreenDriver::findByName(QStringLiteral("homeMenuTable")));
        };
        bool ready = testsupport::waitFor([&] { return homeMenu() != nullptr; }, 30000);
        if (ready && scenario.user) {
            ready = testsupport::waitFor([] {
                platform::XmppStream *stream = AppDelegate::shared().xmppStream();
                return stream && stream->isAuthenticated();
            }, 30000);
        }
        if (ready && scenario.screen == Screen::Office)
            testsupport::ScreenDriver::tapRow(homeMenu(), {8, 0}); // 办公
        QPointer<QWidget> front;
        qsizetype frontWaitsCovered = 0;
        if (ready && scenario.screen == Screen::QuickBroadcastHistory) {
            // 史 as soon as the front has slid in, before it stood still: its lists' waits for
            // the engine are pending when the history covers it.
            testsupport::ScreenDriver::tapRow(homeMenu(), {0, 0}, testsupport::ScreenDriver::AfterTap::DoNotSettle);
            ready = testsupport::waitFor(
                [] { return testsupport::ScreenDriver::findByName(QStringLiteral("historyButton")) != nullptr; }, 30000);
            if (ready) {
                if (platform::ViewController *screen = testsupport::ScreenDriver::visibleScreen())
                    front = screen->view();
                testsupport::ScreenDriver::tap(testsupport::ScreenDriver::findByName(QStringLiteral("historyButton")),
                                               testsupport::ScreenDriver::AfterTap::DoNotSettle);
                frontWaitsCovered = pendingEngineWaits(front);
            }
        }
        // The screen the taps were for is the one on show.
        auto onShow = [&] { return std::strcmp(classOfScreenOnShow(), scenario.shows) == 0; };
        if (ready)
            ready = testsupport::waitFor(onShow, 30000);
        if (!ready) {
            std::printf("%-42s did not reach its screen (on show: %s)\n", scenario.name, classOfScreenOnShow());
            ++failures;
        } else {
            runEventsFor(settleSeconds * 1000);
            WakeCauses causes;
            app.installEventFilter(&causes);
            const testsupport::ThreadWakeUps idle = testsupport::ThreadWakeUps::whileIdleFor(seconds * 1000);
            app.removeEventFilter(&causes);
            const bool stillOnShow = onShow();
            std::printf("%-42s %12.1f %14.2f   %s: %s\n", scenario.name, double(idle.wakeUps) / seconds,
                        100.0 * idle.cpuSeconds / seconds, classOfScreenOnShow(), qPrintable(causes.summary(seconds)));
            if (!stillOnShow) {
                std::printf("%42s   left its screen while measured\n", "");
                ++failures;
            }
            if (scenario.screen == Screen::QuickBroadcastHistory) {
                std::printf("%42s   the front's engine waits pending when covered: %lld, after: %lld; engine library %s\n",
                            "", static_cast<long long>(frontWaitsCovered), static_cast<long long>(pendingEngineWaits(front)),
                            platform::WebPageBackendLoader::isLoaded() ? "opened" : "not opened");
                if (sandbox && frontWaitsCovered == 0) {
                    // The front stood still before 史 was tapped: not the case measured here.
                    std::printf("%42s   the front had no engine wait pending when covered\n", "");
                    ++failures;
                }
                // No page is open, so no page process carries a seccomp filter yet and the
                // reading's verdict cannot be "on": what it shows is the zygote, in namespaces
                // of its own where the sandbox is on (the "fork" it lists is the zygote itself
                // under its namespace's first process, not a page).
                bool sandboxed = false;
                const QString seen = webbench::sandboxSeen(&sandboxed);
                std::printf("%42s   the engine's processes, no page open: %s\n", "",
                            qPrintable(seen.section(QLatin1Char('('), 1).chopped(1)));
            }
        }
        std::fflush(stdout);
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::SharedInstances::resetAll();
        runEventsFor(200);
        platform::ApplicationHome::setPath(QString());
    }
    prosody.stop();
    server.stop();
    return failures == 0 ? 0 : 1;
}
