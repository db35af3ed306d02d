// The download list of a teaching column (the collected and recorded lists share its base):
// n downloaded items in qovd_article, the list opened (its rows read from the database),
// scrolled from the first row to the last (the cells kept should stay a screenful), and its
// first row removed by a swipe's "删除" (the flag cleared, the copy deleted, the table
// reloaded), at 10 and at 10,000 rows.
#include "OfficeBench.h"
#include "TableScroll.h"

#include "core/BaseNavigationController.h"
#include "data/DOVDataBase.h"
#include "model/ContentModel.h"
#include "teaching/DownLoadListViewController.h"

#include "platform/app/ApplicationHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


namespace {

using officebench::Home;

// The rows are written once per count (one transaction each, so 10,000 take a while) and
// the database file is copied into the homes of later runs.
void storeRows(int n)
{
    static QTemporaryDir made;
    const QString kept = QDir(made.path()).filePath(QStringLiteral("rows-%1.db").arg(n));
    const QString target = QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("VELT.db"));
    if (QFile::exists(kept)) {
        QDir().mkpath(platform::ApplicationHome::documents());
        QFile::remove(target);
        QFile::copy(kept, target);
        return;
    }
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    for (int i = 0; i < n; ++i) {
        auto item = BaseModel::create<ContentModel>(
            QVariantMap{{"CONTENTCODE", QStringLiteral("B-%1").arg(i)}, {"COLUMNSCODE", "B"},
                        {"CONTENTTITLE", QStringLiteral("第%1课 过马路").arg(i + 1)},
                        {"CONTENTAUDIO", QStringLiteral("http://127.0.0.1:1/qovd_cms/upload/audio/b-%1.mp3").arg(i)}});
        db->insertContentModel(*item, "N", "N", "Y");
    }
    QFile::copy(db->dbPath(), kept);
}

DownLoadListViewController *openList()
{
    auto *screen = new DownLoadListViewController;
    screen->setColumnsCode("B");
    officebench::showRoot(new BaseNavigationController(screen));
    screen->tableView()->repaint();
    return screen;
}

void BM_LocalListOpened(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    storeRows(n);
    for (auto _ : state) {
        DownLoadListViewController *screen = openList();
        if (screen->tableView()->numberOfRowsInSection(0) != n)
            state.SkipWithError("the list did not show its rows");
        state.PauseTiming();
        officebench::closeRoot();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LocalListOpened)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LocalListScrollEndToEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    storeRows(n);
    DownLoadListViewController *screen = openList();
    platform::TableView *table = screen->tableView();
    for (auto _ : state) {
        scrollEndToEnd(table);
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_created"] = table->cellsCreated();
    state.counters["live_cells"] = table->liveCells();
    officebench::closeRoot();
}
BENCHMARK(BM_LocalListScrollEndToEnd)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LocalListRowRemoved(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    storeRows(n);
    DownLoadListViewController *screen = openList();
    platform::TableView *table = screen->tableView();
    for (auto _ : state) {
        screen->commitEditingStyle(table, platform::TableViewCellEditingStyle::Delete, {0, 0});
        table->repaint();
    }
    state.counters["rows_left"] = table->numberOfRowsInSection(0);
    officebench::closeRoot();
}
BENCHMARK(BM_LocalListRowRemoved)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
