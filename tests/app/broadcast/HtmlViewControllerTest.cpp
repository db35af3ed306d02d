/*
 * Checks the page that shows a broadcast or a news item in a web view: which address it loads on
 * which network, its bar with counts and praise, sharing, and the failure text. Tests build a page
 * with broadcastPage() or newsItem(), then open() pushes it onto a navigation controller. The
 * network status and the server's replies have to be set before open(), because the page chooses
 * its address, or asks, as it opens.
 */
#include "broadcast/HtmlUnderView.h"
#include "broadcast/HtmlViewController.h"
#include "data/ServerConfig.h"
#include "core/BaseNavigationController.h"

#include "devserver/services/KuaiboNewsService.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ShownTexts.h"
#include "support/Wait.h"

#include "platform/kits/ShareKit.h"
#include "platform/kits/ShareSheet.h"
#include "platform/net/Reachability.h"

#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

using devserver::KuaiboNewsService;
using devserver::Reply;
using platform::Reachability;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

class HtmlViewControllerTest : public testsupport::AppServerFixture {
protected:
    void TearDown() override
    {
        // The forced status is static and outlives a test, so it goes back to WiFi here; otherwise
        // a test that left it on mobile would bring up the question in the next one.
        Reachability::setForcedStatus(Reachability::ReachableViaWiFi);
        AppServerFixture::TearDown();
    }
    // The page is pushed over an empty root, which gives a later pop something to return to. The
    // page must be fully set up when it is passed in.
    HtmlViewController *open(HtmlViewController *page)
    {
        root = new platform::ViewController;
        nav = new BaseNavigationController(root);
        ScreenDriver::show(nav);
        nav->pushViewController(page, false);
        ScreenDriver::settle();
        return page;
    }
    // Gives the page both addresses, with and without pictures, but no news item; such a page
    // opens with its bar hidden.
    HtmlViewController *broadcastPage()
    {
        const QVariantMap b = KuaiboNewsService::batch().first().toMap();
        auto *page = new HtmlViewController;
        page->setTitleStr(b.value("fileTitle").toString());
        page->setHtmlStr(ServerConfig::OABaseURL() + b.value("htmlUrl").toString());
        page->setHtmlFilterStr(ServerConfig::OABaseURL() + b.value("htmlFilterImgUrl").toString());
        return page;
    }
    // Entries in change replace the defaults, so a test can spoil a single field, such as
    // newsCode. The two counts differ in type on purpose of coverage: 12 is a number and "3" is
    // text, and both must come out as label text.
    std::shared_ptr<KuaiboNews> newsItem(QVariantMap change = {})
    {
        QVariantMap item = KuaiboNewsService::news("2").first().toMap();
        item["clickCount"] = 12;
        item["praiseCount"] = "3";
        for (auto it = change.begin(); it != change.end(); ++it)
            item[it.key()] = it.value();
        return KuaiboNews::fromReply(item);
    }
    // The last of the visible alerts, or null when there is none, so a test can also check that no
    // question was asked.
    platform::AlertView *alert()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // The server lists its requests by path, while the page holds full addresses.
    QString pathOf(const QString &address) { return QUrl(address).path(); }

    platform::ViewController *root = nullptr;
    BaseNavigationController *nav = nullptr;
};

TEST_F(HtmlViewControllerTest, OnWiFiABroadcastLoadsItsPageAtOnceWithoutTheBar)
{
    Reachability::setForcedStatus(Reachability::ReachableViaWiFi);
    HtmlViewController *page = open(broadcastPage());
    EXPECT_EQ(page->title(), KuaiboNewsService::batch().first().toMap().value("fileTitle").toString());
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(page->loadedUrl(), QUrl(page->htmlStr()));
    EXPECT_TRUE(page->underView()->isHidden());
    EXPECT_EQ(page->webView()->geometry(), page->view()->rect());
    // The web view really asks the server for the page.
    ASSERT_TRUE(waitFor([&] { return !server().requests("oa", pathOf(page->htmlStr())).isEmpty(); }));
    // The address without pictures must stay untouched on WiFi; one request for it would mean that
    // both pages were loaded.
    EXPECT_TRUE(server().requests("oa", pathOf(page->htmlFilterStr())).isEmpty());
}

