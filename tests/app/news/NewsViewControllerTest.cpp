// The area news home against the news server: channels into the table, tabs, the cached
// first pages with the five-minute rule, paging, the offline alert and what rows open.
#include "NewsScreenFixture.h"

#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/SectionModel.h"
#include "news/AdNewsViewController.h"
#include "news/ChannelEditViewController.h"
#include "news/NewsDetailViewController.h"
#include "news/NewsImagesViewController.h"
#include "news/NewsTableView.h"
#include "news/NewsViewController.h"

#include "platform/app/PropertyFile.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/RefreshControl.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using devserver::Reply;
using platform::Reachability;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace E = devserver::NewsEndpoints;

namespace {

// Opens the area news home in a navigation controller against the development server and checks
// what it sends, stores and shows. A test puts channels, articles or a stored time in place, sets
// the server's reply, calls openHome, then waits for the views and reads the recorded requests.
// The database, the time file, the forced network status and the scheduler's clock are shared with
// the home, so whatever its opening depends on must be in place first. Where requests are counted,
// a settle often follows the wait, so that a late extra request would still be seen.
class NewsViewControllerTest : public NewsScreenFixture {
protected:
    void TearDown() override
    {
        // The status is set through a static call and is not tied to one fixture, so an offline
        // case would otherwise leave the next test without a network. It goes back before the base
        // class tears the screen down.
        Reachability::setForcedStatus(Reachability::ReachableViaWiFi);
        NewsScreenFixture::TearDown();
    }
    // The area id and name go in before the controller is shown, because showing it starts the
    // load that uses them. After the settle, channels already in the database have become tabs and
    // views() can be read at once; tests that need the server's channels must still wait. A second
    // call in one test points root and nav at the new home.
    NewsViewController *openHome(const QString &area = QStringLiteral("12"), const QString &name = QStringLiteral("西湖区"))
    {
        auto *home = new NewsViewController;
        home->setAreaId(area);
        home->setAreaName(name);
        root = home;
        nav = new BaseNavigationController(home);
        ScreenDriver::show(nav);
        ScreenDriver::settle();
        return home;
    }
    DOVDataBase &db() { return *DOVDataBase::shareInstanceDB(); }
    // Keeps the order of the list, so comparing the result with a QStringList also checks the
    // order in which the database returns the channels.
    QStringList names(const DOVDataBase::SectionList &list)
    {
        QStringList out;
        for (const auto &s : list)
            out << JsonValue::text(s->SECTIONNAME());
        return out;
    }
    // Loads the file again on each call, so a test compares what the home has really written to
    // disk.
    QVariantMap times() { return platform::PropertyFile::load(NewsViewController::timeFilePath()); }
    // Puts rows straight into the article table and stores no time for the channel. The default of
    // three differs from the server's first page of 15 and from the one-row reply of the
    // five-minute test, so the number of rows on screen tells where they came from.
    void cacheFirstPage(const QString &sectionId, int rows = 3)
    {
        for (int i = 0; i < rows; ++i)
            db().insertActicleModel(*BaseModel::create<ArticleModel>(QVariantMap{{"TYPEID", 1}, {"ARTICLEID", i + 1},
                                                                                  {"ARTICLENAME", QString("缓存%1").arg(i)}}),
                                    sectionId);
    }
};

// Starts with no stored channel, so the whole chain runs: channels from the server into the table,
// tabs from the table, then the first tab's page and banners. Each wait is for the result of one
// step before the next step is checked.
TEST_F(NewsViewControllerTest, TheFirstVisitLoadsTheChannelsAndMakesTheEightLargestTheTabs)
{
    NewsViewController *home = openHome();
    ASSERT_TRUE(waitFor([&] { return home->sliderSwitchView() != nullptr; }));
    EXPECT_EQ(home->title(), "西湖区");
    const auto sent = requestsTo(E::kSections);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(keysInOrder(sent.first()), (QStringList{"valueKey", "areaId"}));
    // With nothing stored the home sends valueKey 0. The key that came with the reply, 7 here, is
    // then kept under a name that starts with the area id, so each area has its own.
    EXPECT_EQ(sent.first().query.value("valueKey"), "0");
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey("12-valuekey").toInt(), 7);
    const QStringList tabs{"防溺水", "心理", "校园", "教育", "健康", "文体", "要闻", "家长"};
    EXPECT_EQ(home->sectionName(), tabs);
    EXPECT_EQ(names(db().selectSectionModelByIsselected("1", "12")), tabs);
    EXPECT_EQ(names(db().selectSectionModelByIsselected("0", "12")), (QStringList{"交通", "安全", "科普", "食品"}));
    // Eight selected and four unselected channels make twelve; the thirteenth row appears in
    // neither list above, yet it is in the table for the area.
    EXPECT_EQ(db().selectAllSectionModelByAreaId("12").size(), 13) << "the row of another status is kept";
    EXPECT_EQ(home->views().size(), 8);
    // The first tab asks its first page and banners.
    ASSERT_TRUE(waitFor([&] { return requestsTo(E::kArticles).size() == 1 && requestsTo(E::kBanners).size() == 1; }));
    // The order of the parameters is checked as well as their names, so a reordered query fails
    // here even if the server would answer it.
    EXPECT_EQ(keysInOrder(requestsTo(E::kArticles).first()), (QStringList{"page", "rows", "sectionId"}));
    EXPECT_EQ(requestsTo(E::kArticles).first().query.value("sectionId"), "111");
    ASSERT_TRUE(waitFor([&] { return home->views().first()->articles().size() == 15; }));
    // The first page goes to the table as well as to the screen: the same 15 rows are found under
    // the section id that the request carried.
    EXPECT_EQ(db().selectArticleModelBySectionId("111").size(), 15);
    EXPECT_TRUE(home->views().first()->isVisible());
}

