// The news list alone: cells and heights by kind, the banner carousel, taps and edge pans.
#include "NewsScreenFixture.h"

#include "data/ServerConfig.h"
#include "model/ArticleModel.h"
#include "model/JsonValue.h"
#include "news/AdNewsCell.h"
#include "news/ArticleNewsCell.h"
#include "news/ImageNewsCell.h"
#include "news/NewsTableView.h"

#include "devserver/services/DemoPng.h"
#include "platform/app/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include "support/ThreadCpuTimer.h"

#include <QLabel>

#include <memory>
#include <vector>

using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// The arguments of one articlepath call, kept as they came.
struct Tap {
    QString path, id;
    int type;
};

// Serves as both delegates of the list. It offers no tabs, since the list is tested without a
// slide switch around it, and counts each edge pan callback whatever its state.
class TableRecorder : public NewsDelegate, public DOVSlideSwitchViewDelegate {
public:
    void articlepath(const QString &path, const QString &articleid, int type) override { taps.append({path, articleid, type}); }
    uint numberOfTab(DOVSliderSwitchView *) override { return 0; }
    QWidget *slideSwitchView(DOVSliderSwitchView *, uint) override { return nullptr; }
    void panLeftEdge(DOVSliderSwitchView *, platform::ScrollView::PanState) override { ++left; }
    void panRightEdge(DOVSliderSwitchView *, platform::ScrollView::PanState) override { ++right; }
    QList<Tap> taps;
    int left = 0, right = 0;
};

class NewsTableViewTest : public NewsScreenFixture {
protected:
    // The network check is static and would carry over into the next test, so it is reset here.
    // The kept cells are deleted before the base class takes down the rest.
    void TearDown() override
    {
        NewsTableView::setNetworkCheck({});
        asked.clear();
        NewsScreenFixture::TearDown();
    }
    // The list's cell for a row, asked for as the table asks. A cell made for a caller other
    // than the table has no parent and is the caller's to delete: the test keeps it until its
    // end.
    platform::TableViewCell *cellFor(NewsTableView *list, platform::IndexPath ip)
    {
        platform::TableViewCell *cell = list->cellForRowAtIndexPath(list, ip);
        // Only cells without a parent are kept: one that has a parent is deleted by it, and owning
        // it here too would delete it twice.
        if (cell && !cell->parent())
            asked.emplace_back(cell);
        return cell;
    }
    // The list is a child of the view of an otherwise empty screen, which therefore owns it. Both
    // delegates are the one recorder, so a test reads taps and edge pans in the same place.
    NewsTableView *makeList()
    {
        auto *screen = new platform::ViewController;
        open(screen);
        auto *list = new NewsTableView(QRect(0, 0, 320, 504), platform::TableView::Style::Plain, screen->view());
        list->setNewsdelegate(&recorder);
        list->setSlideSwitchViewDelegate(&recorder);
        list->show();
        return list;
    }
    static std::shared_ptr<ArticleModel> article(QVariantMap fields) { return BaseModel::create<ArticleModel>(fields); }
    // Banners with ids counting up from 300 and types going round 1, 2, 3. Only the second has a
    // jump address, so banners(3) gives ids 300 to 302 with a jump on 301 alone.
    static std::shared_ptr<NewsTableView::Banners> banners(int n)
    {
        auto list = std::make_shared<NewsTableView::Banners>();
        for (int i = 0; i < n; ++i)
            list->append(BaseModel::create<ImageModel>(QVariantMap{{"ARTICLEID", 300 + i},
                                                                   {"ARTICLENAME", QString("横幅%1").arg(i + 1)},
                                                                   {"TYPEID", i % 3 + 1},
                                                                   {"ARTICLEPATH", QString("http://h/a%1").arg(i)},
                                                                   {"JUMPPATH", i == 1 ? QString("http://h/j") : QString()},
                                                                   {"IMAGEPATH", "http://127.0.0.1:1/none.png"}}));
        return list;
    }
    TableRecorder recorder;
    std::vector<std::unique_ptr<platform::TableViewCell>> asked;
};

