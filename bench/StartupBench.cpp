// Start-up and the quick-broadcast archive.
//
// Start-up: the application (`anlan --quit-after-first-paint`, a fresh home whose
// config.json points at this program's devserver) against the empty-window yardstick
// (bench_empty_window: a bare phone-sized window with one line of Chinese text), each
// started as a whole process the same way, offscreen, one after the other in turns. Each
// quits right after its first paint (the application: the home menu's). Wall time is from
// the fork to the end of the process and peak memory the process's maximum resident set
// (wait4's ru_maxrss), both taken by bench_measure_run. The in-process time each prints (its main() to the first paint) is
// reported beside it.
//
// Then hasUnreadMessage over an archive of 10,000. The archive against its size (fetches,
// appends, marks) is KuaiboArchiveBench.
//
//   bench/bench_StartupBench                      everything; the start-up figures first
//   bench/bench_StartupBench --starts=N           N starts of each kind (default 10)
#include "broadcast/KuaiBoStore.h"
#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"

#include "devserver/DevServer.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

extern char **environ;

namespace {

// ---- start-up: whole processes ----

struct Start {
    double wallMs = 0;      // spawn to exit
    double firstPaintMs = 0; // as the child printed it
    double peakMiB = 0;     // ru_maxrss
    bool ok = false;
};

// Runs the program to its end through bench_measure_run (which see), with the environment
// plus `extraEnv`, and reads what it printed and what the measuring process saw.
Start runOnce(const std::string &program, const std::vector<std::string> &args,
              const std::vector<std::string> &extraEnv)
{
    std::vector<std::string> envText;
    for (char **e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char *> envp;
    for (auto &e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string measure = ANLAN_MEASURE_RUN_PATH;
    std::vector<char *> argv{const_cast<char *>(measure.c_str()), const_cast<char *>(program.c_str())};
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Start s;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, measure.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return s;
    }
    std::string printed;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        printed.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto paint = printed.find("first paint ");
    const auto measured = printed.find("measured ");
    long peakKiB = 0;
    int exitStatus = -1;
    if (paint == std::string::npos || measured == std::string::npos
        || std::sscanf(printed.c_str() + measured, "measured %lf %ld %d", &s.wallMs, &peakKiB, &exitStatus) != 3)
        return s;
    s.firstPaintMs = std::atof(printed.c_str() + paint + 12);
    s.peakMiB = double(peakKiB) / 1024.0;
    s.ok = exitStatus == 0;
    return s;
}

// A fresh home for one start whose config.json sends every role to the devserver.
void writeConfig(const QString &home, const devserver::DevServer &server)
{
    QJsonObject hosts;
    for (const QString &role : devserver::Roles::names())
        hosts.insert(role, QStringLiteral("http://127.0.0.1:%1").arg(server.port(role)));
    QFile file(home + QStringLiteral("/config.json"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(QJsonObject{{"hosts", hosts}}).toJson());
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool startupComparison(const devserver::DevServer &server, int starts)
{
    const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "no_proxy=127.0.0.1,localhost"};
    std::vector<double> appWall, appPaint, appPeak, emptyWall, emptyPaint, emptyPeak;
    // One unmeasured start of each warms the page cache for both alike.
    for (int i = -1; i < starts; ++i) {
        const Start e = runOnce(ANLAN_EMPTY_WINDOW_PATH, {}, env);
        QTemporaryDir home;
        writeConfig(home.path(), server);
        std::vector<std::string> appEnv = env;
        appEnv.push_back("ANLAN_HOME=" + home.path().toStdString());
        const Start a = runOnce(ANLAN_APP_PATH, {"--quit-after-first-paint"}, appEnv);
        if (!e.ok || !a.ok) {
            std::fprintf(stderr, "start-up: a start failed (%s)\n", e.ok ? "application" : "empty window");
            return false;
        }
        if (i < 0)
            continue;
        emptyWall.push_back(e.wallMs);
        emptyPaint.push_back(e.firstPaintMs);
        emptyPeak.push_back(e.peakMiB);
        appWall.push_back(a.wallMs);
        appPaint.push_back(a.firstPaintMs);
        appPeak.push_back(a.peakMiB);
    }
    const double aw = median(appWall), ew = median(emptyWall);
    const double ap = median(appPaint), ep = median(emptyPaint);
    const double am = median(appPeak), em = median(emptyPeak);
    std::printf("start-up to first paint, median of %d whole-process starts each, offscreen, devserver running:\n", starts);
    std::printf("  wall time:   application %.1f ms, empty window %.1f ms, ratio %.2f (at most 1.5)\n", aw, ew,
                ew > 0 ? aw / ew : 0.0);
    std::printf("  in-process:  application %.1f ms, empty window %.1f ms, ratio %.2f\n", ap, ep, ep > 0 ? ap / ep : 0.0);
    std::printf("  peak memory: application %.1f MiB, empty window %.1f MiB, difference %+.1f MiB (at most +25), "
                "ratio %.2f\n",
                am, em, am - em, em > 0 ? am / em : 0.0);
    std::fflush(stdout);
    return true;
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
    int starts = 10;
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

    devserver::DevServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }
    if (!startupComparison(server, starts))
        return 1;

    g_server = &server;
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