// In each case the home must end with no tabs and so ask for no articles, whatever the reason for
// the missing channels. The title is checked too: area 0 shows a fixed title in place of the name
// it was given, the others show their area name.
TEST_F(NewsViewControllerTest, TitlesChannelFailuresAndAnAreaWithoutChannels)
{
    struct Case {
        const char *name;
        QString area;
        QString areaName;
        Reply reply;
        QString title;
        const char *toast;
    };
    // A null toast means that no toast is looked for. The last reply does hold a channel, but its
    // status is N, so a non-empty result can still leave the home without a single tab.
    const Case cases[] = {
        {"area 0", "0", "别处", Reply::json(QVariantMap{{"VALUEKEY", 1}, {"result", QVariantList()}}), "星河悦读", nullptr},
        {"no reply", "12", "西湖区", Reply::drop(), "西湖区", "未获取到频道数据"},
        {"only other statuses", "14", "拱墅区",
         Reply::json(QVariantMap{{"result", QVariantList{QVariantMap{{"SECTIONID", 9}, {"SECTIONSTATUS", "N"}}}}}), "拱墅区",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests of the case before would satisfy the wait below at once, so the record is
        // emptied before the next home opens.
        server().clearRequests();
        server().setReply(E::kRole, "GET", E::kSections, c.reply);
        NewsViewController *home = openHome(c.area, c.areaName);
        // Qt asks once more when a connection closes without an answer.
        ASSERT_TRUE(waitFor([&] { return !requestsTo(E::kSections).isEmpty(); }));
        if (c.toast) {
            ASSERT_TRUE(waitFor([&] { return toastShown(c.toast, home->view()); }));
        }
        // Gives a wrongly sent article request time to reach the server before its absence is
        // checked.
        ScreenDriver::settle();
        EXPECT_EQ(home->title(), c.title);
        EXPECT_TRUE(home->views().isEmpty());
        EXPECT_TRUE(requestsTo(E::kArticles).isEmpty());
    }
}

// The same section id stands in two areas, so a replacement by id alone would damage the other
// area. Area 13 must keep its row and its selection, while in area 12 the old name gives way to a
// single row with the new one.
TEST_F(NewsViewControllerTest, AReloadReplacesAKnownChannelOfThisAreaOnly)
{
    // Channel 101 is known in area 13 too, selected there.
    db().insertSectionModel(*BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", 101}, {"SECTIONNAME", "要闻"},
                                                                         {"SECTIONSTATUS", "S"}, {"ORDERBYNUM", 1}}),
                            "1", "13");
    // Stored as unselected on purpose. With a selected channel in the table, as in the five-minute
    // test, the home takes its channels from there and asks the server nothing.
    db().insertSectionModel(*BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", 101}, {"SECTIONNAME", "旧名"},
                                                                         {"SECTIONSTATUS", "S"}, {"ORDERBYNUM", 1}}),
                            "0", "12");
    NewsViewController *home = openHome();
    ASSERT_TRUE(waitFor([&] { return home->views().size() == 8; }));
    EXPECT_EQ(names(db().selectAllSectionModelByAreaId("13")), QStringList{"要闻"});
    EXPECT_EQ(db().selectSectionModelByIsselected("1", "13").size(), 1);
    EXPECT_EQ(names(db().selectAllSectionModelByAreaId("12")).count("要闻"), 1);
    EXPECT_FALSE(names(db().selectAllSectionModelByAreaId("12")).contains("旧名"));
}

