// The answer activities: a paper of N questions, each with a picture served by the
// devserver, opened on the answering screen and paged from the first question to the last
// with the next item (5 against 500); scoring N questions with every page ticked (10, 500,
// 10,000); and the horizontal pager alone scrolled end to end a page at a time (10 against
// 10,000), with the cells it keeps.
#include "OfficeBench.h"

#include "core/BaseNavigationController.h"
#include "core/HorizonTableView.h"
#include "devserver/services/ExamEndpoints.h"
#include "learning/AnswerQuestionViewController.h"
#include "learning/ExamPaperListReply.h"
#include "learning/PaperScore.h"
#include "learning/QuestionTableView.h"

#include "platform/ui/ViewController.h"

#include <QElapsedTimer>
#include <QLabel>

namespace {

using officebench::waitUntil;

QVariantList questions(int n)
{
    QVariantList topics;
    topics.reserve(n);
    for (int i = 0; i < n; ++i) {
        QVariantList options;
        for (int o = 0; o < 4; ++o)
            options.append(QVariantMap{{"correctName", QStringLiteral("第%1题的选项%2").arg(i).arg(o)},
                                       {"iscorrectanswers", o == i % 4 ? "Y" : "N"},
                                       {"answersPictures", ""}});
        topics.append(QVariantMap{{"topicContent", QStringLiteral("第%1题：遇到危险时应该怎么做？").arg(i)},
                                  {"topicScore", 2},
                                  {"topicTypeName", "单选题"},
                                  {"topicPictures", QStringLiteral("/upload/exam/q%1.png").arg(i)},
                                  {"examAnswers", options}});
    }
    return topics;
}

void BM_ExamPaperOpenAndPageEndToEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    officebench::Home home;
    ServerConfig::setHost(ServerConfig::Role::CMS,
                          QStringLiteral("http://127.0.0.1:%1").arg(officebench::g_server->port("cms")));
    const QVariantMap reply{{"papers", QVariantList{QVariantMap{{"paperCode", "B1"}, {"paperTopics", questions(n)}}}}};
    officebench::g_server->setReply(devserver::ExamEndpoints::kRole, "GET", devserver::ExamEndpoints::kPapers,
                                    devserver::Reply::json(reply));
    platform::Window *w = platform::Application::sharedApplication().window();
    int liveCells = 0;
    // One pass: open the screen, wait for the paper, page to the last question.
    const auto pass = [&]() -> bool {
        auto *screen = new AnswerQuestionViewController;
        screen->setSubjectId(QStringLiteral("SB"));
        screen->setModelArray({BaseModel::create<ExampaperModel>(QVariantMap{{"paperCode", "B1"}})});
        w->setRootViewController(new BaseNavigationController(screen));
        w->show();
        const QString first = QStringLiteral("1/%1").arg(n);
        if (!waitUntil([&] { return screen->questionNumLabel() && screen->questionNumLabel()->text() == first; }))
            return false;
        for (int page = 1; page < n; ++page) {
            screen->itemAction(AnswerQuestionViewController::NextTag);
            QCoreApplication::processEvents();
        }
        const bool last = screen->questionNumLabel()->text() == QStringLiteral("%1/%1").arg(n);
        liveCells = screen->tableView()->liveCells();
        w->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return last;
    };
    // The first pass fetches every picture from the devserver (which draws each one); the
    // timed passes find them in the image cache, as a second reading of the paper does.
    QElapsedTimer cold;
    cold.start();
    if (!pass()) {
        state.SkipWithError("the paper did not arrive or the last page was not reached");
        return;
    }
    state.counters["cold_pass_ms"] = double(cold.elapsed());
    for (auto _ : state) {
        if (!pass()) {
            state.SkipWithError("the paper did not arrive or the last page was not reached");
            break;
        }
    }
    officebench::g_server->clearOverrides();
    state.counters["questions"] = n;
    state.counters["pager_live_cells"] = liveCells;
}
BENCHMARK(BM_ExamPaperOpenAndPageEndToEnd)->Arg(5)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaperScore(benchmark::State &state)
{
    const int n = int(state.range(0));
    const auto papers =
        ExamPaperListReply::parse(QVariantMap{{"papers", QVariantList{QVariantMap{{"paperTopics", questions(n)}}}}},
                                  QStringLiteral("http://h/velt_cms4m"))
            .papers;
    const auto &topics = papers.first()->paperTopics();
    QList<QSet<int>> ticked;
    for (int i = 0; i < n; ++i)
        ticked.append(QSet<int>{i % 4});
    float score = 0;
    for (auto _ : state) {
        score = PaperScore::getScore(topics, ticked);
        benchmark::DoNotOptimize(score);
    }
    state.counters["questions"] = n;
    state.counters["score"] = score;
}
BENCHMARK(BM_PaperScore)->Arg(10)->Arg(500)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HorizonPagerEndToEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    auto *screen = new platform::ViewController;
    auto *pager = new HorizonTableView(screen->view());
    pager->setGeometry(0, 0, 320, 400);
    pager->setDataCount(n);
    pager->setRowHeight(320);
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(screen);
    w->show();
    for (auto _ : state) {
        // A page at a time, the events of each move handled before the next, as on screen.
        for (int row = 0; row < n; ++row) {
            pager->scrollToRow(row);
            QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(pager->visibleCells().size());
    }
    state.counters["rows"] = n;
    state.counters["live_cells"] = pager->liveCells();
    w->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_HorizonPagerEndToEnd)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