TEST_F(NewsTableViewTest, CellsAndHeightsByKindFreshOrCached)
{
    // With the network reported as absent, the advertisement row cannot take its height from a
    // picture, which fixes it at 120.
    NewsTableView::setNetworkCheck([] { return false; });
    NewsTableView *list = makeList();
    struct Case {
        const char *name;
        QVariant type;
        const char *cell;
        int height;
    };
    // The kind may come as a number or as text, and both must give the same cell. A kind the list
    // does not know, even an object in its place, falls back to AdNewsCell with a height of 130.
    const Case cases[] = {
        {"article", 1, "ArticleNewsCell", 81},
        {"cached article", "1", "ArticleNewsCell", 81},
        {"picture set", 2, "ImageNewsCell", 122},
        {"advertisement offline", 3, "AdNewsCell", 120},
        {"type 7", 7, "AdNewsCell", 130},
        {"type as an object", QVariantMap{}, "AdNewsCell", 130},
    };
    // Rows are added in the order of the cases, so row i belongs to case i in the loop below.
    for (const Case &c : cases)
        list->articles().append(article({{"TYPEID", c.type}, {"ARTICLEID", 5}, {"IMAGE", "/upload/images/ad-600x200.png"}}));
    list->reloadData();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(list->heightForRowAtIndexPath(list, {0, i}), cases[i].height);
        // The class name from the meta object is the exact class, where a cast would also accept a
        // subclass.
        EXPECT_STREQ(cellFor(list, {0, i})->metaObject()->className(), cases[i].cell);
    }
}