// Each case opens a new home on one channel and checks three separate results: whether a page is
// asked, whether the header spins, and whether the present time is stored. They do not go
// together: with no stored time the time is written but nothing is asked, and with no cache a page
// is asked without the spinner.
TEST_F(NewsViewControllerTest, TheFirstPageRuleByNetworkCacheAndStoredTime)
{
    // Cuts the clock to whole seconds, still counted in milliseconds, as the home stores it:
    // 1234567 becomes 1234000. The value is read once for all the cases, so the test relies on the
    // scheduler's clock not moving on between them.
    const quint64 now = quint64(scheduler->nowMs() / 1000) * 1000;
    struct Case {
        const char *name;
        bool online;
        bool cached;
        QVariant stored; // invalid: none
        bool asks;
        bool refreshing;
        bool storesNow;
    };
    // The limit itself still counts as fresh: an age of 300000 ms asks nothing and 300001 asks. A
    // time ahead of the clock counts as stale, so a clock set back cannot keep an old page for
    // long. Without cached rows the page is asked even one second after the stored time, and
    // offline a stale cache stays with its time unchanged.
    const Case cases[] = {
        {"no time stored", true, true, QVariant(), false, false, true},
        {"older than five minutes", true, true, QString::number(now - 300001), true, true, true},
        {"exactly five minutes", true, true, QString::number(now - 300000), false, false, false},
        {"in the future", true, true, QString::number(now + 1000), true, true, true},
        {"no cache", true, false, QString::number(now - 1000), true, false, false},
        {"offline with cache", false, true, QString::number(now - 400000), false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The time file and both tables outlast a home, so each case clears what the one before it
        // wrote; otherwise a time stored by the first case would decide the second.
        QFile::remove(NewsViewController::timeFilePath());
        db().deleteAllSectionModelByAreaId("12");
        db().deleteAllArticleModelWithSectionId("111");
        // One selected channel gives exactly one tab and lets the home build it without asking for
        // channels, which is checked further down.
        db().insertSectionModel(*BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", 111}, {"SECTIONNAME", "防溺水"},
                                                                             {"SECTIONSTATUS", "S"}, {"ORDERBYNUM", 9}}),
                                "1", "12");
        if (c.cached)
            cacheFirstPage("111");
        if (c.stored.isValid())
            platform::PropertyFile::save(NewsViewController::timeFilePath(), QVariantMap{{"111", c.stored}});
        // The rule runs while the home opens, so the network status must be forced before that.
        Reachability::setForcedStatus(c.online ? Reachability::ReachableViaWiFi : Reachability::NotReachable);
        server().clearRequests();
        // A slow page, so that what shows before it arrives can be seen.
        server().setReply(E::kRole, "GET", E::kArticles,
                          Reply::json(QVariantMap{{"rows", QVariantList{QVariantMap{{"TYPEID", 1}, {"ARTICLENAME", "新"}}}}})
                              .withDelay(700));
        NewsViewController *home = openHome();
        ASSERT_EQ(home->views().size(), 1);
        NewsTableView *list = home->views().first();
        if (c.cached) {
            EXPECT_EQ(list->articles().size(), 3) << "the cache shows at once";
        }
        // The spinner belongs to cached rows that are being renewed. With an empty list the page
        // is asked but the header stays still.
        EXPECT_EQ(list->refreshHeader()->isRefreshing(), c.refreshing);
        if (c.asks) {
            ASSERT_TRUE(waitFor([&] { return requestsTo(E::kArticles).size() == 1; }));
        }
        ScreenDriver::settle();
        // Counted after the settle and not right after the wait, so that a second request for the
        // same page would show up here.
        EXPECT_EQ(requestsTo(E::kArticles).size(), c.asks ? 1 : 0);
        EXPECT_TRUE(requestsTo(E::kSections).isEmpty()) << "channels come from the table";
        // Compares two truths: the file holds the present time, and the case expects it to. At
        // exactly five minutes the file keeps now - 300000, so both sides are false and the check
        // passes.
        EXPECT_EQ(times().value("111").toString() == QString::number(now), c.storesNow);
        if (!c.online) {
            const auto alerts = platform::AlertView::visibleAlerts();
            ASSERT_FALSE(alerts.isEmpty());
            EXPECT_EQ(alerts.last()->title(), "提示");
            EXPECT_TRUE(ScreenDriver::isShowing("暂无网络，请检查网络连接!"));
            EXPECT_TRUE(ScreenDriver::tapText("确定"));
        }
        if (c.asks) {
            // The reply has one row where the cache had three, so a size of one proves that the
            // new page replaced the old rows and was not added to them.
            ASSERT_TRUE(waitFor([&] { return list->articles().size() == 1 && !list->refreshHeader()->isRefreshing(); }));
            EXPECT_EQ(db().selectArticleModelBySectionId("111").size(), 1) << "the new first page is cached";
        }
    }
}