TEST_F(HtmlViewControllerTest, OffWiFiTheQuestionComesFirstAndItsAnswerChoosesThePage)
{
    struct Case {
        const char *name;
        Reachability::Status status;
        int button;
        bool full;
    };
    // The button number is an index into the titles checked below: 0 is 不启用 and 1 is 启用. Turning
    // the mode on leads to the page without pictures, so button 1 goes with full = false. An
    // unknown status asks just as a mobile one does.
    const QList<Case> cases{
        {"mobile, 启用", Reachability::ReachableViaWWAN, 1, false},
        {"mobile, 不启用", Reachability::ReachableViaWWAN, 0, true},
        {"not reachable, 启用", Reachability::NotReachable, 1, false},
        {"not known yet, 不启用", Reachability::Unknown, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reachability::setForcedStatus(c.status);
        ScreenDriver::settle();
        HtmlViewController *page = open(broadcastPage());
        platform::AlertView *question = alert();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title(), "当前处于移动网络");
        EXPECT_EQ(question->message(), "移动网络是否开启无图模式？");
        EXPECT_EQ(question->buttonTitles(), (QStringList{"不启用", "启用"}));
        // Nothing may load before the answer, or the pictures would already cost mobile data.
        EXPECT_TRUE(page->loadedUrl().isEmpty());
        question->pressButton(c.button);
        ScreenDriver::settle();
        EXPECT_EQ(page->loadedUrl(), QUrl(c.full ? page->htmlStr() : page->htmlFilterStr()));
        // deleteLater() takes effect only when the event loop runs, hence the settle after it. The
        // next case then builds its own navigation controller.
        nav->deleteLater();
        ScreenDriver::settle();
    }
}

TEST_F(HtmlViewControllerTest, NewsShowsItsCountsAndIsPraisedOncePerOpening)
{
    HtmlViewController *page = open(HtmlViewController::forNews(newsItem()));
    const int h = page->view()->height();
    const int w = page->view()->width();
    EXPECT_FALSE(page->underView()->isHidden());
    // The bar takes the lowest 40 points and the web view the rest: in a view 600 high the bar
    // starts at 560 and the web view is 560 high.
    EXPECT_EQ(page->underView()->geometry(), QRect(0, h - 40, w, 40));
    EXPECT_EQ(page->webView()->geometry(), QRect(0, 0, w, h - 40));
    EXPECT_EQ(page->underView()->readCountLabel()->text(), "12");
    EXPECT_EQ(page->underView()->praiseLabel()->text(), "3");

    const QString praise = "/velt_oa/" + HtmlViewController::praisePath();
    ScreenDriver::tap(page->underView()->praiseButton());
    // The count goes from 3 to 4 right after the tap, before the test has waited for any request,
    // so it does not depend on the server's answer.
    EXPECT_EQ(page->underView()->praiseLabel()->text(), "4");
    EXPECT_EQ(page->underView()->praiseButton()->property("imageName").toString(), "news_praise_ok.png");
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", praise).size() == 1; }));
    EXPECT_EQ(server().requests("oa", praise).first().query,
              (QVariantMap{{"newsCode", KuaiboNewsService::news("2").first().toMap().value("newsCode")}}));
    // A second tap on the same opening must change neither the label nor the number of requests;
    // the 200 ms give a wrong second request time to arrive.
    ScreenDriver::tap(page->underView()->praiseButton());
    testsupport::settle(200);
    EXPECT_EQ(page->underView()->praiseLabel()->text(), "4");
    EXPECT_EQ(server().requests("oa", praise).size(), 1);

    // A new opening of the same item may praise again. The popped page is released, so
    // keep its item first.
    const auto item = page->news();
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();
    auto *again = HtmlViewController::forNews(item);
    nav->pushViewController(again, false);
    ScreenDriver::settle();
    ScreenDriver::tap(again->underView()->praiseButton());
    // The total is 2 because the requests of the first opening were not cleared.
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", praise).size() == 2; }));
}

TEST_F(HtmlViewControllerTest, NewsWithoutACodeCannotBePraised)
{
    // The key stays in the item with a null value, which is how a JSON null arrives, and must
    // count as having no code.
    HtmlViewController *page = open(HtmlViewController::forNews(newsItem({{"newsCode", QVariant::fromValue(nullptr)}})));
    ScreenDriver::tap(page->underView()->praiseButton());
    testsupport::settle(200);
    // The count stays at the 3 from newsItem(): without a code the tap is not even shown as a
    // praise.
    EXPECT_EQ(page->underView()->praiseLabel()->text(), "3");
    EXPECT_FALSE(page->isPraise());
    EXPECT_TRUE(server().requests("oa", "/velt_oa/" + HtmlViewController::praisePath()).isEmpty());
}

