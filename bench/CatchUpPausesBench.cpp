// The interface thread's pauses while the application logs in to the chat and catches up
// from the server's archive, round after round, with what held the thread in each long one.
// A measured run of its own, not a Google Benchmark program:
//
//   QT_QPA_PLATFORM=offscreen taskset -c 2-7 bench/bench_CatchUpPausesBench [--rounds=30]
//       [--messages=300] [--fresh] [--no-screens] [--report-over=50] [--trace-screens]
//
// Each round: three members (in the shared roster groups the login fetches) (member01, sign01, pending01) say --messages messages in all to
// member02 while its other device takes them, so only the server's archive (a prosody of the
// benchmark's own) has them for the application. Then the application builds its chat stack
// as a start does (its stores opened), shows the office's recent chats (every other round
// with the conversation with member01 open over them), logs in as member02 and catches up,
// until the last page is read and the screen has come to rest (500 ms). With --fresh
// each round is the first login of an installation (a home of its own: the stores made);
// with --no-screens no office screen is open (the login itself opens the stores).
// The senders are gone before the watch starts. Per round a line: the longest gap of a
// timer due every 5 ms on the interface thread (wall, and without the time the thread stood
// ready without a core); then every gap over --report-over ms with the stacks the watchdog
// sampled in it (bench/StallTrace), and at the end the count, maximum and distribution.
#include "OfficeBench.h"
#include "StallTrace.h"

#include "office/MainTabBarController.h"
#include "office/chat/ChatViewController.h"
#include "shell/AppDelegate.h"
#include "shell/XmppStreamService.h"

#include "support/ChatPeer.h"
#include "support/ProsodyFixture.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/xmpp/XmppMessageArchiveManagement.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

struct Options {
    int rounds = 30;
    int messages = 300;
    bool fresh = false;
    int reportOverMs = 50;
    bool traceScreens = false;
    bool noScreens = false;
};

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--rounds="))
            o.rounds = a.mid(9).toInt();
        else if (a.startsWith("--messages="))
            o.messages = a.mid(11).toInt();
        else if (a == "--fresh")
            o.fresh = true;
        else if (a == "--no-screens")
            o.noScreens = true;
        else if (a == "--trace-screens")
            o.traceScreens = true;
        else if (a.startsWith("--report-over="))
            o.reportOverMs = a.mid(14).toInt();
    }
    return o;
}

const QStringList kSenders{QStringLiteral("member01"), QStringLiteral("sign01"), QStringLiteral("pending01")};

// The senders say n messages in all to member02, taken by its other device: only the archive
// keeps them for the application. False when they did not all arrive.
bool fillArchive(testsupport::ProsodyServer &server, int n, int round)
{
    const QString me = QStringLiteral("member02@") + server.domain();
    testsupport::ChatPeer otherDevice(server, QStringLiteral("member02"), QStringLiteral("123456"));
    if (!otherDevice.login())
        return false;
    std::vector<std::unique_ptr<testsupport::ChatPeer>> senders;
    for (const QString &user : kSenders) {
        senders.push_back(std::make_unique<testsupport::ChatPeer>(server, user, QStringLiteral("123456")));
        if (!senders.back()->login())
            return false;
    }
    for (int i = 0; i < n; ++i)
        senders.at(size_t(i) % senders.size())
            ->say(me, QStringLiteral("第%1轮第%2条：明天上午九点在三楼会议室开会，请各位老师准时到会").arg(round).arg(i));
    return officebench::waitUntil([&] { return otherDevice.messages.size() >= n; }, 5 * 60 * 1000);
}

struct Round {
    double longestWallMs = 0;
    double longestOwnMs = 0;
    QList<benchsupport::StallTrace::Stall> stalls;
    // Building the stack and the screens before the login.
    double screensLongestWallMs = 0;
    QList<benchsupport::StallTrace::Stall> screens;
    bool ok = false;
};

