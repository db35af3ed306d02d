// The quick-broadcast archive against its size: one settings change, marking one message
// read on the history screen, archiving one new message, opening the history (until its
// fetch has answered) and a fetch of 1,000 new messages, each over an archive of 0, 1,000
// and 10,000 messages; and the launch to the home menu's first paint with 0 and with 10,000
// archived messages, each measured in a child process of this program so that both start
// cold.
//
//   bench/bench_KuaiboArchiveBench                 everything; the launch figures first
//   bench/bench_KuaiboArchiveBench --starts=N      N cold starts of each kind (default 7; 0: none)
#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiBoTableViewController.h"
#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"

#include "devserver/DevServer.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

const char *kFetchPath = "/velt_oa//fileInfo/getBatchFileListToInterface.action";

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

QVariantList messages(int count, qint64 firstTime, const QString &prefix = QStringLiteral("A"))
{
    QVariantList items;
    for (int i = 0; i < count; ++i)
        items.append(QVariantMap{{"fileCode", QStringLiteral("%1%2").arg(prefix).arg(i)},
                                 {"fileTitle", QStringLiteral("快播标题%1").arg(i)},
                                 {"fileContent", QStringLiteral("第%1条快播消息的正文，请注意安全。").arg(i)},
                                 {"fileSummary", QStringLiteral("摘要%1").arg(i)},
                                 {"createTime", firstTime + i * 1000LL},
                                 {"creatorCode", "admin"},
                                 {"tag", "浙江省杭州市西湖区"}});
    return items;
}

// A home as a user who has been logged in for a while has it: the account and some
// settings, and an archive of `archived` messages, all read but the newest.
void fillHome(int archived)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"userCode", "U0004"}, {"userRealName", "张老师"}, {"userID", 10004}},
                       QStringLiteral("OAUserDic"));
    defaults.setObject(QStringLiteral("member01"), QStringLiteral("OAuserName"));
    defaults.setBool(true, QStringLiteral("loginState"));
    defaults.setObject(QVariantList{"浙江省", "浙江省杭州市"}, QStringLiteral("manualTags"));
    if (archived > 0) {
        KuaiBoMessageList records = KuaiBoStore::loadData(messages(archived, 1700000000000LL));
        for (int i = 0; i + 1 < records.size(); ++i)
            records[i]->setRead(1);
        KuaiBoStore::processKuaiBoMessage(records);
    }
}

// ---- child side: one cold launch, reported on stdout as "<ms to the home menu's first paint>" ----

class HomeMenuPaint : public QObject {
public:
    explicit HomeMenuPaint(qint64 startNs) : m_startNs(startNs) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() && onHomeMenu(watched)) {
            m_done = true;
            std::printf("%.3f\n", double(nowNs() - m_startNs) / 1e6);
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    static bool onHomeMenu(QObject *o)
    {
        for (; o; o = o->parent())
            if (o->objectName() == QLatin1String("homeMenuTable"))
                return true;
        return false;
    }
    qint64 m_startNs;
    bool m_done = false;
};

int runLaunchChild(qint64 startNs, int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HomeMenuPaint watcher(startNs);
    app.installEventFilter(&watcher);
    platform::ApplicationHome::ensureLayout();
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    return app.exec();
}

// ---- parent side ----

double launchOnce(const QString &self, const QString &home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ANLAN_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    const qint64 startNs = nowNs();
    child.start(self, {QStringLiteral("--launch-child"), QString::number(startNs)});
    if (!child.waitForFinished(60000))
        child.kill();
    return child.readAllStandardOutput().trimmed().toDouble();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void launchComparison(const QString &self, int starts)
{
    // Each launch gets a copy of a prepared home, so none sees what an earlier one wrote.
    QTemporaryDir prepared[2];
    const int sizes[2] = {0, 10000};
    for (int k = 0; k < 2; ++k) {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(prepared[k].path());
        platform::ApplicationHome::ensureLayout();
        fillHome(sizes[k]);
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
    std::vector<double> ms[2];
    for (int i = 0; i < starts; ++i) {
        for (int k = 0; k < 2; ++k) {
            QTemporaryDir home;
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), prepared[k].path() + "/.", home.path()});
            ms[k].push_back(launchOnce(self, home.path()));
        }
    }
    const double empty = median(ms[0]), full = median(ms[1]);
    std::printf("launch to the home menu's first paint (median of %d cold starts, offscreen): "
                "0 archived %.1f ms, 10,000 archived %.1f ms, ratio %.2f\n",
                starts, empty, full, empty > 0 ? full / empty : 0.0);
    std::fflush(stdout);
}

// ---- in-process benchmarks ----

devserver::DevServer *g_server = nullptr;

