// The contest's guide area against the local servers (loopback HTTP, in-process devserver)
// with 5 and 2,000 of the user's questions and a common-question text of 5 and 500 pairs:
// parsing the text, opening the screen until its list is in and painted, and a scroll of the
// page from top to bottom (with the cells both tables made, which stay a screenful however
// long the lists).
#include "OfficeBench.h"
#include "ResidentMemory.h"

#include "core/BaseNavigationController.h"
#include "learning/CommonQuestionText.h"
#include "learning/CompoGuideViewController.h"
#include "learning/CompoModel.h"

#include "devserver/Request.h"
#include "devserver/services/CompositionEndpoints.h"

#include "platform/ui/Window.h"

namespace {

using officebench::g_server;
using officebench::waitUntil;

QString commonQuestions(int pairs)
{
    QString text;
    for (int i = 0; i < pairs; ++i)
        text += QStringLiteral("Q :第%1个问题：作品可以用什么体裁？A :第%1个回答：除诗歌外体裁不限，字数按组别要求。").arg(i);
    return text;
}

void serveQuestions(int n)
{
    QVariantList all;
    for (int i = 0; i < n; ++i)
        all.append(QVariantMap{{"messageCode", QStringLiteral("M%1").arg(i)}, {"content", QStringLiteral("第%1个提问：报名截止到哪天？").arg(i)},
                               {"createTime", 1796083200000LL + i * 60000LL}, {"userRealName", "张老师"},
                               {"userCode", "U0004"}, {"managerCode", ""}, {"flag", 0}});
    g_server->setReply("mainsite", "GET", devserver::CompositionEndpoints::kQuestions, devserver::Reply::json(all));
}

struct GuideHome : officebench::Home {
    GuideHome()
    {
        ServerConfig::setHost(ServerConfig::Role::MainSite, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port("mainsite")));
        platform::UserDefaults::standardUserDefaults().setBool(true, "loginState");
    }
};

CompoGuideViewController *openGuide(int pairs)
{
    auto *guide = new CompoGuideViewController;
    guide->setModel(CompoModel::parseData({{"eventIntro", "专家一对一指导。"}, {"commonQuestion", commonQuestions(pairs)}}));
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(new BaseNavigationController(guide));
    w->show();
    return guide;
}

void closeGuide()
{
    platform::Application::sharedApplication().window()->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_CommonQuestionParse(benchmark::State &state)
{
    const QString text = commonQuestions(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CommonQuestionText::parse(text).size());
    state.counters["characters"] = double(text.size());
}
BENCHMARK(BM_CommonQuestionParse)->Arg(5)->Arg(500)->Unit(benchmark::kMicrosecond);

// Opening until the user's questions are in and the screen has painted once.
void BM_GuideAreaFirstPaint(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int pairs = int(state.range(1));
    serveQuestions(n);
    GuideHome home;
    for (auto _ : state) {
        CompoGuideViewController *guide = openGuide(pairs);
        if (!waitUntil([&] { return guide->questArray().size() == n; }))
            state.SkipWithError("the questions did not arrive");
        platform::Application::sharedApplication().window()->repaint();
        state.PauseTiming();
        closeGuide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GuideAreaFirstPaint)->Args({5, 5})->Args({2000, 500})->Unit(benchmark::kMillisecond)->Iterations(5);

// The page scrolled from top to bottom a screenful at a time, each step drawn.
void BM_GuideAreaScroll(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int pairs = int(state.range(1));
    serveQuestions(n);
    GuideHome home;
    CompoGuideViewController *guide = openGuide(pairs);
    if (!waitUntil([&] { return guide->questArray().size() == n; })) {
        state.SkipWithError("the questions did not arrive");
        return;
    }
    platform::ScrollView *page = guide->scrollView();
    auto pass = [page] {
        page->setContentOffset(QPoint(0, 0));
        const int step = qMax(1, page->height());
        for (int y = 0; y < page->maximumOffset().y() + step; y += step) {
            page->setContentOffset(QPoint(0, qMin(y, page->maximumOffset().y())));
            page->repaint();
        }
    };
    const double growth = residentGrowthMiB(pass);
    for (auto _ : state)
        pass();
    state.counters["page_height"] = page->contentSize().height();
    state.counters["question_cells"] = guide->tableView()->cellsCreated();
    state.counters["common_cells"] = guide->qaTableView()->cellsCreated();
    state.counters["rss_growth_MiB"] = growth;
    closeGuide();
}
BENCHMARK(BM_GuideAreaScroll)->Args({5, 5})->Args({2000, 500})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
