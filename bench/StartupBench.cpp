// Start-up and the quick-broadcast archive: the launch to the home menu's first paint and
// the peak memory of a launched application, each against an empty Qt Widgets window
// started the same way (each measured in a child process of this program, so that both
// start cold and their peak memory is their own); the quick-broadcast fetch and archive of
// 1,000 messages over loopback HTTP (in-process devserver); hasUnreadMessage over an
// archive of 10,000.
//
//   bench/bench_StartupBench                      everything; the start-up figures first
//   bench/bench_StartupBench --starts=N           N cold starts of each kind (default 5)
#include "broadcast/KuaiBoStore.h"
#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"

#include "devserver/DevServer.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// ---- child side: one cold start, reported on stdout as "<ms to first paint> <peak KiB>" ----

class FirstPaint : public QObject {
public:
    explicit FirstPaint(qint64 startNs) : m_startNs(startNs) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && watched->isWidgetType()) {
            m_done = true;
            const double ms = double(nowNs() - m_startNs) / 1e6;
            // Let the frame finish, then report the peak.
            QTimer::singleShot(200, [ms] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("%.3f %ld\n", ms, long(usage.ru_maxrss));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
    static qint64 nowNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    }

private:
    qint64 m_startNs;
    bool m_done = false;
};

int runChild(const char *kind, qint64 startNs, int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FirstPaint watcher(startNs);
    app.installEventFilter(&watcher);
    std::unique_ptr<QWidget> empty;
    if (std::strcmp(kind, "empty") == 0) {
        empty = std::make_unique<QWidget>();
        empty->resize(320, 568);
        empty->show();
    } else {
        platform::ApplicationHome::ensureLayout();
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    }
    return app.exec();
}

// ---- parent side ----

struct Start {
    double ms = 0;
    long peakKiB = 0;
};

Start coldStart(const QString &self, const QString &kind)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ANLAN_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const qint64 startNs = qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    child.start(self, {QStringLiteral("--child=") + kind, QString::number(startNs)});
    child.waitForFinished(60000);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    Start s;
    if (parts.size() == 2) {
        s.ms = parts[0].toDouble();
        s.peakKiB = parts[1].toLong();
    }
    return s;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void startupComparison(const QString &self, int starts)
{
    std::vector<double> appMs, emptyMs, appKiB, emptyKiB;
    for (int i = 0; i < starts; ++i) {
        const Start e = coldStart(self, "empty");
        const Start a = coldStart(self, "app");
        emptyMs.push_back(e.ms);
        emptyKiB.push_back(double(e.peakKiB));
        appMs.push_back(a.ms);
        appKiB.push_back(double(a.peakKiB));
    }
    const double am = median(appMs), em = median(emptyMs), ak = median(appKiB), ek = median(emptyKiB);
    std::printf("start-up to first paint (median of %d cold starts, offscreen): application %.1f ms, "
                "empty Qt Widgets window %.1f ms, ratio %.2f\n",
                starts, am, em, em > 0 ? am / em : 0.0);
    std::printf("peak memory (max RSS, median): application %.1f MiB, empty window %.1f MiB, ratio %.2f\n",
                ak / 1024.0, ek / 1024.0, ek > 0 ? ak / ek : 0.0);
    std::fflush(stdout);
}

// ---- in-process benchmarks ----

devserver::DevServer *g_server = nullptr;

QVariantList messages(int count, qint64 firstTime)
{
    QVariantList items;
    for (int i = 0; i < count; ++i)
        items.append(QVariantMap{{"fileCode", QStringLiteral("B%1").arg(firstTime + i)},
                                 {"fileTitle", QStringLiteral("快播标题%1").arg(i)},
                                 {"fileContent", QStringLiteral("第%1条快播消息的正文，请注意安全。").arg(i)},
                                 {"createTime", firstTime + i * 1000LL},
                                 {"creatorCode", "admin"},
                                 {"tag", "浙江省杭州市西湖区"}});
    return items;
}

struct Home {
    QTemporaryDir dir;
    Home()
    {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        ServerConfig::setHost(ServerConfig::Role::OA, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port("oa")));
        AppDelegate::shared().setTags(QStringList{"浙江省", "浙江省杭州市", "浙江省杭州市西湖区"});
    }
    ~Home()
    {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
};

void BM_FetchAndArchive1000(benchmark::State &state)
{
    g_server->setReply("oa", "POST", "/velt_oa//fileInfo/getBatchFileListToInterface.action",
                       devserver::Reply::json(messages(1000, 1765400000000LL)));
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>();
        state.ResumeTiming();
        bool done = false;
        int kept = 0;
        KuaiBoStore::requestMessageWithBlock([&](const std::optional<KuaiBoMessageList> &list, KuaiBoFetchStatus) {
            kept = list ? int(list->size()) : 0;
            done = true;
        });
        QDeadlineTimer deadline(30000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (kept != 1000)
            state.SkipWithError("the fetch did not keep 1,000 messages");
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FetchAndArchive1000)->Unit(benchmark::kMillisecond);

void BM_HasUnreadMessage10000(benchmark::State &state)
{
    Home home;
    KuaiBoMessageList records = KuaiBoStore::loadData(messages(10000, 1765400000000LL));
    // All read: the test has to look at every record.
    for (const auto &r : records)
        r->setRead(1);
    KuaiBoStore::processKuaiBoMessage(records);
    for (auto _ : state)
        benchmark::DoNotOptimize(KuaiBoStore::hasUnreadMessage());
}
BENCHMARK(BM_HasUnreadMessage10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--child=", 8) == 0 && i + 1 < argc)
            return runChild(argv[i] + 8, QByteArray(argv[i + 1]).toLongLong(), 1, argv);

    int starts = 5;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--starts=", 9) == 0)
            starts = std::max(1, std::atoi(argv[i] + 9));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("no_proxy", "127.0.0.1,localhost");
    QApplication app(argc, argv);
    startupComparison(QCoreApplication::applicationFilePath(), starts);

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
