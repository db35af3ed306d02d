// A table of the platform kit scrolled from the first row to the last, a screen at a time,
// painting each screen, at 10 and at 10,000 rows: the time of one pass, the cells the table
// keeps after it, and how much the first pass adds to the process's resident memory.
#include "ResidentMemory.h"
#include "TableScroll.h"
#include "WidgetBench.h"

#include "platform/app/Application.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLabel>
#include <benchmark/benchmark.h>

namespace {

// Rows of a title and a detail line, 64 points high, dequeued by identifier.
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int rows = 0;
    int numberOfRowsInSection(platform::TableView *, int) override { return rows; }
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 64; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override
    {
        platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new platform::TableViewCell(platform::TableViewCell::Style::Subtitle, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第%1条快播消息的正文，请注意安全。").arg(ip.row));
        cell->detailTextLabel()->setText(QStringLiteral("2026-12-12 08:%1").arg(ip.row % 60, 2, 10, QLatin1Char('0')));
        return cell;
    }
};

void BM_TableScrollEndToEnd(benchmark::State &state)
{
    Rows rows;
    rows.rows = int(state.range(0));
    auto *screen = new platform::ViewController;
    auto *table = new platform::TableView(screen->view());
    table->setGeometry(screen->view()->rect());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(screen);
    w->show();
    table->reloadData();
    QCoreApplication::processEvents();
    w->grab();

    const double growth = residentGrowthMiB([table] { scrollEndToEnd(table); });
    for (auto _ : state) {
        scrollEndToEnd(table);
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = rows.rows;
    state.counters["live_cells"] = table->liveCells();
    state.counters["cells_made"] = table->cellsCreated();
    state.counters["rss_growth_MiB"] = growth;
    w->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_TableScrollEndToEnd)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return widgetbench::run(argc, argv); }
