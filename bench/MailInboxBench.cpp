// The office inbox against the local servers (loopback HTTP, in-process devserver): paging
// a folder of 10, 1,000 and 10,000 mails to its end ten at a time, then a scroll from the
// first row to the last (with the cells the list keeps and what the first pass adds to
// resident memory).
#include "OfficeBench.h"
#include "ResidentMemory.h"
#include "TableScroll.h"

#include "office/MainTabBarController.h"
#include "office/mail/OAMessageViewController.h"

#include "devserver/Request.h"
#include "devserver/services/MailEndpoints.h"

#include "platform/ui/Window.h"

namespace {

using officebench::g_server;
using officebench::Home;
using officebench::waitUntil;

// A folder of n mails served ten at a time by pageNumber.
void serveFolder(int n)
{
    QVariantList all;
    for (int i = 0; i < n; ++i)
        all.append(QVariantMap{{"fileCode", QStringLiteral("B%1").arg(i)}, {"fileType", "R"},
                               {"fileTitle", QStringLiteral("第%1封邮件：校园安全工作安排").arg(i)},
                               {"fileContent", QStringLiteral("各位老师：第%1封邮件的正文，请按时落实。").arg(i)},
                               {"senderName", "李校长"}, {"categoryName", "通知"}, {"attachmentCount", i % 3},
                               {"isreaded", i % 4 ? "1" : "0"}, {"createTime", 1767225600000LL - i * 60000LL}});
    g_server->setHandler("oa", "GET", devserver::MailEndpoints::kList, [all](const devserver::Request &r) {
        const int page = r.query.value("pageNumber").toInt();
        const int size = r.query.value("pageSize").toInt();
        return devserver::Reply::json(QVariantMap{{"rows", page >= 1 && size >= 1 ? all.mid(qsizetype(page - 1) * size, size) : QVariantList{}}});
    });
}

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
    serveFolder(n);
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
    serveFolder(n);
    Home home;
    OAMessageViewController *inbox = openInbox();
    if (!pageToTheEnd(inbox, n)) {
        state.SkipWithError("the inbox did not page to the end");
        return;
    }
    platform::TableView *table = inbox->messageTableView();
    auto pass = [table] { scrollEndToEnd(table); };
    const double before = residentMiB();
    pass();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double after = residentMiB();
    for (auto _ : state) {
        pass();
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_created"] = table->cellsCreated();
    state.counters["rss_growth_MiB"] = after - before;
}
BENCHMARK(BM_InboxScrollEndToEnd)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