struct Home {
    QTemporaryDir dir;
    explicit Home(int archived)
    {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        ServerConfig::setHost(ServerConfig::Role::OA, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port("oa")));
        fillHome(archived);
        // As after a restart: the settings come from the file, not from what was just set.
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        ServerConfig::setHost(ServerConfig::Role::OA, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port("oa")));
        platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("loginState"));
    }
    ~Home()
    {
        // Toasts of a screen shown in this home hide themselves through the scheduler: let
        // them, before the shared instances they use go.
        if (screensShown) {
            QDeadlineTimer deadline(2000);
            while (!deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
    bool screensShown = false;
};

void waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The history on screen with its first fetch answered (nothing new).
struct History {
    KuaiBoTableViewController *screen = new KuaiBoTableViewController;
    bool answered = false;
    History()
    {
        auto *nav = new platform::NavigationController(screen);
        platform::Window *w = platform::Application::sharedApplication().window();
        w->setRootViewController(nav);
        w->show();
        QCoreApplication::processEvents();
        w->grab(); // the first paint
        // The fetch has answered when its "加载中" overlay is gone.
        QWidget *view = screen->view();
        const auto loading = [view] {
            for (platform::ProgressHUD *hud : platform::ProgressHUD::allHUDsForView(view))
                if (hud->labelText() == QStringLiteral("加载中"))
                    return true;
            return false;
        };
        waitUntil([&] { return !loading(); });
        answered = !loading();
    }
    ~History()
    {
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_SettingChange(benchmark::State &state)
{
    Home home(int(state.range(0)));
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    qint64 i = 0;
    for (auto _ : state)
        defaults.setInteger(++i, QStringLiteral("userID"));
}
BENCHMARK(BM_SettingChange)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MarkRead(benchmark::State &state)
{
    const int archived = int(state.range(0));
    Home home(archived);
    home.screensShown = true;
    g_server->setReply("oa", "POST", kFetchPath, devserver::Reply::json(QVariantList{}));
    History history;
    if (archived > 0 && (!history.screen->arry() || history.screen->arry()->size() != archived))
        state.SkipWithError("the history does not show the archive");
    int n = 0;
    for (auto _ : state) {
        std::shared_ptr<KuaiBoMessageModel> item;
        if (archived > 0) {
            // Alternate between a message in the middle and the newest one.
            item = history.screen->arry()->at(n++ % 2 ? archived / 2 : archived - 1);
        } else {
            // Nothing archived: a message the screen has (a record outside the archive).
            item = KuaiBoStore::loadData(messages(1, 1700000000000LL)).first();
        }
        history.screen->markRead(item);
    }
}
BENCHMARK(BM_MarkRead)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ArchiveOne(benchmark::State &state)
{
    Home home(int(state.range(0)));
    qint64 next = 1800000000000LL;
    for (auto _ : state) {
        state.PauseTiming();
        const KuaiBoMessageList one = KuaiBoStore::loadData(messages(1, next, QStringLiteral("N%1-").arg(next)));
        ++next;
        state.ResumeTiming();
        benchmark::DoNotOptimize(KuaiBoStore::processKuaiBoMessage(one).size());
    }
}
BENCHMARK(BM_ArchiveOne)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HistoryOpen(benchmark::State &state)
{
    Home home(int(state.range(0)));
    home.screensShown = true;
    g_server->setReply("oa", "POST", kFetchPath, devserver::Reply::json(QVariantList{}));
    for (auto _ : state) {
        std::unique_ptr<History> history = std::make_unique<History>();
        state.PauseTiming();
        if (!history->answered)
            state.SkipWithError("the fetch did not answer");
        history.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryOpen)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A fetch whose answer holds 1,000 new messages, into an archive of the given size.
void BM_FetchAndArchive1000(benchmark::State &state)
{
    const int archived = int(state.range(0));
    g_server->setReply("oa", "POST", kFetchPath,
                       devserver::Reply::json(messages(1000, 1765400000000LL, QStringLiteral("F"))));
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>(archived);
        state.ResumeTiming();
        bool done = false;
        qsizetype kept = 0;
        KuaiBoStore::requestMessageWithBlock([&](const std::optional<KuaiBoMessageList> &list, KuaiBoFetchStatus) {
            kept = list ? list->size() : 0;
            done = true;
        });
        waitUntil([&] { return done; });
        state.PauseTiming();
        if (kept != archived + 1000)
            state.SkipWithError("the fetch did not keep 1,000 more messages");
        home.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FetchAndArchive1000)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--launch-child") == 0 && i + 1 < argc)
            return runLaunchChild(QByteArray(argv[i + 1]).toLongLong(), 1, argv);

    int starts = 7;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--starts=", 9) == 0)
            starts = std::max(0, std::atoi(argv[i] + 9));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("no_proxy", "127.0.0.1,localhost");
    QApplication app(argc, argv);
    platform::Reachability::setForcedStatus(platform::Reachability::ReachableViaWiFi);
    if (starts > 0)
        launchComparison(QCoreApplication::applicationFilePath(), starts);

    devserver::DevServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }
    g_server = &server;
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
