// The area news home opened on a channel whose first page is cached (15, 1,000 and 10,000
// rows of every kind) and its list scrolled from the first row to the last: the cells are
// reused, so a pass should cost in proportion to the rows and the live cells stay few. And
// a tag dragged across the channel editor over 10 and 100 channels (the fixed tags are read
// from the table on every move).
#include "OfficeBench.h"
#include "TableScroll.h"

#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"
#include "model/ArticleModel.h"
#include "model/SectionModel.h"
#include "news/ChannelEditViewController.h"
#include "news/NewsTableView.h"
#include "news/NewsViewController.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using officebench::g_server;

// Times the news home and the channel editor on rows written to the local database beforehand.
// Home stores the channels under area "12" and the articles under channel "111", and the screens
// must be given that same area to find them. Both benchmarks show their screen in the
// application's one window. Home's destructor clears that window before it resets the shared
// instances, so a benchmark may leave early with its screen still up.
struct Home {
    QTemporaryDir dir;
    Home(int articles, int channels)
    {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        ServerConfig::setHost(ServerConfig::Role::CMS, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port("cms")));
        // Fetched only after the reset and the new path, so that the rows go to the temporary
        // home.
        DOVDataBase &db = *DOVDataBase::shareInstanceDB();
        // Ids run upward from 111 while ORDERBYNUM runs down: of 8 channels, 111 gets 8 and 118
        // gets 1. The first eight are stored with "1" and later ones with "0", so a run of 100
        // channels has 92 of the second kind.
        for (int c = 0; c < channels; ++c)
            db.insertSectionModel(*BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", 111 + c},
                                                                               {"SECTIONNAME", QStringLiteral("频道%1").arg(c)},
                                                                               {"SECTIONSTATUS", "S"},
                                                                               {"ORDERBYNUM", channels - c}}),
                                  c < 8 ? QStringLiteral("1") : QStringLiteral("0"), "12");
        // Types repeat every four rows as 1, 1, 2, 7, and the second row of each four has no
        // thumbnail. CREATETIME falls by 60000 a row, so the first article is the newest. The rows
        // are filed under "111", the id of the first channel above.
        for (int i = 0; i < articles; ++i)
            db.insertActicleModel(*BaseModel::create<ArticleModel>(QVariantMap{
                                      {"TYPEID", QList<int>{1, 1, 2, 7}[i % 4]},
                                      {"ARTICLEID", i + 1},
                                      {"ARTICLENAME", QStringLiteral("第%1条新闻").arg(i)},
                                      {"INTRODUCTION", QStringLiteral("  摘要 ")},
                                      {"COMMENTARYCOUNT", i % 30},
                                      {"CREATETIME", 1765524600000LL - i * 60000LL},
                                      {"THUMBNAILIMAGE", i % 4 == 1 ? QVariant() : QVariant(QStringLiteral("/none-%1.png").arg(i))}}),
                                  "111");
    }
    ~Home()
    {
        // The screen goes first, since it may still use the shared instances reset below.
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
};

NewsViewController *openHome()
{
    auto *home = new NewsViewController;
    // Must equal the area id Home stored the channels under.
    home->setAreaId("12");
    home->setAreaName(QStringLiteral("西湖区"));
    auto *nav = new platform::NavigationController(home);
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(nav);
    w->show();
    // The only round of events before the caller checks the list, so the cached rows have to be on
    // show by the end of it.
    QCoreApplication::processEvents();
    return home;
}

void BM_NewsHomeOpenAndScroll(benchmark::State &state)
{
    Home home(int(state.range(0)), 8);
    // Kept outside the loop because each iteration destroys the list it is read from.
    int live = 0;
    for (auto _ : state) {
        NewsViewController *screen = openHome();
        NewsTableView *list = screen->views().value(0);
        // value(0) is null when there is no list at all; a list of the wrong length would time a
        // different amount of work, so both cases stop the run.
        if (!list || list->articles().size() != state.range(0)) {
            state.SkipWithError("the cached page did not show");
            break;
        }
        // A fixed size makes the distance scrolled and the number of visible rows independent of
        // the window's layout.
        list->resize(320, 464);
        scrollEndToEnd(list);
        live = list->liveCells();
        state.PauseTiming();
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["live_cells"] = live;
}
BENCHMARK(BM_NewsHomeOpenAndScroll)->Arg(15)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ChannelEditorDrag(benchmark::State &state)
{
    // No articles are needed here; only the number of channels varies.
    Home home(0, int(state.range(0)));
    auto *editor = new ChannelEditViewController;
    editor->setAreaId("12");
    auto *nav = new platform::NavigationController(editor);
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(nav);
    w->show();
    QCoreApplication::processEvents();
    TouchView *tag = editor->viewArr2().value(0);
    if (!tag) {
        state.SkipWithError("no tag to drag");
        return;
    }
    for (auto _ : state) {
        // One drag of twenty moves across the second list.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(35, 20), QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers synchronously, so the handling is timed in full and the event can
        // live on the stack.
        QCoreApplication::sendEvent(tag, &press);
        // Odd moves go to x = 42 and even ones to x = 28, 7 either side of the press at 35, so the
        // pointer swings back and forth and ends at 28.
        for (int i = 1; i <= 20; ++i) {
            // A move names no button of its own but reports the left one as held, which is how Qt
            // describes a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(35 + 7 * (i % 2 ? 1 : -1), 20), QPointF(), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tag, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(35, 20), QPointF(), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // Ends the drag, so the next iteration begins with a fresh press on the same tag; the
        // editor is not rebuilt between iterations.
        QCoreApplication::sendEvent(tag, &release);
    }
    state.counters["channels"] = double(state.range(0));
}
BENCHMARK(BM_ChannelEditorDrag)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