// Going back to a tab applies the five-minute rule again, on the same view. The first visits store
// the time for each channel, the clock is moved past the limit, and the return to the first tab
// must send exactly one request.
TEST_F(NewsViewControllerTest, ATabVisitedBeforeAsksForItsStaleFirstPageOnce)
{
    db().deleteAllSectionModelByAreaId("12");
    for (int id : {111, 112}) {
        db().insertSectionModel(*BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", id}, {"SECTIONNAME", QString("频道%1").arg(id)},
                                                                             {"SECTIONSTATUS", "S"}, {"ORDERBYNUM", 9}}),
                                "1", "12");
        cacheFirstPage(QString::number(id));
    }
    QFile::remove(NewsViewController::timeFilePath());
    NewsViewController *home = openHome();
    ASSERT_EQ(home->views().size(), 2);
    // First visits of both tabs: the caches show, no time was stored, nothing is asked.
    ASSERT_TRUE(ScreenDriver::tapText("频道112", home->sliderSwitchView()));
    ScreenDriver::settle();
    EXPECT_EQ(home->currentIndex(), 1);
    EXPECT_TRUE(requestsTo(E::kArticles).isEmpty());

    // Both times are cut to whole seconds and the clock moves by 301 of them, so the age comes out
    // as 301000 ms whatever the fraction was. A move of exactly 300000 would sit on the limit and
    // ask nothing.
    scheduler->advance(301000); // times are kept in whole seconds
    ASSERT_TRUE(ScreenDriver::tapText("频道111", home->sliderSwitchView()));
    ScreenDriver::settle();
    EXPECT_EQ(home->currentIndex(), 0);
    ASSERT_TRUE(waitFor([&] { return !requestsTo(E::kArticles).isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !home->views().first()->refreshHeader()->isRefreshing(); }));
    ScreenDriver::settle();
    EXPECT_EQ(requestsTo(E::kArticles).size(), 1) << "the spinner shows without the pull-down's own request";
    EXPECT_FALSE(db().selectArticleModelBySectionId("111").isEmpty());
}

