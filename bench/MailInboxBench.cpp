// The office inbox against the local servers (loopback HTTP, in-process devserver): paging
// a folder of 10, 1,000 and 10,000 mails to its end ten at a time, then a scroll from the
// first row to the last (with the cells the list keeps and what the first pass adds to
// resident memory).
#include "OfficeBench.h"
#include "ResidentMemory.h"
#include "TableScroll.h"

#include "office/MainTabBarController.h"
#include "office/mail/OAMessageViewController.h"

#include "platform/ui/Window.h"

namespace {

using officebench::Home;
using officebench::waitUntil;

OAMessageViewController *openInbox()
{
    auto *tabs = new MainTabBarController;
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(tabs);
    w->show();
    QCoreApplication::processEvents();
    return qobject_cast<OAMessageViewController *>(tabs->viewCtrls().value(0));
}

// Pull-ups until a page adds nothing.
bool pageToTheEnd(OAMessageViewController *inbox, int n)
{
    if (!waitUntil([&] { return inbox->messageModelArr().size() == qMin(n, 10); }))
        return false;
    while (inbox->messageModelArr().size() < n) {
        const qsizetype before = inbox->messageModelArr().size();
        inbox->loadMoreMessageForReceive();
        if (!waitUntil([&] { return inbox->messageModelArr().size() > before; }))
            return false;
    }
    return true;
}

void BM_InboxPagedToTheEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    officebench::serveMailFolder(n);
    Home home;
    for (auto _ : state) {
        OAMessageViewController *inbox = openInbox();
        if (!pageToTheEnd(inbox, n))
            state.SkipWithError("the inbox did not page to the end");
        state.PauseTiming();
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["requests_per_pass"] = (n + 9) / 10;
}
BENCHMARK(BM_InboxPagedToTheEnd)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InboxScrollEndToEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    officebench::serveMailFolder(n);
    Home home;
    OAMessageViewController *inbox = openInbox();
    if (!pageToTheEnd(inbox, n)) {
        state.SkipWithError("the inbox did not page to the end");
        return;
    }
    platform::TableView *table = inbox->messageTableView();
    auto pass = [table] { scrollEndToEnd(table); };
    const double growth = residentGrowthMiB(pass);
    for (auto _ : state) {
        pass();
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_created"] = table->cellsCreated();
    state.counters["rss_growth_MiB"] = growth;
}
BENCHMARK(BM_InboxScrollEndToEnd)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