Round catchUp(testsupport::ProsodyServer &server, bool withScreens, bool withConversation, qint64 floorMs,
              int reportOverMs)
{
    Round round;
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const QString me = QStringLiteral("member02@") + server.domain();
    defaults.setObject(QStringLiteral("member02"), QStringLiteral("OAuserName"));
    defaults.setObject(QStringLiteral("member02"), QStringLiteral("kXmppMyJidUser"));
    defaults.setObject(QStringLiteral("123456"), QStringLiteral("OApassword"));
    defaults.setObject(QVariantMap{{"userCode", "U0005"}, {"userName", "member02"}, {"userRealName", "王老师"}},
                       QStringLiteral("OAUserDic"));
    const QString floorKey = QStringLiteral("kXmppCatchUpFloor.") + me;
    if (defaults.objectForKey(floorKey).toLongLong() <= 0)
        defaults.setObject(floorMs, floorKey);
    defaults.synchronize();

    // As a start builds it: the stack and its stores, and the screens over them (watched on
    // their own: building the screens is not the catch-up).
    std::optional<benchsupport::StallTrace> trace;
    trace.emplace(reportOverMs);
    AppDelegate::shared().setupXmppStream();
    auto *tabs = withScreens ? new MainTabBarController : nullptr;
    if (tabs) {
        officebench::showRoot(tabs);
        tabs->setSelectedIndex(1);
    }
    if (tabs && withConversation) {
        auto *chat = new ChatViewController(true);
        platform::XmppRosterUser user;
        user.jidStr = QStringLiteral("member01@") + server.domain();
        user.displayName = QStringLiteral("张老师");
        chat->setUserObject(user);
        if (platform::NavigationController *nav = tabs->viewCtrls().value(1)->navigationController())
            nav->pushViewController(chat, false);
    }
    officebench::waitUntil([] { return false; }, 300);
    round.screens = trace->finish();
    round.screensLongestWallMs = trace->longestWallMs();
    // The login and the catch-up, until the last page is read and the screens rest.
    trace.emplace(reportOverMs);
    platform::XmppMessageArchiveManagement *mam = AppDelegate::shared().xmppStreamService()->xmppMessageArchiveManagement();
    QSignalSpy caughtUp(mam, &platform::XmppMessageArchiveManagement::caughtUp);
    round.ok = AppDelegate::shared().connect() &&
               officebench::waitUntil([&] { return caughtUp.count() > 0; }, 5 * 60 * 1000);
    // The last page's commit answers through the event loop meanwhile; the wait for it
    // (flush) is the benchmark's own and stays out of the watch.
    officebench::waitUntil([] { return false; }, 500);
    round.stalls = trace->finish();
    if (round.ok)
        AppDelegate::shared().xmppMessageArchivingCoreDataStorage()->flush();
    round.longestWallMs = trace->longestWallMs();
    for (const double gap : trace->gapsOwnMs())
        round.longestOwnMs = std::max(round.longestOwnMs, gap);
    AppDelegate::shared().disconnect();
    officebench::waitUntil([] { return AppDelegate::shared().xmppStream()->isDisconnected(); }, 10000);
    officebench::closeRoot();
    AppDelegate::shared().clearXmppStream();
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Reachability::setForcedStatus(platform::Reachability::ReachableViaWiFi);
    devserver::DevServer devServer;
    QString error;
    if (!devServer.start(&error)) {
        fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }
    officebench::g_server = &devServer;
    testsupport::ProsodyServer server;
    // The shared roster groups of a school: the login fetches them into the roster store.
    server.setGroups(QStringLiteral("[教师]\nmember01@@DOMAIN@=张老师\nmember02@@DOMAIN@=王老师\nsign01@@DOMAIN@=钱签约\n"
                                    "[学校办公室]\nmember01@@DOMAIN@=张老师\npending01@@DOMAIN@=李审核\n"));
    for (const char *user : {"member01", "member02", "sign01", "pending01"}) {
        if (!server.addAccount(QString::fromLatin1(user), QStringLiteral("123456"))) {
            fprintf(stderr, "prosody: %s\n", qPrintable(server.errorText()));
            return 1;
        }
    }
    if (!server.start()) {
        fprintf(stderr, "prosody: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
    ServerConfig::setChatCertificate(server.certificateFile());

    const qint64 floorMs = platform::Scheduler::instance().nowMs() - 60 * 1000;
    std::unique_ptr<officebench::Home> home;
    QList<double> longestOwn;
    QList<double> longestWall;
    int failed = 0;
    for (int r = 0; r < options.rounds; ++r) {
        if (!home || options.fresh)
            home = std::make_unique<officebench::Home>();
        // The home's settings point at the servers again (a fresh home knows nothing).
        ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
        ServerConfig::setChatCertificate(server.certificateFile());
        if (!fillArchive(server, options.messages, r)) {
            fprintf(stderr, "round %d: the archive was not filled\n", r);
            return 1;
        }
        const qint64 floor = options.fresh ? platform::Scheduler::instance().nowMs() - 60 * 1000 : floorMs;
        const Round round = catchUp(server, !options.noScreens, r % 2 == 1, floor, options.reportOverMs);
        if (!round.ok)
            ++failed;
        longestOwn << round.longestOwnMs;
        longestWall << round.longestWallMs;
        printf("round %d%s: login and catch-up: longest gap %.1f ms wall, %.1f ms own%s; (screens built before: %.1f "
               "ms wall)\n",
               r, options.noScreens ? " (no screens)" : r % 2 ? " (conversation open)" : "", round.longestWallMs, round.longestOwnMs,
               round.ok ? "" : " - DID NOT CATCH UP", round.screensLongestWallMs);
        for (const auto &stall : round.stalls)
            benchsupport::StallTrace::print(stdout, stall);
        if (options.traceScreens) {
            for (const auto &stall : round.screens) {
                printf("(screens built) ");
                benchsupport::StallTrace::print(stdout, stall);
            }
        }
        fflush(stdout);
    }
    home.reset();
    std::sort(longestOwn.begin(), longestOwn.end());
    std::sort(longestWall.begin(), longestWall.end());
    auto line = [&](const char *what, const QList<double> &v) {
        if (v.isEmpty())
            return;
        const auto over = [&](double ms) { return int(std::count_if(v.cbegin(), v.cend(), [ms](double x) { return x >= ms; })); };
        printf("%s per round: min %.1f, median %.1f, max %.1f ms; rounds >= 50 ms: %d, >= 100 ms: %d of %d\n", what,
               v.first(), v.at(v.size() / 2), v.last(), over(50), over(100), int(v.size()));
    };
    line("longest gap (wall)", longestWall);
    line("longest gap (own)", longestOwn);
    if (failed)
        printf("%d rounds did not catch up\n", failed);
    return failed ? 1 : 0;
}