TEST_F(HtmlViewControllerTest, SharingHandsTheFullPageToTheChosenTargetAndToastsOnlyOnSuccess)
{
    QList<QUrl> opened;
    bool openerTakes = true;
    platform::ShareKit &kit = platform::ShareKit::shared();
    // The opener takes the browser's place: it records the address and answers with openerTakes.
    // Both are captured by reference, so a case changes the answer just by setting the variable.
    kit.setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return openerTakes;
    });
    kit.registerApp("appkey");
    kit.connectTencentWeibo("tw", "secret", "http://example.invalid/");
    kit.connectQZone("qz", "secret");
    kit.connectQQ("qz");
    kit.connectWeChat("wx");

    // Loaded without pictures: the share still links the full page.
    Reachability::setForcedStatus(Reachability::ReachableViaWWAN);
    HtmlViewController *page = open(HtmlViewController::forNews(newsItem()));
    ASSERT_NE(alert(), nullptr);
    // Button 1 turns the pictures off, which makes the loaded address differ from the one the
    // share must carry.
    alert()->pressButton(1);
    ASSERT_EQ(page->loadedUrl(), QUrl(page->htmlFilterStr()));

    struct Case {
        const char *name;
        QString target; // empty: cancel
        bool openerTakes;
        bool toast;
    };
    const QList<Case> cases{
        {"QQ空间", "QQ空间", true, true},
        {"新浪微博", "新浪微博", true, true},
        {"WeChat has no web share", "微信好友", true, false},
        {"the browser refuses", "QQ", false, false},
        {"cancelled", "", true, false},
    };
    testsupport::ShownTexts shown;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        openerTakes = c.openerTakes;
        // Starts a new stretch of the record; without it the toast of the first case would still
        // be counted in the later ones.
        shown.mark();
        ScreenDriver::tap(page->underView()->shareButton());
        platform::ShareSheet *sheet = platform::ShareSheet::visibleSheet(page->view());
        ASSERT_NE(sheet, nullptr);
        for (const QString name : {"新浪微博", "腾讯微博", "QQ空间", "QQ", "微信好友", "微信朋友圈", "取消"})
            EXPECT_NE(ScreenDriver::findOne(name, sheet), nullptr) << name.toStdString();
        // An empty target stands for the cancel button, so cancelling takes the same path through
        // the sheet as choosing.
        ASSERT_TRUE(ScreenDriver::tapText(c.target.isEmpty() ? QString("取消") : c.target, sheet));
        if (c.toast) {
            // The wait comes first because the toast need not be up directly after the tap.
            EXPECT_TRUE(shown.waitForOverlay("分享成功"));
        }
        ScreenDriver::settle();
        // The sheet has to close whatever the outcome, also after a refusal or a cancel.
        EXPECT_EQ(platform::ShareSheet::visibleSheet(page->view()), nullptr);
        EXPECT_EQ(shown.toasts(), c.toast ? QStringList{"分享成功"} : QStringList());
        if (c.target == "QQ空间") {
            ASSERT_EQ(opened.size(), 1);
            // The parameters are percent-encoded in the address, so they are read fully decoded to
            // compare with the plain title, summary and page address.
            const QUrlQuery q(opened.first());
            EXPECT_EQ(q.queryItemValue("url", QUrl::FullyDecoded), page->htmlStr());
            EXPECT_EQ(q.queryItemValue("title", QUrl::FullyDecoded), page->news()->newsTitle().toString());
            EXPECT_EQ(q.queryItemValue("summary", QUrl::FullyDecoded), page->news()->newsSummary().toString());
            EXPECT_EQ(q.queryItemValue("desc", QUrl::FullyDecoded), "新闻信息");
        }
        // In these two cases the opener must not even be called. The refused QQ case is not
        // checked here.
        if (c.target.isEmpty() || c.target == "微信好友") {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

TEST_F(HtmlViewControllerTest, APageThatFailsToLoadShowsItsFailureText)
{
    HtmlViewController *page = broadcastPage();
    // The dropped reply is scripted before open(), since on WiFi the page starts loading as it
    // opens.
    server().setReply("oa", "GET", pathOf(page->htmlStr()), Reply::drop());
    open(page);
    EXPECT_TRUE(page->failLabel()->isHidden());
    // The web view reports a failed load in its own time, so up to 20000 ms are allowed.
    ASSERT_TRUE(waitFor([&] { return page->failLabel()->isVisible(); }, 20000));
    EXPECT_EQ(page->failLabel()->text(), "页面加载失败");
}

} // namespace