TEST_F(NewsTableViewTest, AnAdvertisementRowTakesItsPicturesHeightOnceItArrives)
{
    // The check is replaced so that the test decides what counts as online, whatever the machine's
    // own network is.
    NewsTableView::setNetworkCheck([] { return true; });
    server().setHandler("cms", "GET", "/velt_cms4m/upload/images/*", [](const devserver::Request &) {
        return devserver::Reply::raw(devserver::DemoPng::gradient(600, 200, {0, 0, 0}, {255, 255, 255}), "image/png");
    });
    NewsTableView *list = makeList();
    list->articles().append(article({{"TYPEID", 3}, {"IMAGE", "/upload/images/ad-600x200.png"}}));
    list->reloadData();
    EXPECT_EQ(list->heightForRowAtIndexPath(list, {0, 0}), 120) << "not known yet";
    // 600 x 200 scaled to 300 wide is 100 high, plus 20.
    ASSERT_TRUE(waitFor([&] { return platform::ImageCache::sharedCache().pending() == 0; }));
    // This equals the height used before the picture is known; the tall picture further down is
    // the one that makes the row change its height.
    EXPECT_EQ(list->heightForRowAtIndexPath(list, {0, 0}), 120);
    NewsTableView::setNetworkCheck([] { return false; });
    EXPECT_EQ(list->heightForRowAtIndexPath(list, {0, 0}), 120) << "offline";
    NewsTableView::setNetworkCheck([] { return true; });
    // A picture 300 wide needs no scaling, so its row is 450 plus 20, or 470, well away from the
    // 120 used until it arrives.
    auto tall = article({{"TYPEID", 3}, {"IMAGE", "/upload/images/tall-300x450.png"}});
    // The handler is replaced before the new row is loaded. It answers every picture address with
    // this size, without reading the size in the name.
    server().setHandler("cms", "GET", "/velt_cms4m/upload/images/*", [](const devserver::Request &) {
        return devserver::Reply::raw(devserver::DemoPng::gradient(300, 450, {0, 0, 0}, {255, 255, 255}), "image/png");
    });
    list->articles() << tall;
    list->reloadData();
    // Waits on the height itself, since the row changes only once the picture has arrived.
    ASSERT_TRUE(waitFor([&] { return list->heightForRowAtIndexPath(list, {0, 1}) == 470; }));
    auto *cell = qobject_cast<AdNewsCell *>(cellFor(list, {0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->adImageView()->height(), 450);
}

TEST_F(NewsTableViewTest, ArticleRowsShowTitleSummaryCountAndTime)
{
    NewsTableView *list = makeList();
    // Built from local time, so the expected "12-12 15:30" holds in whatever time zone the test
    // runs.
    const qint64 ms = QDateTime(QDate(2026, 12, 12), QTime(15, 30)).toMSecsSinceEpoch();
    // Three rows for three layouts: an article with a picture, one without, and a picture set. The
    // title key S puts 【专题】 before the title, and the blanks around the summary are trimmed.
    list->articles() << article({{"TYPEID", 1}, {"ARTICLENAME", "标题"}, {"TITLEKEY", "S"}, {"TITLECOLOR", "#ff0000"},
                                 {"INTRODUCTION", "  一句话 "}, {"COMMENTARYCOUNT", 15}, {"CREATETIME", ms},
                                 {"THUMBNAILIMAGE", "/a.png,/b.png"}})
                     << article({{"TYPEID", "1"}, {"ARTICLENAME", "无图"}, {"INTRODUCTION", "x"}, {"COMMENTARYCOUNT", "3"}})
                     << article({{"TYPEID", 2}, {"ARTICLENAME", "图集"}, {"THUMBNAILIMAGE", "/a.png,/b.png"}});
    list->reloadData();
    auto *withPicture = qobject_cast<ArticleNewsCell *>(cellFor(list, {0, 0}));
    ASSERT_NE(withPicture, nullptr);
    EXPECT_EQ(withPicture->titleLabel()->text(), "【专题】标题");
    EXPECT_TRUE(withPicture->titleLabel()->styleSheet().contains("#ff0000"));
    EXPECT_EQ(withPicture->contentLabel()->text(), "一句话");
    EXPECT_EQ(withPicture->commentCountLabel()->text(), "评论:15");
    EXPECT_EQ(withPicture->timeLabel()->text(), "12-12 15:30");
    // Beside a picture the title starts at 89; without one, as in the next row, it starts at 10
    // and is 300 wide.
    EXPECT_EQ(withPicture->titleLabel()->geometry().x(), 89);
    // Of the comma-separated paths an article row shows the first, put after the server's base
    // address; the picture set below gives each path its own view.
    EXPECT_EQ(withPicture->newsImageView()->imageURL(), QUrl(ServerConfig::CMSBaseURL() + "/a.png"));
    auto *plain = qobject_cast<ArticleNewsCell *>(cellFor(list, {0, 1}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->titleLabel()->geometry(), QRect(10, 8, 300, 20));
    // isVisibleTo asks whether the picture itself was hidden. isVisible would be false for
    // everything in a cell that is not on screen.
    EXPECT_FALSE(plain->newsImageView()->isVisibleTo(plain));
    EXPECT_EQ(plain->contentLabel()->text(), "x");
    auto *set = qobject_cast<ImageNewsCell *>(cellFor(list, {0, 2}));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->pictureView(0)->imageURL(), QUrl(ServerConfig::CMSBaseURL() + "/a.png"));
    EXPECT_EQ(set->pictureView(1)->imageURL(), QUrl(ServerConfig::CMSBaseURL() + "/b.png"));
    // There are two paths for three views, so the last one stays hidden.
    EXPECT_FALSE(set->pictureView(2)->isVisibleTo(set));
    EXPECT_EQ(ArticleNewsCell::introductionText("a"), "a");
    EXPECT_EQ(ArticleNewsCell::introductionText("\t 句 \t"), "句");
}

// The first row has both addresses and must report the jump address; the second has only the
// article's. Ids come out as text and types as numbers, whichever way the model holds them: 7
// becomes "7" and "2" becomes 2.
TEST_F(NewsTableViewTest, RowTapsReportJumpBeforeArticleAndTheIdAsText)
{
    NewsTableView *list = makeList();
    list->articles() << article({{"TYPEID", 1}, {"ARTICLEID", 7}, {"ARTICLEPATH", "http://h/a"}, {"JUMPPATH", "http://h/j"}})
                     << article({{"TYPEID", "2"}, {"ARTICLEID", "8"}, {"ARTICLEPATH", "http://h/b"}});
    list->reloadData();
    ScreenDriver::settle();
    ScreenDriver::tapRow(list, {0, 0});
    ScreenDriver::tapRow(list, {0, 1});
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(recorder.taps.size(), 2);
    EXPECT_EQ(recorder.taps[0].path, "http://h/j");
    EXPECT_EQ(recorder.taps[0].id, "7");
    EXPECT_EQ(recorder.taps[0].type, 1);
    EXPECT_EQ(recorder.taps[1].path, "http://h/b");
    EXPECT_EQ(recorder.taps[1].id, "8");
    EXPECT_EQ(recorder.taps[1].type, 2);
}

TEST_F(NewsTableViewTest, TheCarouselShowsDotsAndCaptionsAndHidesWhenEmpty)
{
    NewsTableView *list = makeList();
    auto three = banners(3);
    list->setHeaderImageArray(three);
    ScreenDriver::settle();
    ASSERT_EQ(list->tableHeaderView(), list->headerView());
    EXPECT_TRUE(list->headerView()->isVisible());
    EXPECT_EQ(list->captionLabel()->text(), "   横幅1");
    ASSERT_EQ(list->dots().size(), 3);
    // Three dots at 14 points each make a strip 42 wide, set against the right edge at 278.
    EXPECT_EQ(list->dots()[0]->parentWidget()->geometry(), QRect(320 - 42, 7, 42, 16));
    EXPECT_TRUE(list->dots()[0]->property("selected").toBool());

    // The swipe leaves the second banner in view, and the tap further down relies on that.
    ScreenDriver::swipe(list->bannerPager(), QPoint(280, 100), QPoint(40, 100));
    ASSERT_TRUE(waitFor([&] { return list->bannerPager()->contentOffset().x() == 320; }));
    ScreenDriver::settle();
    EXPECT_FALSE(list->dots()[0]->property("selected").toBool());
    EXPECT_TRUE(list->dots()[1]->property("selected").toBool());
    EXPECT_EQ(list->captionLabel()->text(), "   横幅2");

    // A tap on the second banner reports its jump address.
    ScreenDriver::click(list->bannerPager(), QPoint(160, 100));
    ScreenDriver::settle();
    ASSERT_FALSE(recorder.taps.isEmpty());
    EXPECT_EQ(recorder.taps.last().path, "http://h/j");
    // The second banner has index 1, so its id is 300 + 1.
    EXPECT_EQ(recorder.taps.last().id, "301");

    // The same list object again does nothing; an empty one hides the header.
    list->setHeaderImageArray(three);
    // The caption still names the second banner, so the page reached by the swipe was kept.
    EXPECT_EQ(list->captionLabel()->text(), "   横幅2");
    list->setHeaderImageArray(std::make_shared<NewsTableView::Banners>());
    // The header view is kept when there is nothing to show; it is hidden and its height drops to
    // 0, so it takes no room above the rows.
    ASSERT_NE(list->headerView(), nullptr);
    EXPECT_FALSE(list->headerView()->isVisible());
    EXPECT_EQ(list->headerView()->height(), 0);
}

// The pager stands on the first banner and is dragged to the right, where there is no page to turn
// to, so the drag goes to the delegate as a pan at the left edge. One drag can report several
// times, hence a count above 0 and not an exact one.
TEST_F(NewsTableViewTest, DraggingBeyondTheFirstBannerIsHandedOn)
{
    NewsTableView *list = makeList();
    list->setHeaderImageArray(banners(2));
    ScreenDriver::settle();
    ScreenDriver::swipe(list->bannerPager(), QPoint(40, 100), QPoint(280, 100));
    EXPECT_GT(recorder.left, 0);
    EXPECT_EQ(recorder.right, 0);
}

TEST_F(NewsTableViewTest, TenThousandBannersDoNotStall)
{
    NewsTableView *list = makeList();
    // The interface thread's own work, which a busy machine does not stretch (a loaded CI
    // run took 22 s of the clock for what takes 1.5 s on a core): a guard against a freeze.
    // What the banners cost is counted below.
    testsupport::ThreadCpuTimer work;
    work.start();
    list->setHeaderImageArray(banners(10000));
    ScreenDriver::settle();
    EXPECT_LT(work.elapsed(), 20000);
    // All the banners are held as data; the limits below concern only the downloads and views made
    // for them.
    EXPECT_EQ(list->headerImageArray().size(), 10000);
    EXPECT_LE(platform::ImageCache::sharedCache().downloadsStarted(), 3) << "pictures only for the first banners";
    // Views only for the banners in view and beside it, and dots only as many as the strip
    // shows (one every 14 points of the screen's width).
    const auto pictures = list->bannerPager()->contentView()->findChildren<platform::ImageView *>(Qt::FindDirectChildrenOnly);
    EXPECT_LE(pictures.size(), 3) << "picture views made";
    auto *dots = list->findChild<QWidget *>(QStringLiteral("dotStrip"));
    ASSERT_NE(dots, nullptr);
    const int screenWidth = platform::Application::sharedApplication().screenSize().width();
    // On a screen 320 wide this allows 320 / 14 + 1, or 23 dots, for ten thousand banners.
    EXPECT_LE(dots->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).size(), screenWidth / 14 + 1) << "dots made";
}

} // namespace
