// The points statement against the local servers (loopback HTTP, in-process devserver) with
// 10 and 10,000 entries: opening the screen until its rows are drawn, and a scroll from the
// first row to the last (with the cells the table keeps alive, which should stay a
// screenful whatever the length, and what the first pass adds to resident memory). The
// screen asks for one page of 100; the server here answers every entry at once, the way a
// server that ignores the page size would, to show what a long list costs.
#include "OfficeBench.h"
#include "ResidentMemory.h"
#include "TableScroll.h"

#include "core/BaseNavigationController.h"
#include "payment/TransformDetailViewController.h"

#include "devserver/Request.h"
#include "devserver/services/PayEndpoints.h"

#include "platform/ui/Window.h"

namespace {

using officebench::g_server;
using officebench::Home;
using officebench::waitUntil;

void serveStatement(int n)
{
    QVariantList rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int type = i % 3 + 1;
        rows.append(QVariantMap{{"INTEGRALDETAILCODE", QStringLiteral("D%1").arg(i)}, {"INTEGRALDETAILTYPE", type},
                                {"TOTALINTEGRAL", 10 + i % 90}, {"REALINTEGRAL", 8 + i % 90},
                                {"DISCOUNT", i % 2 ? 80 : 100}, {"ARTICLENAME", QStringLiteral("第%1课：防溺水").arg(i)},
                                {"COLUMNNAME", "安全课堂"}, {"INTEGRALDETAILCREATETIME", 1767225600000LL - i * 60000LL}});
    }
    const QVariantMap reply{{"rows", rows}, {"total", n}};
    g_server->setHandler(devserver::PayEndpoints::kStatementRole, "GET", devserver::PayEndpoints::kStatement,
                         [reply](const devserver::Request &) { return devserver::Reply::json(reply); });
    ServerConfig::setHost(ServerConfig::Role::Education,
                          QStringLiteral("http://127.0.0.1:%1").arg(g_server->port(devserver::PayEndpoints::kStatementRole)));
}

TransformDetailViewController *openStatement(int n)
{
    auto *screen = new TransformDetailViewController;
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(new BaseNavigationController(screen));
    w->show();
    if (!waitUntil([&] { return screen->tableView() && screen->tableView()->numberOfRowsInSection(0) == n; }))
        return nullptr;
    screen->tableView()->repaint();
    return screen;
}

void BM_StatementOpened(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    serveStatement(n);
    for (auto _ : state) {
        if (!openStatement(n))
            state.SkipWithError("the statement did not list its entries");
        state.PauseTiming();
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatementOpened)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StatementScrollEndToEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    serveStatement(n);
    TransformDetailViewController *screen = openStatement(n);
    if (!screen) {
        state.SkipWithError("the statement did not list its entries");
        return;
    }
    platform::TableView *table = screen->tableView();
    const double growth = residentGrowthMiB([table] { scrollEndToEnd(table); });
    for (auto _ : state) {
        scrollEndToEnd(table);
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_created"] = table->cellsCreated();
    state.counters["live_cells"] = table->liveCells();
    state.counters["rss_growth_MiB"] = growth;
}
BENCHMARK(BM_StatementScrollEndToEnd)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
