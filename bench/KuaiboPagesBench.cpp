// The quick-broadcast pages: the history's first paint and a scroll from the first row to
// the last over an archive of 10 and of 10,000 messages (with the cells the history keeps
// and what the first pass adds to resident memory), and the front page's seven blocks
// filled from the local servers (loopback HTTP, in-process devserver).
#include "OfficeBench.h"
#include "ResidentMemory.h"
#include "TableScroll.h"

#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiBoTableViewController.h"
#include "broadcast/KuaiboFrontTableView.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "data/ServerConfig.h"

#include "devserver/DevServer.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using officebench::g_server;

// Times the quick-broadcast screens in the application's window, with a Home that points the app
// at a temporary directory and at the local OA server. The history benchmarks read messages that
// Home has already put through KuaiBoStore, while the front page starts with none and waits for
// its blocks to load. Each benchmark takes the window's root away and delivers the deferred
// deletes before its Home goes out of scope, so the screens are taken down before the shared
// instances are reset.
struct Home {
    QTemporaryDir dir;
    explicit Home(int messages)
    {
        // Dropped before the path changes, so that instances made from here on start out with the
        // new directory.
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        // The port is read from the running server, so g_server must be set up before a Home is
        // built.
        ServerConfig::setHost(ServerConfig::Role::OA, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port("oa")));
        QVariantList items;
        for (int i = 0; i < messages; ++i) {
            // Codes are unique by index and createTime rises by 1000 a message: with 10 messages
            // F0 has 1765400000000 and F9, the newest, 1765400009000.
            items.append(QVariantMap{{"fileCode", QStringLiteral("F%1").arg(i)},
                                     {"fileTitle", QStringLiteral("标题%1").arg(i)},
                                     {"fileContent", QStringLiteral("  第%1条快播消息的正文，请注意安全。 ").arg(i)},
                                     {"createTime", 1765400000000LL + i * 1000LL},
                                     {"tag", "湖北省"}});
        }
        // With a count of zero the store is not touched at all.
        if (messages > 0)
            KuaiBoStore::processKuaiBoMessage(KuaiBoStore::loadData(items));
    }
    ~Home()
    {
        // The dir member is destroyed after this body, so the shared instances go while their
        // files still exist.
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
};

// Returns nothing, so on a timeout after 20 seconds the caller has to look at the state itself.
// The condition is tested before events are processed, so one that already holds costs no round.
void waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

platform::NavigationController *openHistory(KuaiBoTableViewController **out)
{
    auto *history = new KuaiBoTableViewController;
    auto *nav = new platform::NavigationController(history);
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(nav);
    w->show();
    QCoreApplication::processEvents();
    // grab() renders synchronously, which puts the paint inside the measured time instead of
    // leaving it to a later turn of the event loop.
    w->grab(); // the first paint
    *out = history;
    return nav;
}

void BM_HistoryFirstPaint(benchmark::State &state)
{
    // Built once outside the loop, so storing the messages is not timed and each iteration opens a
    // new screen on the same archive.
    Home home(int(state.range(0)));
    for (auto _ : state) {
        KuaiBoTableViewController *history = nullptr;
        platform::NavigationController *nav = openHistory(&history);
        benchmark::DoNotOptimize(history->tableView()->visibleCells().size());
        state.PauseTiming();
        Q_UNUSED(nav)
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        // Objects released with deleteLater() are deleted here, off the clock; otherwise screens
        // could pile up from one iteration to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryFirstPaint)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HistoryScrollEndToEnd(benchmark::State &state)
{
    Home home(int(state.range(0)));
    KuaiBoTableViewController *history = nullptr;
    platform::NavigationController *nav = openHistory(&history);
    platform::TableView *table = history->tableView();
    // The same pass serves the memory measurement and the timing, so the timed passes run on a
    // table that has been scrolled through once.
    auto pass = [table] { scrollEndToEnd(table); };
    // What the first pass leaves in memory, before the timed passes.
    const double growth = residentGrowthMiB(pass);
    for (auto _ : state) {
        pass();
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    // Read while the screen still exists; comparing the runs of 10 and 10,000 rows shows whether
    // the cells kept grow with the archive.
    state.counters["live_cells"] = table->liveCells();
    state.counters["rss_growth_MiB"] = growth;
    Q_UNUSED(nav)
    platform::Application::sharedApplication().window()->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_HistoryScrollEndToEnd)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FrontPageSevenBlocksFromTheServer(benchmark::State &state)
{
    Home home(0);
    for (auto _ : state) {
        auto *front = new KuaiboFrontViewController;
        auto *nav = new platform::NavigationController(front);
        platform::Window *w = platform::Application::sharedApplication().window();
        w->setRootViewController(nav);
        w->show();
        // A failed block counts as settled too, so a failure ends the wait at once instead of
        // using up the deadline.
        waitUntil([front] {
            for (int tag = 1; tag <= 7; ++tag) {
                if (!front->block(tag)->hasList() && !front->block(tag)->isFail())
                    return false;
            }
            return true;
        });
        w->grab();
        state.PauseTiming();
        for (int tag = 1; tag <= 7; ++tag) {
            // Catches a block that failed as well as one still loading when the wait timed out, as
            // neither has a list.
            if (!front->block(tag)->hasList())
                state.SkipWithError("a block failed");
        }
        Q_UNUSED(nav)
        w->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FrontPageSevenBlocksFromTheServer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
