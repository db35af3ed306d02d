// The comment list of an article against the news server on loopback (in-process
// devserver), ten comments a page, over 20 and 2,000 comments: paged to the end by pull-ups
// (the wheel turned past the bottom, as a person pulls the footer), then scrolled from the
// first row to the last a screenful at a time. Rows are measured from their text, and the
// cells are reused, so a scroll should make a screenful of cells whatever the length.
#include "OfficeBench.h"
#include "TableScroll.h"

#include "core/BaseNavigationController.h"
#include "news/ReviewListViewController.h"

#include "devserver/Request.h"
#include "devserver/services/NewsEndpoints.h"

#include "platform/ui/RefreshControl.h"

#include <QElapsedTimer>
#include <QWheelEvent>

namespace {

using officebench::g_server;
using officebench::Home;
using officebench::waitUntil;
namespace E = devserver::NewsEndpoints;

// n comments of one article, newest first, long and short in turn, served a page at a time
// as the news server does (page and rows).
void serveComments(int n)
{
    QVariantList all;
    all.reserve(n);
    for (int i = 0; i < n; ++i)
        all.append(QVariantMap{
            {"COMMENTARYID", 11101800 + i}, {"COMMENTARYUSERID", QStringLiteral("demo%1").arg(i % 5)},
            {"COMMENTARYUSERNAME", i % 5 == 1 ? QString() : QStringLiteral("李同学的家长%1").arg(i)},
            {"CONTENT", i % 3 == 0 ? QStringLiteral("说得好，孩子们的安全最重要。")
                                   : QStringLiteral("第%1条评论：学校的安全教育做得很细致，上下学路上的提醒也很及时，"
                                                    "希望多开展这样的活动。")
                                         .arg(i + 1)},
            {"COMMENTARYTIME", 1765524600000LL - i * 60000LL}, {"PRAISECOUNT", (i * 7) % 13}, {"TREADCOUNT", i % 3},
            {"REPORTCOUNT", 0}, {"FINE", "N"}, {"TOP", "N"}, {"ISANONYMOUS", "0"}, {"PRAISE", "N"}});
    g_server->setHandler(E::kRole, "GET", E::kComments, [all](const devserver::Request &r) {
        const int page = qMax(1, r.query.value("page").toInt());
        const int rows = qBound(1, r.query.value("rows").toInt(), 100);
        return devserver::Reply::json(QVariantMap{{"total", all.size()}, {"rows", all.mid(qsizetype(page - 1) * rows, rows)}});
    });
    ServerConfig::setHost(ServerConfig::Role::CMS, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port(E::kRole)));
}

ReviewListViewController *openList(int firstPage)
{
    auto *screen = new ReviewListViewController;
    screen->setArticleId(QStringLiteral("111018"));
    officebench::showRoot(new BaseNavigationController(screen));
    if (!waitUntil([&] { return screen->reviewArray().size() == firstPage; }))
        return nullptr;
    screen->tableView()->repaint();
    return screen;
}

// One pull-up: the list at its bottom, the wheel turned on past it, and the next page listed.
bool pullUp(ReviewListViewController *screen)
{
    platform::TableView *table = screen->tableView();
    const qsizetype before = screen->reviewArray().size();
    table->setContentOffset(table->maximumOffset());
    const QPointF at(table->width() / 2.0, table->height() / 2.0);
    QWheelEvent wheel(at, table->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(table, &wheel);
    if (!waitUntil([&] { return screen->reviewArray().size() > before && !screen->refreshFooter()->isRefreshing(); }))
        return false;
    table->repaint();
    return true;
}

// Pull-ups until all n comments are listed, each one's wall time in ms appended to times;
// false when a page did not come.
bool pageToTheEnd(ReviewListViewController *screen, int n, QList<double> *times = nullptr)
{
    while (screen->reviewArray().size() < n) {
        QElapsedTimer clock;
        clock.start();
        if (!pullUp(screen))
            return false;
        if (times)
            times->append(double(clock.nsecsElapsed()) / 1e6);
    }
    return true;
}

double mean(const QList<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? 0 : sum / double(values.size());
}

// Opening shows the first page; then pull-ups to the end. The counters give the pull-ups'
// mean time and that of the first and of the last ten, to show whether a page costs more as
// the list grows.
void BM_CommentListPagedToTheEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    serveComments(n);
    QList<double> times;
    for (auto _ : state) {
        ReviewListViewController *screen = openList(qMin(n, 10));
        if (!screen) {
            state.SkipWithError("the first page did not show");
            return;
        }
        if (!pageToTheEnd(screen, n, &times)) {
            state.SkipWithError("a page did not arrive");
            return;
        }
        state.PauseTiming();
        officebench::closeRoot();
        state.ResumeTiming();
    }
    const qsizetype pulls = times.size() / qMax<qsizetype>(1, qsizetype(state.iterations()));
    state.counters["pages"] = double(pulls + 1);
    state.counters["ms_per_pull_up"] = mean(times);
    // The first and last ten pull-ups of the last iteration.
    const QList<double> last = times.mid(times.size() - pulls);
    state.counters["first10_ms"] = mean(last.mid(0, 10));
    state.counters["last10_ms"] = mean(last.mid(qMax<qsizetype>(0, last.size() - 10)));
}
BENCHMARK(BM_CommentListPagedToTheEnd)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CommentListScrollEndToEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    serveComments(n);
    ReviewListViewController *screen = openList(qMin(n, 10));
    if (!screen || !pageToTheEnd(screen, n)) {
        state.SkipWithError("the list did not fill");
        return;
    }
    platform::TableView *table = screen->tableView();
    for (auto _ : state) {
        scrollEndToEnd(table);
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["content_height"] = table->contentSize().height();
    state.counters["cells_made"] = table->cellsCreated();
    state.counters["live_cells"] = table->liveCells();
    officebench::closeRoot();
}
BENCHMARK(BM_CommentListScrollEndToEnd)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
