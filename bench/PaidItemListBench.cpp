// The paid item list of a teaching column against the local servers (loopback HTTP,
// in-process devserver): opened with 10 and 10,000 items in its first reply (a server that
// ignores the page size), scrolled from the first row to the last (with the cells the table
// keeps alive, which should stay a screenful whatever the length), and paged by pull-ups
// in pages of 30 up to 30 and to 1,000 items, then scrolled end to end.
#include "OfficeBench.h"
#include "ResidentMemory.h"
#include "TableScroll.h"

#include "core/BaseNavigationController.h"
#include "model/ColumnModel.h"
#include "model/ModuleModel.h"
#include "teaching/ChildTableView.h"
#include "teaching/EducationViewController.h"

#include "devserver/Request.h"
#include "devserver/services/TeachingEndpoints.h"

#include "platform/ui/Window.h"

namespace {

using officebench::g_server;
using officebench::Home;
using officebench::waitUntil;
using namespace devserver::TeachingEndpoints;

// Codes count from 0 and titles from 1, while the audio files cycle through eight names: i = 8
// gives B-8, 第9课 and lesson-01.mp3. Each third item, starting with the first, has an INTEGRAL of
// 0.
QVariantList makeItems(int n)
{
    QVariantList rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append(QVariantMap{{"CONTENTCODE", QStringLiteral("B-%1").arg(i)}, {"COLUMNSCODE", "B"},
                                {"CONTENTTITLE", QStringLiteral("第%1课 过马路").arg(i + 1)},
                                {"CONTENTAUDIO", QStringLiteral("upload/audio/lesson-%1.mp3").arg(i % 8 + 1, 2, 10, QChar('0'))},
                                {"CONTENTIMG", "upload/images/b-200x150.png"}, {"INTEGRAL", i % 3 ? 5 : 0}});
    return rows;
}

// pageSize 0: every item in the first reply.
void serveItems(int n, int pageSize)
{
    const QVariantList rows = makeItems(n);
    // The handler keeps its own copies of the rows and the page size, since it runs long after
    // this function has returned. The page size comes from the benchmark; any size in the request
    // is not read.
    g_server->setHandler(kCatalogueRole, "GET", kItems, [rows, pageSize](const devserver::Request &r) {
        // A missing or unreadable pageNumber converts to 0 and is served as page 1.
        const int page = qMax(1, r.query.value("pageNumber").toInt());
        // With pages of 30, page 2 is mid(30, 30), and a page past the end is empty. With pageSize
        // 0, pages after the first are empty, so the rows are never sent twice.
        const QVariantList slice = pageSize ? rows.mid(qint64(page - 1) * pageSize, pageSize) : (page == 1 ? rows : QVariantList());
        return devserver::Reply::json(QVariantMap{{"rows", slice}, {"total", rows.size()}});
    });
    ServerConfig::setHost(ServerConfig::Role::Education,
                          QStringLiteral("http://127.0.0.1:%1").arg(g_server->port(kCatalogueRole)));
}

// Answers nullptr when the table does not reach exactly n rows within the wait, so n must be what
// the first reply delivers, not the length of the whole list.
EducationViewController *openList(int n)
{
    auto *screen = new EducationViewController;
    screen->setColumnsCode("B");
    screen->setColumnModel(BaseModel::create<ColumnModel>(QVariantMap{{"COLUMNSCODE", "B"}, {"COLUMNSNAME", "安全儿歌"}}));
    screen->setModuleModel(BaseModel::create<ModuleModel>(QVariantMap{{"MODULECODE", "M01"}, {"MODULETYPEID", "01"}}));
    officebench::showRoot(new BaseNavigationController(screen));
    if (!waitUntil([&] { return screen->childTableView() && screen->childTableView()->numberOfRowsInSection(0) == n; }))
        return nullptr;
    // Paints at once instead of on a later event, so the first drawing of the rows falls within
    // the time of a caller that is measuring.
    screen->childTableView()->repaint();
    return screen;
}

void BM_PaidListOpened(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    serveItems(n, 0);
    for (auto _ : state) {
        if (!openList(n))
            state.SkipWithError("the list did not show its items");
        // Taking the screen down is left out of the time, and each iteration opens a new one.
        state.PauseTiming();
        officebench::closeRoot();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaidListOpened)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PaidListScrollEndToEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    serveItems(n, 0);
    EducationViewController *screen = openList(n);
    if (!screen) {
        state.SkipWithError("the list did not show its items");
        return;
    }
    platform::TableView *table = screen->childTableView();
    // This pass comes before the timed ones because memory growth shows on the first scroll; the
    // timed passes then run over a table already scrolled once.
    const double growth = residentGrowthMiB([table] { scrollEndToEnd(table); });
    for (auto _ : state) {
        scrollEndToEnd(table);
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_created"] = table->cellsCreated();
    state.counters["live_cells"] = table->liveCells();
    state.counters["rss_growth_MiB"] = growth;
    // Deletes the screen and its table, so the counters have to be read before this.
    officebench::closeRoot();
}
BENCHMARK(BM_PaidListScrollEndToEnd)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// Pull-ups of 30 items each until the list holds n, then one scroll over it all.
void BM_PaidListPagedAndScrolled(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    serveItems(n, 30);
    int cells = 0;
    int live = 0;
    for (auto _ : state) {
        // The first reply holds at most 30 rows, so waiting here for all 1,000 would fail.
        EducationViewController *screen = openList(qMin(n, 30));
        if (!screen) {
            state.SkipWithError("the list did not show its first page");
            return;
        }
        // For n = 1000 this takes 33 pull-ups: 32 bring the list from 30 to 990 and the last adds
        // 10. For n = 30 it takes none.
        while (screen->childTableView()->numberOfRowsInSection(0) < n) {
            const int before = screen->childTableView()->numberOfRowsInSection(0);
            screen->loadMoreData();
            // Waits for any growth, not for 30 more rows, because the last page can be shorter.
            // The next page is asked for only once this one has arrived.
            if (!waitUntil([&] { return screen->childTableView()->numberOfRowsInSection(0) > before; })) {
                state.SkipWithError("a page did not arrive");
                return;
            }
        }
        scrollEndToEnd(screen->childTableView());
        // Copied out while the screen exists; the counters are set after the loop, when it is
        // gone.
        cells = screen->childTableView()->cellsCreated();
        live = screen->childTableView()->liveCells();
        state.PauseTiming();
        officebench::closeRoot();
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
    state.counters["cells_created"] = cells;
    state.counters["live_cells"] = live;
}
BENCHMARK(BM_PaidListPagedAndScrolled)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The shared start is needed in place of the library's own main: it creates the application and
// sets g_server, which Home and serveItems dereference.
int main(int argc, char **argv) { return officebench::run(argc, argv); }