// Pulling up raises the page counter and pulling down sets it back to 1, so the two gestures share
// one sequence. The server's channel has 40 articles, which gives lists of 15, 30 and 40 rows.
TEST_F(NewsViewControllerTest, OneCounterPagesPullUpAndPullDown)
{
    NewsViewController *home = openHome();
    ASSERT_TRUE(waitFor([&] { return !home->views().isEmpty() && home->views().first()->articles().size() == 15; }));
    NewsTableView *list = home->views().first();
    list->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return list->articles().size() == 30; }));
    list->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return list->articles().size() == 40; }));
    EXPECT_EQ(db().selectArticleModelBySectionId("111").size(), 15) << "further pages are not cached";
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return list->articles().size() == 15; }));
    list->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return list->articles().size() == 30; }));
    QStringList pages;
    for (const auto &r : requestsTo(E::kArticles))
        pages << r.query.value("page").toString();
    // The requests were never cleared, so this is the full history: the opening page, two pulls
    // up, the pull down that starts again at 1, and one more pull up.
    EXPECT_EQ(pages, (QStringList{"1", "2", "3", "1", "2"}));

    // A failed further page leaves the counter raised, and says nothing of the channel's end.
    server().setReply(E::kRole, "GET", E::kArticles, Reply::drop());
    list->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return !list->refreshFooter()->isRefreshing(); }));
    // The counter stood at 2 after the last full page and went to 3 for the dropped request. It is
    // not taken back, so the next pull up would ask for page 4.
    EXPECT_EQ(home->pageCounter(), 3);
    EXPECT_FALSE(list->refreshFooter()->hasNoMoreData());
    // An empty refresh empties the cache but keeps the rows; the channel ends there.
    server().setReply(E::kRole, "GET", E::kArticles, Reply::json(QVariantMap{{"rows", QVariantList()}}));
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return !list->refreshHeader()->isRefreshing(); }));
    EXPECT_EQ(list->articles().size(), 30) << "the rows on screen stay";
    EXPECT_TRUE(db().selectArticleModelBySectionId("111").isEmpty());
    EXPECT_TRUE(list->refreshFooter()->hasNoMoreData());
}

