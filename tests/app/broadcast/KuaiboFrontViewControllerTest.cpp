/*
 * Drives the Kuaibo front page against the fixture's development server and checks what it
 * requests, how it lays out its blocks and what a tap opens. Special replies or tags are set
 * before open(), because showing the page starts its requests; the test then waits for blocks to
 * settle before reading them. Tag 1 is the batch block and tags 2 to 7 show news categories 1 to
 * 6, so a category is its tag minus one. Expected texts and addresses are mostly read from the
 * same KuaiboNewsService data that the server answers with.
 */
#include "broadcast/BlessViewController.h"
#include "broadcast/HtmlViewController.h"
#include "broadcast/KuaiboFrontTableView.h"
#include "broadcast/KuaiboFrontTableViewDelegate.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "broadcast/KuaiboTableViewCell.h"
#include "broadcast/CommonTableViewCell.h"
#include "broadcast/BigTableViewCell.h"
#include "broadcast/LookMoreTableViewController.h"
#include "broadcast/NewsCellParts.h"
#include "broadcast/NewsPicture.h"
#include "broadcast/TitleHeaderView.h"
#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"
#include "core/BaseNavigationController.h"

#include "devserver/services/KuaiboNewsService.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

using devserver::KuaiboNewsService;
using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

const QString kBatch = KuaiboNewsService::frontBatchPath();
const QString kNews = KuaiboNewsService::pushNewsPath();

// Holds the page under test and its navigation controller in two raw pointers. A test that opens
// the page more than once must dispose of the old controller first, because open() simply
// overwrites both.
class KuaiboFrontViewControllerTest : public testsupport::AppServerFixture {
protected:
    void open()
    {
        front = new KuaiboFrontViewController;
        nav = new BaseNavigationController(front);
        ScreenDriver::show(nav);
        ScreenDriver::settle();
    }
    // A block counts as settled once it has either a list or a failure, so this also becomes true
    // when a request went wrong. Tests that need a list must check hasList() or the rows
    // themselves.
    bool allSettled()
    {
        for (int tag = 1; tag <= 7; ++tag) {
            KuaiboFrontTableView *b = front->block(tag);
            if (!b->hasList() && !b->isFail())
                return false;
        }
        return true;
    }
    // The six category requests share one path and differ in their newsCa parameter, so they can
    // only be told apart by filtering the recorded queries.
    QList<devserver::Request> newsRequests(const QString &category)
    {
        QList<devserver::Request> out;
        for (const auto &r : server().requests("oa", kNews)) {
            if (r.query.value("newsCa").toString() == category)
                out.append(r);
        }
        return out;
    }
    // Category 3's first answer is replaced by a reply of the wrong shape.
    void failCategoryOnce(const QString &category, const Reply &bad)
    {
        // The counter is shared because the handler outlives this function and may be copied; each
        // copy must see the same count. Being atomic, it hands the bad reply to exactly one
        // request even if requests are served at the same time.
        auto answered = std::make_shared<std::atomic<int>>(0);
        server().setHandler("oa", "GET", kNews, [answered, category, bad](const devserver::Request &r) {
            const QString ca = r.query.value("newsCa").toString();
            // The order of the two tests matters: the count goes up only for the chosen category,
            // so requests for the other five cannot use up the single bad answer.
            if (ca == category && answered->fetch_add(1) == 0)
                return bad;
            // At most eight items are returned, matching the page's pageSize of 8. A shorter
            // category comes back whole, as category 3 does with six items, which is what the
            // later height check relies on.
            return Reply::json(KuaiboNewsService::news(ca).mid(0, 8));
        });
    }

    KuaiboFrontViewController *front = nullptr;
    BaseNavigationController *nav = nullptr;
};

