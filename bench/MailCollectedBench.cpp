// The collected folder against the local servers (loopback HTTP, in-process devserver): its
// own list (one flag a row, its own cell) paged to the end ten at a time at 10, 1,000 and
// 10,000 mails, then a scroll from the first row to the last and select-all in edit mode.
// The sent folder and the trash share the inbox's list, measured by MailInboxBench.
#include "OfficeBench.h"
#include "ResidentMemory.h"
#include "TableScroll.h"

#include "office/mail/DidCollectMessageViewController.h"
#include "core/BaseNavigationController.h"

#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QPushButton>

namespace {

using officebench::Home;
using officebench::waitUntil;

DidCollectMessageViewController *openCollected()
{
    auto *folder = new DidCollectMessageViewController;
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(new BaseNavigationController(folder));
    w->show();
    QCoreApplication::processEvents();
    return folder;
}

// Pull-ups until every mail is listed.
bool pageToTheEnd(DidCollectMessageViewController *folder, int n)
{
    if (!waitUntil([&] { return folder->messageArr().size() == qMin(n, 10); }))
        return false;
    while (folder->messageArr().size() < n) {
        const qsizetype before = folder->messageArr().size();
        folder->loadMoreMessageForcollection();
        if (!waitUntil([&] { return folder->messageArr().size() > before; }))
            return false;
    }
    return true;
}

void BM_CollectedPagedToTheEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    officebench::serveMailFolder(n, QStringLiteral("S"));
    Home home;
    for (auto _ : state) {
        DidCollectMessageViewController *folder = openCollected();
        if (!pageToTheEnd(folder, n))
            state.SkipWithError("the collected folder did not page to the end");
        state.PauseTiming();
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["requests_per_pass"] = (n + 9) / 10;
}
BENCHMARK(BM_CollectedPagedToTheEnd)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectedScrollAndSelectAll(benchmark::State &state)
{
    const int n = int(state.range(0));
    officebench::serveMailFolder(n, QStringLiteral("S"));
    Home home;
    DidCollectMessageViewController *folder = openCollected();
    if (!pageToTheEnd(folder, n)) {
        state.SkipWithError("the collected folder did not page to the end");
        return;
    }
    folder->rightbtn();
    auto *all = qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(folder->bottomView(),
                                                                           DidCollectMessageViewController::kSelectAllTag));
    platform::TableView *table = folder->collectionTableView();
    const double growth = residentGrowthMiB([table] { scrollEndToEnd(table); });
    for (auto _ : state) {
        scrollEndToEnd(table);
        folder->buttonTap(all); // all chosen, then none on the next pass
        benchmark::DoNotOptimize(folder->selectArr().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_created"] = table->cellsCreated();
    state.counters["rss_growth_MiB"] = growth;
}
BENCHMARK(BM_CollectedScrollAndSelectAll)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