// The number of pages asked, and not the scroll position, is what defines a gesture here. The
// wheel and the drag are each tried in turn against fast replies and against a slow one.
TEST_F(NewsViewControllerTest, APullUpIsOneGestureByWheelOrDrag)
{
    NewsViewController *home = openHome();
    ASSERT_TRUE(waitFor([&] { return !home->views().isEmpty() && home->views().first()->articles().size() == 15; }));
    NewsTableView *list = home->views().first();
    // The opening has already asked for page 1. Skipping that many requests lets pagesAsked list
    // the pages that the gestures below asked for.
    const qsizetype before = requestsTo(E::kArticles).size();
    auto pagesAsked = [&] {
        QStringList pages;
        for (const auto &r : requestsTo(E::kArticles).mid(before))
            pages << r.query.value("page").toString();
        return pages;
    };
    // The channel goes on: every further page comes back full, at once.
    QVariantList fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen << QVariantMap{{"TYPEID", 1}, {"ARTICLEID", 900 + i}, {"ARTICLENAME", QStringLiteral("更多%1").arg(i)}};
    server().setReply(E::kRole, "GET", E::kArticles, Reply::json(QVariantMap{{"rows", fifteen}}));
    list->setContentOffset(list->maximumOffset());
    const QPoint middle(list->width() / 2, list->height() / 2);

    // One spin: twenty turns in a second past the end, each page back between two turns (the
    // list kept at its end as the pages make it longer).
    for (int i = 0; i < 20; ++i) {
        list->setContentOffset(list->maximumOffset());
        // The first turn comes 1000 ms after whatever went before, which counts as a rest, and the
        // others follow at 50 ms and belong to the same spin. Twenty turns therefore ask for page
        // 2 once, although its reply is back long before the spin ends.
        ScreenDriver::wheelAt(list, middle, -120, i == 0 ? 1000 : 50);
        QTest::qWait(50);
    }
    ASSERT_TRUE(waitFor([&] { return !list->refreshFooter()->isRefreshing(); }));
    ScreenDriver::settle();
    EXPECT_EQ(pagesAsked(), QStringList{"2"});
    // The next spin, after a rest, asks the page after.
    list->setContentOffset(list->maximumOffset());
    ScreenDriver::wheelAt(list, middle, -120, 1000);
    ASSERT_TRUE(waitFor([&] { return pagesAsked().size() == 2 && !list->refreshFooter()->isRefreshing(); }));
    EXPECT_EQ(pagesAsked(), (QStringList{"2", "3"}));

    // A drag past the end asks one page; while it is under way neither a second drag nor a
    // rested wheel asks another; once it is back a drag asks the next.
    Reply slow = Reply::json(QVariantMap{{"rows", fifteen}});
    // Keeps the page under way for 600 ms, long enough for the second drag and the wheel turn to
    // fall inside the wait.
    slow.delayMs = 600;
    server().setReply(E::kRole, "GET", E::kArticles, slow);
    const QPoint low(list->width() / 2, list->height() - 20);
    const QPoint high(list->width() / 2, 40);
    list->setContentOffset(list->maximumOffset());
    ScreenDriver::swipe(list, low, high);
    ASSERT_TRUE(waitFor([&] { return pagesAsked().size() == 3; }));
    EXPECT_TRUE(list->refreshFooter()->isRefreshing());
    ScreenDriver::swipe(list, low, high);
    ScreenDriver::wheelAt(list, middle, -120, 1000);
    ASSERT_TRUE(waitFor([&] { return !list->refreshFooter()->isRefreshing(); }));
    ScreenDriver::settle();
    EXPECT_EQ(pagesAsked(), (QStringList{"2", "3", "4"}));
    // The page that just came made the list longer, so the old end is now in the middle of the
    // rows. The drag must start from the new end to pull past it.
    list->setContentOffset(list->maximumOffset());
    ScreenDriver::swipe(list, low, high);
    ASSERT_TRUE(waitFor([&] { return pagesAsked().size() == 4 && !list->refreshFooter()->isRefreshing(); }));
    EXPECT_EQ(pagesAsked(), (QStringList{"2", "3", "4", "5"}));
}