TEST_F(KuaiboFrontViewControllerTest, SendsTheSevenRequestsTogetherWithTheTagsText)
{
    // An unset delegateTags and an empty list are different inputs: the first lets the manual tags
    // through, the second suppresses them. That is why the field is an optional and not a plain
    // list.
    struct Case {
        const char *name;
        std::optional<QStringList> delegateTags;
        QVariant manualTags;
        QString expected;
    };
    const QList<Case> cases{
        {"no tags at all", std::nullopt, QVariant(), ""},
        {"located tags", QStringList{"湖北省", "湖北省武汉市"}, QVariantList{"手动"}, "湖北省,湖北省武汉市"},
        {"empty located list wins", QStringList{}, QVariantList{"手动"}, ""},
        {"manual tags", std::nullopt, QVariantList{"一中", "二中"}, "一中,二中"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared and both tag sources are set before open(), since the counts and
        // queries checked below must belong to this case alone and the requests leave as the page
        // is shown.
        server().clearRequests();
        AppDelegate::shared().setTags(c.delegateTags);
        if (c.manualTags.isValid())
            platform::UserDefaults::standardUserDefaults().setObject(c.manualTags, "manualTags");
        else
            platform::UserDefaults::standardUserDefaults().removeObjectForKey("manualTags");
        open();
        // Seven is one batch request plus one for each of the six categories. Waiting for the
        // blocks as well lets the replies be handled before the page is torn down.
        ASSERT_TRUE(waitForRequests(7));
        ASSERT_TRUE(waitFor([&] { return allSettled(); }));
        EXPECT_EQ(front->title(), "快播平台");
        const auto batch = server().requests("oa", kBatch);
        ASSERT_EQ(batch.size(), 1);
        EXPECT_EQ(batch.first().method, "GET");
        // The whole map is compared, so an additional parameter fails the test just as a missing
        // one does. With no tags the key is still sent, with an empty value.
        EXPECT_EQ(batch.first().query, (QVariantMap{{"tags", c.expected}}));
        for (int ca = 1; ca <= 6; ++ca) {
            const auto sent = newsRequests(QString::number(ca));
            ASSERT_EQ(sent.size(), 1) << ca;
            EXPECT_EQ(sent.first().query, (QVariantMap{{"tags", c.expected}, {"ismore", "0"},
                                                      {"newsCa", QString::number(ca)}, {"pageSize", "8"}}));
        }
        // deleteLater() only takes effect once the event loop runs, so settling here removes this
        // page before the next case shows another one.
        nav->deleteLater();
        ScreenDriver::settle();
    }
}

TEST_F(KuaiboFrontViewControllerTest, BlocksShowTheirListsWithHeadersRowsAndHeights)
{
    open();
    ASSERT_TRUE(waitFor([&] { return allSettled(); }));
    // Item counts for categories 1 to 6, indexed by tag minus two. They cover a full page of
    // eight, shorter lists and a single item.
    const QList<int> sizes{8, 8, 6, 3, 8, 1};
    const int w = front->view()->width();
    KuaiboFrontTableView *batch = front->batchTableView();
    // The batch block has a fixed height of 220, of which its two rows take 100 + 90 = 190.
    EXPECT_EQ(batch->geometry(), QRect(10, 15, w - 20, 220));
    EXPECT_TRUE(batch->isKuaibo());
    EXPECT_TRUE(batch->actInView()->isHidden());
    EXPECT_FALSE(batch->tableView()->isHidden());
    ASSERT_EQ(batch->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(batch->tableView()->rectForRowAtIndexPath({0, 0}).height(), 100);
    EXPECT_EQ(batch->tableView()->rectForRowAtIndexPath({0, 1}).height(), 90);
    EXPECT_NE(qobject_cast<BigTableViewCell *>(batch->tableView()->cellForRowAtIndexPath({0, 0})), nullptr);
    auto *header = qobject_cast<TitleHeaderView *>(batch->tableView()->headerViewForSection(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "快播推送");

    // y holds the bottom edge of the block above. It starts at 235; the block with tag 2 then
    // begins at 250, is 90 * 8 + 220 = 940 high and moves y to 1190, so the block with tag 3
    // begins at 1205.
    int y = 15 + 220;
    for (int tag = 2; tag <= 7; ++tag) {
        SCOPED_TRACE(tag);
        KuaiboFrontTableView *b = front->block(tag);
        const int n = sizes[tag - 2];
        ASSERT_EQ(front->newsModelArray(tag).size(), n);
        EXPECT_FALSE(b->isKuaibo());
        EXPECT_EQ(b->geometry(), QRect(10, y + 15, w - 20, 90 * n + 220));
        y += 15 + 90 * n + 220;
        platform::TableView *t = b->tableView();
        // One row more than there are items: row 0 is the tall picture row, rows 1 to n - 1 are
        // ordinary, and row n is the look-more row. With a single item the loop below has nothing
        // to check and the look-more row is row 1.
        ASSERT_EQ(t->numberOfRowsInSection(0), n + 1);
        EXPECT_EQ(t->rectForRowAtIndexPath({0, 0}).height(), 240);
        for (int r = 1; r < n; ++r)
            EXPECT_EQ(t->rectForRowAtIndexPath({0, r}).height(), 90);
        EXPECT_EQ(t->rectForRowAtIndexPath({0, n}).height(), 40);
        auto *h = qobject_cast<TitleHeaderView *>(t->headerViewForSection(0));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->titleLabel()->text(), KuaiboNewsService::categoryNames()[tag - 2]);
        // The table is as tall as its content: header, rows, look-more row.
        EXPECT_EQ(t->height(), 30 + 240 + 90 * (n - 1) + 40);
    }
    // The scrolled content ends 10 below the last block. The six lists hold 34 items, so y ends at
    // 235 + 6 * 235 + 90 * 34 = 4705 and the content is 4715 high.
    EXPECT_EQ(front->scrollview()->contentSize(), QSize(w - 20, y + 10));
}

TEST_F(KuaiboFrontViewControllerTest, CellsShowTextDatePictureAndRedTitleForExamineTwo)
{
    open();
    ASSERT_TRUE(waitFor([&] { return allSettled(); }));
    // The push block has tag 2 and so shows category 1, whose first item fills the tall row.
    const QVariantMap first = KuaiboNewsService::news("1").first().toMap();
    auto *big = qobject_cast<KuaiboTableViewCell *>(front->pushTableView()->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->titleLabel()->text(), first.value("newsTitle").toString());
    EXPECT_EQ(big->contentLabel()->text(), first.value("newsSummary").toString());
    EXPECT_EQ(big->timeLabel()->text(), "2026-12-11");
    EXPECT_TRUE(big->fromLabel()->isHidden());
    // The first item gets the red title and the second stays black, so both outcomes of the colour
    // choice are seen within one table.
    EXPECT_EQ(big->titleLabel()->property("titleColor").value<QColor>(), NewsCellParts::examineRed());
    auto *common = qobject_cast<CommonTableViewCell *>(front->pushTableView()->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->titleLabel()->property("titleColor").value<QColor>(), QColor(Qt::black));

    // Pictures arrive from OABaseURL + thumbnailUrl; the missing one keeps the placeholder.
    const QString address = ServerConfig::OABaseURL() + first.value("thumbnailUrl").toString();
    // The picture loads after the cell is built, so its source has to be waited for. Only then
    // does a non-null pixmap say anything about the downloaded picture.
    ASSERT_TRUE(waitFor([&] { return big->myImageView()->property("imageSource").toString() == address; }));
    EXPECT_FALSE(big->myImageView()->pixmap().isNull());
    auto *missing = qobject_cast<CommonTableViewCell *>(front->thirdTableView()->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(missing, nullptr);
    // Waiting until no picture load is pending matters here: while a load is still running, the
    // placeholder could be showing merely because the answer had not come yet.
    ASSERT_TRUE(waitFor([&] { return NewsPicture::pending() == 0; }));
    EXPECT_EQ(missing->myImageView()->property("imageSource").toString(), NewsPicture::placeholderName());

    // A batch row: its text (the reply's fileContent), its source line.
    auto *batchRow = qobject_cast<BigTableViewCell *>(front->batchTableView()->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(batchRow, nullptr);
    const QVariantMap b0 = KuaiboNewsService::batch().first().toMap();
    EXPECT_EQ(batchRow->contentLabel()->text(), b0.value("fileContent").toString());
    EXPECT_EQ(batchRow->fromLabel()->text(), "来自：" + b0.value("inscribe").toString());
}

TEST_F(KuaiboFrontViewControllerTest, RecordsFromOddRepliesAndDatesInTheDeviceZone)
{
    // Numbers as text, nulls and missing keys; fileContent falls back to pushSummary.
    const auto news = KuaiboFrontViewController::parserNewsData(
        QVariantMap{{"clickCount", "12"}, {"praiseCount", QVariant::fromValue(nullptr)}, {"examine", "2"},
                    {"newsTitle", "t"}, {"publishTime", "1419825600000"}});
    // The text "12" is converted to a number, and a null count reads as 0. An absent key is left
    // as an invalid variant, and an input that is no map at all still yields a record, with its
    // title unset.
    EXPECT_EQ(news->clickCount(), 12);
    EXPECT_EQ(news->praiseCount(), 0);
    EXPECT_EQ(news->examine(), 2);
    EXPECT_FALSE(news->htmlUrl().isValid());
    EXPECT_EQ(KuaiboFrontViewController::parserNewsData(QVariant("x"))->newsTitle(), QVariant());

    const auto withSummary = KuaiboFrontViewController::parserData({{"fileTitle", "T"}, {"pushSummary", "摘要"}});
    EXPECT_EQ(withSummary->fileContent().toString(), "摘要");
    const auto withContent =
        KuaiboFrontViewController::parserData({{"fileContent", "正文"}, {"pushSummary", "摘要"}, {"read", 1}});
    // When both keys are present, fileContent wins over pushSummary. The read value given in the
    // input is not carried into the record, which stays unset for that field.
    EXPECT_EQ(withContent->fileContent().toString(), "正文");
    EXPECT_FALSE(withContent->read().isValid());
    EXPECT_FALSE(withContent->time().isValid());

    // Noon of 29 December 2014 in Shanghai: the calendar year, not the week's year.
    auto cell = std::make_unique<CommonTableViewCell>();
    auto noon = std::make_shared<KuaiboNews>();
    // 1419825600000 ms is 04:00 UTC on 29 December 2014, hence 12:00 at UTC+8. That Monday opens
    // ISO week 1 of 2015, so a week-based year in the date format would print 2015-12-29.
    noon->setPublishTime(QVariant(qint64(1419825600000)));
    cell->setKbNews(noon);
    EXPECT_EQ(cell->timeLabel()->text(), "2014-12-29");
}

TEST_F(KuaiboFrontViewControllerTest, AFailedBlockReloadsOnlyItsOwnRequest)
{
    struct Case {
        const char *name;
        Reply bad;
    };
    // Each of these must end in the failed state, including the well-formed but empty array: a
    // block with nothing to show offers a reload instead of an empty list.
    const QList<Case> cases{
        {"an object instead of an array", Reply::json(QVariantMap{{"result", 0}})},
        {"an empty array", Reply::json(QVariantList{})},
        {"an array of non-objects", Reply::json(QVariantList{1, "x", QVariant::fromValue(nullptr)})},
        {"a server error", Reply::raw("oops", "text/plain", 500)},
        {"not JSON", Reply::raw("<html></html>", "text/html")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's handler is dropped and a new one with a fresh counter is installed
        // before open(), so that this case's first request for category 3 gets the bad reply.
        server().clearOverrides();
        server().clearRequests();
        failCategoryOnce("3", c.bad);
        open();
        ASSERT_TRUE(waitFor([&] { return allSettled(); }));
        // The fourth block shows category 3, the one that was made to fail.
        KuaiboFrontTableView *fourth = front->fourthTableView();
        ASSERT_TRUE(fourth->isFail());
        EXPECT_TRUE(fourth->tableView()->isHidden());
        EXPECT_FALSE(fourth->reloadButton()->isHidden());
        EXPECT_EQ(fourth->reloadButton()->geometry(), fourth->rect());
        // A failed block has the height of a list with no items, 90 * 0 + 220, so the blocks below
        // it move up accordingly.
        EXPECT_EQ(fourth->height(), 220);
        // The others show their lists.
        EXPECT_TRUE(front->thirdTableView()->hasList());
        EXPECT_TRUE(front->fifTableView()->hasList());
        const int yFifth = front->fifTableView()->y();
        // QRect::bottom() is top + height - 1, so 1 is added to reach the real edge before the gap
        // of 15.
        EXPECT_EQ(yFifth, fourth->geometry().bottom() + 1 + 15);

        server().clearRequests();
        // What the block looks like when the page is told: loading again.
        struct Recorder : KuaiboFrontTableViewDelegate {
            // The flags start at the values that would fail the checks, so a call that never comes
            // cannot pass. Forwarding to the page at the end is essential, as it is the page that
            // sends the request again.
            KuaiboFrontViewController *page = nullptr;
            bool told = false, buttonHidden = false, spinning = false, failed = true;
            void clickReloadButtonWithKuaiboFrontTableView(KuaiboFrontTableView *b) override
            {
                told = true;
                buttonHidden = b->reloadButton()->isHidden();
                spinning = !b->actInView()->isHidden() && b->actInView()->isAnimating();
                failed = b->isFail();
                page->clickReloadButtonWithKuaiboFrontTableView(b);
            }
        } recorder;
        recorder.page = front;
        fourth->setDelegate(&recorder);
        ScreenDriver::tap(fourth->reloadButton());
        // These are read straight after the tap, without waiting, because the delegate call is
        // expected to happen during it. The recorded values show the block before the new reply
        // arrives.
        EXPECT_TRUE(recorder.told);
        EXPECT_TRUE(recorder.buttonHidden);
        EXPECT_TRUE(recorder.spinning);
        EXPECT_FALSE(recorder.failed);
        ASSERT_TRUE(waitFor([&] { return fourth->hasList(); }));
        // Only the block's own request (pictures aside).
        ASSERT_EQ(server().requests("oa", kNews).size(), 1);
        EXPECT_EQ(server().requests("oa", kNews).first().query.value("newsCa"), "3");
        EXPECT_TRUE(server().requests("oa", kBatch).isEmpty());
        // The block grew by its six items and pushed the next one down.
        EXPECT_EQ(fourth->height(), 90 * 6 + 220);
        // Going from no items to six adds 90 * 6 = 540 to the block, and the next block must shift
        // by the same amount.
        EXPECT_EQ(front->fifTableView()->y(), yFifth + 90 * 6);
        // The recorder is local to this pass of the loop, so the page is put back as delegate
        // before the recorder goes out of scope.
        fourth->setDelegate(front);
        nav->deleteLater();
        ScreenDriver::settle();
    }
}

TEST_F(KuaiboFrontViewControllerTest, ABatchOfOneRecordShowsOneRow)
{
    QVariantMap only = KuaiboNewsService::batch().first().toMap();
    // Set before open() so that the first batch request already gets the short list. The block
    // keeps its fixed 220 even with a single row, unlike the news blocks, which grow with their
    // items.
    server().setReply("oa", "GET", kBatch, Reply::json(QVariantList{only}));
    open();
    ASSERT_TRUE(waitFor([&] { return front->batchTableView()->hasList(); }));
    EXPECT_EQ(front->batchTableView()->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(front->batchTableView()->height(), 220);
}

TEST_F(KuaiboFrontViewControllerTest, TapsOpenTheDetailPageTheGreetingViewAndTheMoreList)
{
    open();
    ASSERT_TRUE(waitFor([&] { return allSettled(); }));
    const QVariantList batch = KuaiboNewsService::batch();

    // Batch row 1 has no page: the greeting view with its title and text.
    front->batchTableView()->tableView()->tapRowAtIndexPath({0, 1});
    ScreenDriver::settle();
    auto *bless = qobject_cast<BlessViewController *>(front->presentedViewController());
    ASSERT_NE(bless, nullptr);
    EXPECT_EQ(bless->labelString(), batch[1].toMap().value("fileTitle").toString());
    EXPECT_EQ(bless->contentString(), batch[1].toMap().value("fileContent").toString());
    // The greeting view is presented over the page and not pushed, so it is dismissed here, while
    // the pages opened below are popped.
    front->dismissViewControllerAnimated(false);
    ScreenDriver::settle();

    // Batch row 0 has a page: the detail page without a bar.
    front->batchTableView()->tableView()->tapRowAtIndexPath({0, 0});
    ScreenDriver::settle();
    auto *page = qobject_cast<HtmlViewController *>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), batch[0].toMap().value("fileTitle").toString());
    EXPECT_EQ(page->htmlStr(), ServerConfig::OABaseURL() + batch[0].toMap().value("htmlUrl").toString());
    EXPECT_EQ(page->htmlFilterStr(), ServerConfig::OABaseURL() + batch[0].toMap().value("htmlFilterImgUrl").toString());
    // The batch page carries no news item, whereas the page opened from a news row below does.
    EXPECT_EQ(page->news(), nullptr);
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    // A news row: the page titled with the category, with the item.
    front->fourthTableView()->tableView()->tapRowAtIndexPath({0, 1});
    ScreenDriver::settle();
    page = qobject_cast<HtmlViewController *>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    const QVariantMap item = KuaiboNewsService::news("3")[1].toMap();
    EXPECT_EQ(page->title(), item.value("categoryName").toString());
    ASSERT_NE(page->news(), nullptr);
    EXPECT_EQ(page->news()->newsCode(), item.value("newsCode"));
    EXPECT_EQ(page->htmlFilterStr(), ServerConfig::OABaseURL() + item.value("filterImgUrl").toString());
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    // The look-more row: the more list of the category.
    front->fourthTableView()->tableView()->tapRowAtIndexPath({0, 6});
    ScreenDriver::settle();
    auto *more = qobject_cast<LookMoreTableViewController *>(nav->topViewController());
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->titleString(), item.value("categoryName").toString());
    EXPECT_EQ(more->newsCategoryCode(), "3");
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    // Going to the history and back fetches nothing again.
    server().clearRequests();
    ScreenDriver::tap(ScreenDriver::findByName("historyButton"));
    ScreenDriver::settle();
    EXPECT_EQ(nav->topViewController()->title(), "快播消息");
    nav->popViewControllerAnimated(false);
    // An absence is being checked, so there is nothing to wait for; the pause gives an unwanted
    // request time to show up in the log.
    testsupport::settle(200);
    for (const auto &r : server().requests())
        EXPECT_NE(r.path, kNews);
}

// Through the window: the wheel and a drag over the blocks move the page; a tap on a row
// still opens it, and a drag that starts on a row opens nothing.
TEST_F(KuaiboFrontViewControllerTest, WheelAndDragOverTheBlocksScrollThePageAndTapsStillOpenRows)
{
    open();
    ASSERT_TRUE(waitFor([&] { return allSettled(); }));
    ScreenDriver::activateWindow();
    auto *page = qobject_cast<platform::ScrollView *>(ScreenDriver::findByName("scrollview", front->view()));
    ASSERT_NE(page, nullptr);
    // Without enough room to scroll, the wheel and drag checks below could not reach their
    // expected offsets.
    ASSERT_GT(page->maximumOffset().y(), 200) << "the blocks are taller than the screen";
    platform::TableView *rows = front->batchTableView()->tableView();
    const QRect row1 = rows->rectForRowAtIndexPath({0, 1});
    QWidget *cell = rows->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);

    ScreenDriver::wheelAt(cell, cell->rect().center(), -240);
    EXPECT_GT(page->contentOffset().y(), 0) << "the wheel over a block scrolls the page";
    ScreenDriver::wheelAt(cell, cell->rect().center(), 240);
    EXPECT_EQ(page->contentOffset().y(), 0);

    // The pointer moves up by 150, and the page must follow by at least 140, which leaves ten
    // pixels of tolerance.
    ScreenDriver::swipe(cell, cell->rect().center(), cell->rect().center() - QPoint(0, 150));
    EXPECT_GE(page->contentOffset().y(), 140) << "a drag over a block scrolls the page";
    // A row can react in two ways, by presenting the greeting view or by pushing a page, so both
    // are ruled out.
    EXPECT_EQ(front->presentedViewController(), nullptr) << "a drag is not a tap";
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // The drag left the page scrolled, so it goes back to the top before the row is clicked. The
    // click passes through the window, unlike tapRowAtIndexPath() in the earlier tests.
    page->setContentOffset({0, 0});
    ScreenDriver::settle();
    ScreenDriver::click(rows->contentView(), row1.center());
    EXPECT_NE(qobject_cast<BlessViewController *>(front->presentedViewController()), nullptr)
        << "a tap on a row still opens it";
}

} // namespace