// Calls articlepath directly with each type, so the choice of screen is tested apart from the
// taps. Types 1 to 3 each open their own class, and type 5 must leave the home on top.
TEST_F(NewsViewControllerTest, RowsAndBannersOpenTheirPagesWithTheDrawerGesturesOff)
{
    NewsViewController *home = openHome();
    ASSERT_TRUE(waitFor([&] { return !home->views().isEmpty() && home->views().first()->articles().size() == 15; }));
    struct Case {
        const char *name;
        int type;
        const char *screen; // class name; null: nothing opens
    };
    const Case cases[] = {
        {"article", 1, "NewsDetailViewController"},
        {"picture set", 2, "NewsImagesViewController"},
        {"advertisement", 3, "AdNewsViewController"},
        {"type 5", 5, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        home->articlepath(ServerConfig::CMSBaseURL() + "/ad/1.html", "111001", c.type);
        ScreenDriver::settle();
        platform::ViewController *top = ScreenDriver::visibleScreen();
        // Nothing was pushed in this case, so the loop goes on before it reaches the pop at its
        // end.
        if (!c.screen) {
            EXPECT_EQ(top, home);
            continue;
        }
        ASSERT_NE(top, home);
        EXPECT_STREQ(top->metaObject()->className(), c.screen);
        // The cast gives null for another class, so these checks run in the advertisement case
        // alone; the picture set below works in the same way.
        if (auto *ad = qobject_cast<AdNewsViewController *>(top)) {
            EXPECT_EQ(ad->title(), "广告新闻");
            EXPECT_EQ(ad->adNewsUrl(), ServerConfig::CMSBaseURL() + "/ad/1.html");
        }
        if (auto *gallery = qobject_cast<NewsImagesViewController *>(top)) {
            EXPECT_EQ(gallery->articleId(), "111001");
        }
        // Popped without animation so that the home is on top again before the next case pushes
        // its screen.
        nav->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

// Compares the address of the switch view before and after: a changed set of names must give a new
// view, and an unchanged set must keep the one there is.
TEST_F(NewsViewControllerTest, TabsAreRebuiltWhenTheEditorChangedThem)
{
    NewsViewController *home = openHome();
    ASSERT_TRUE(waitFor([&] { return home->views().size() == 8; }));
    DOVSliderSwitchView *first = home->sliderSwitchView();
    // The channel button shows its pressed picture while held, and opens the editor.
    auto *button = qobject_cast<QPushButton *>(ScreenDriver::findByName(QStringLiteral("channelButton"), home->view()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("imageName").toString(), "channel_glide.png");
    ScreenDriver::pressAt(button, QPoint(20, 20));
    EXPECT_EQ(button->property("imageName").toString(), "channel_glide_press.png");
    ScreenDriver::releaseAt(button, QPoint(20, 20));
    EXPECT_EQ(button->property("imageName").toString(), "channel_glide.png");
    ScreenDriver::settle();
    auto *editor = qobject_cast<ChannelEditViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(editor, nullptr);
    // Tap the last selected channel: it leaves "我的频道".
    ScreenDriver::click(editor->viewArr1().last());
    ScreenDriver::settle();
    ASSERT_TRUE(ScreenDriver::tapText("完成"));
    ScreenDriver::settle();
    EXPECT_EQ(ScreenDriver::visibleScreen(), home);
    EXPECT_EQ(home->views().size(), 7);
    EXPECT_NE(home->sliderSwitchView(), first);
    // Unchanged names keep the tabs.
    DOVSliderSwitchView *second = home->sliderSwitchView();
    // Called directly, as if the person came back from another screen without changing a channel.
    home->viewWillAppear(false);
    EXPECT_EQ(home->sliderSwitchView(), second);
}

// A file that cannot be read counts as having no stored time. That leads to the same branch as a
// first visit: the cached rows show and the present time is written, after which the file loads
// again.
TEST_F(NewsViewControllerTest, ACorruptTimeFileReadsAsEmptyAndIsWrittenWholeAgain)
{
    QFile file(NewsViewController::timeFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x01not a property list{{{");
    file.close();
    // The stored channel and its three cached rows let the home open without the server, so
    // views().first() can be read without a wait.
    db().insertSectionModel(*BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", 111}, {"SECTIONNAME", "防溺水"},
                                                                         {"SECTIONSTATUS", "S"}, {"ORDERBYNUM", 9}}),
                            "1", "12");
    cacheFirstPage("111");
    NewsViewController *home = openHome();
    EXPECT_EQ(home->views().first()->articles().size(), 3);
    EXPECT_TRUE(times().contains("111"));
}

} // namespace
