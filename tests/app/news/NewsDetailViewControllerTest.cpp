// The article page against the news server: the shared web view, the action bar, favourites,
// the comment count and sharing.
#include "NewsScreenFixture.h"

#include "data/ServerConfig.h"
#include "news/ButtomView.h"
#include "news/MyWebView.h"
#include "news/NewsDetailViewController.h"
#include "news/ReviewListViewController.h"
#include "news/ReviewNewsViewController.h"

#include "platform/kits/ShareKit.h"
#include "platform/kits/ShareSheet.h"

#include <QImageReader>
#include <QLabel>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace E = devserver::NewsEndpoints;

namespace {

// A share target that records what it was given and answers as told.
class RecordingTarget : public platform::ShareTarget {
public:
    QString name() const override { return QStringLiteral("记录"); }
    // Records the content first and then answers at once, inside the call, so the result is back
    // before share returns. A test sets the answer beforehand.
    void share(const platform::ShareContent &content, std::function<void(bool)> done) override
    {
        shared << content;
        done(succeed);
    }
    QList<platform::ShareContent> shared;
    bool succeed = true;
};

class NewsDetailViewControllerTest : public NewsScreenFixture {
protected:
    // Waits for the page to load, unless told not to: the loading overlay takes taps.
    NewsDetailViewController *openArticle(const QString &id = QStringLiteral("111001"),
                                          const QString &path = QString(), bool waitForLoad = true)
    {
        // Counted before the page opens, so that a second or third article in the same test waits
        // for its own two requests and is not satisfied by earlier ones.
        const qsizetype counts = requestsTo(E::kComments).size(), states = requestsTo(E::kIsFavourite).size();
        auto *page = new NewsDetailViewController;
        page->setArticleid(id);
        // Without an explicit path the address is built from the article id, as the server
        // publishes it.
        page->setNewsUrl(path.isEmpty() ? ServerConfig::CMSBaseURL() + QStringLiteral("/article/%1.html").arg(id) : path);
        open(page);
        // Expected and not asserted, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_TRUE(waitFor([&] {
            return requestsTo(E::kComments).size() == counts + 1 && requestsTo(E::kIsFavourite).size() == states + 1;
        }));
        if (waitForLoad) {
            // The web view is shared between pages, so its not loading is no proof by itself: it
            // may still show the previous article. The address has to be this page's and the
            // loading overlay has to be gone as well.
            EXPECT_TRUE(waitFor([&] {
                return page->mywebView()->url() == QUrl(page->newsUrl()) && !page->mywebView()->isLoading()
                    && !ScreenDriver::overlayTexts(page->view()).contains("正在加载");
            }, 30000));
        }
        ScreenDriver::settle();
        return page;
    }
};

TEST_F(NewsDetailViewControllerTest, LoggedOutTheRequestsGoWithoutUserAndTheFavouriteRefuses)
{
    NewsDetailViewController *page = openArticle();
    EXPECT_EQ(page->title(), "新闻详情");
    // The whole key list is compared, so a user id sent by mistake would fail here.
    EXPECT_EQ(keysInOrder(requestsTo(E::kComments).first()), (QStringList{"page", "rows", "articleId"}));
    EXPECT_EQ(requestsTo(E::kComments).first().query.value("rows"), "10");
    EXPECT_EQ(keysInOrder(requestsTo(E::kIsFavourite).first()), QStringList{"articleId"});

    ScreenDriver::tap(page->bottomView()->collectionBtn());
    EXPECT_TRUE(toastShown("请登录后操作", page->view()));
    // Gives a wrongly sent request time to be recorded before its absence is checked.
    ScreenDriver::settle();
    EXPECT_TRUE(requestsTo(E::kInsertFavourite).isEmpty());
    EXPECT_TRUE(requestsTo(E::kDeleteFavourite).isEmpty());
}

TEST_F(NewsDetailViewControllerTest, TheBarHasFourButtonsEvenlySpacedOnA320WideScreen)
{
    NewsDetailViewController *page = openArticle();
    ButtomView *bar = page->bottomView();
    // The page is 568 - 64 = 504 high; the bar takes the lowest 40, so it starts at 464.
    EXPECT_EQ(bar->geometry(), QRect(0, 568 - 64 - 40, 320, 40));
    const QList<QPushButton *> buttons{bar->collectionBtn(), bar->reviewBtn(), bar->moreReviewBtn(), bar->shareBtn()};
    // The buttons are 30 wide and start 70 apart, which leaves gaps of 40.
    const QList<int> xs{40, 110, 180, 250};
    const QStringList images{"collectionImage.png", "reviewimage.png", "morereviewimage.png", "shareimage.png"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->geometry(), QRect(xs[i], 5, 30, 30)) << i;
        EXPECT_EQ(imageName(buttons[i]), images[i]);
    }
    // The badge starts at 192, within the third button (180 to 210), and reaches past its right
    // edge.
    EXPECT_EQ(bar->moreLabel()->geometry(), QRect(192, 7, 25, 10));
    // The web view ends at 464, exactly where the bar starts, so neither covers the other.
    EXPECT_EQ(page->mywebView()->geometry(), QRect(0, 0, 320, 568 - 64 - 40));
}

TEST_F(NewsDetailViewControllerTest, TheCountBadgeShowsANonZeroTotal)
{
    struct Case {
        const char *name;
        QVariant reply;
        bool shown;
        QString text;
    };
    // A total may come as a number or as text. Zero, a missing total, a total that is an object
    // and a reply that is a list all keep the badge hidden.
    const Case cases[] = {
        {"total 7", QVariantMap{{"total", 7}, {"rows", QVariantList()}}, true, "7"},
        {"total as text", QVariantMap{{"total", "12"}}, true, "12"},
        {"total 0", QVariantMap{{"total", 0}}, false, ""},
        {"no total", QVariantMap{{"rows", QVariantList()}}, false, ""},
        {"total an object", QVariantMap{{"total", QVariantMap{{"n", 3}}}}, false, ""},
        {"a list", QVariantList{1, 2}, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // Set before the page opens, because opening it asks for the count.
        server().setReply(E::kRole, "GET", E::kComments, Reply::json(c.reply));
        NewsDetailViewController *page = openArticle();
        // For the hidden cases this can hold at once, before the reply has been handled, so the
        // check is repeated after settling.
        ASSERT_TRUE(waitFor([&] { return page->bottomView()->moreLabel()->isVisible() == c.shown; }));
        ScreenDriver::settle();
        EXPECT_EQ(page->bottomView()->moreLabel()->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(page->bottomView()->moreLabel()->text(), c.text);
        }
        nav->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(NewsDetailViewControllerTest, FavouriteStateInsertAndDelete)
{
    // Logged in before any page opens, so that the requests carry the user id.
    logIn();
    struct Case {
        const char *name;
        const char *state;      // the favourite-state reply
        const char *afterState; // the picture then
        const char *sentTo;     // where the tap goes
        const char *answer;     // its reply
        const char *toast;
        const char *afterTap;
    };
    // The state decides both the picture and what the tap does: a collected article is deleted,
    // otherwise it is inserted. A refusal keeps the picture as it was. State 2 is taken as not
    // collected, so its tap inserts.
    const Case cases[] = {
        {"collected, deleted", "1", "hadcollectionImage.png", E::kDeleteFavourite, "1", "取消收藏成功", "collectionImage.png"},
        {"collected, delete refused", "1", "hadcollectionImage.png", E::kDeleteFavourite, "0", "取消收藏失败",
         "hadcollectionImage.png"},
        {"not collected, inserted", "0", "collectionImage.png", E::kInsertFavourite, "1", "收藏成功", "hadcollectionImage.png"},
        {"not collected, insert refused", "0", "collectionImage.png", E::kInsertFavourite, "0", "收藏失败",
         "collectionImage.png"},
        {"state 2 changes nothing", "2", "collectionImage.png", E::kInsertFavourite, "1", "收藏成功", "hadcollectionImage.png"},
    };
    int article = 111001;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A page of its own each time, so that its load is told apart from the last one.
        const QString id = QString::number(article++);
        server().clearRequests();
        server().setReply(E::kRole, "GET", E::kIsFavourite, Reply::json(QVariantMap{{"result", c.state}}));
        server().setReply(E::kRole, "GET", c.sentTo, Reply::json(QVariantMap{{"result", c.answer}}));
        NewsDetailViewController *page = openArticle(id);
        // Compared with the logged-out page, the user id is the one key added.
        EXPECT_EQ(keysInOrder(requestsTo(E::kIsFavourite).first()), (QStringList{"articleId", "userId"}));
        EXPECT_EQ(requestsTo(E::kComments).first().query.value("userId"), "U0001");
        // Checked before the tap, to show that this picture comes from the state reply alone.
        EXPECT_EQ(imageName(page->bottomView()->collectionBtn()), QString(c.afterState));
        ScreenDriver::tap(page->bottomView()->collectionBtn());
        ASSERT_TRUE(waitFor([&] { return !requestsTo(c.sentTo).isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return toastShown(c.toast, page->view()); }));
        EXPECT_EQ(requestsTo(c.sentTo).first().query.value("articleId"), id);
        EXPECT_EQ(imageName(page->bottomView()->collectionBtn()), QString(c.afterTap));
        clearToasts(page->view());
        nav->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(NewsDetailViewControllerTest, TheBarOpensTheCommentScreensWithTheArticle)
{
    NewsDetailViewController *page = openArticle("111018");
    ScreenDriver::tap(page->bottomView()->reviewBtn());
    // A cast to the wrong screen type gives null, so the assertion also tells which screen was
    // opened.
    auto *writer = qobject_cast<ReviewNewsViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->articleId(), "111018");
    // The writing screen covers the bar and has to go before the next button can be tapped.
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();
    ScreenDriver::tap(page->bottomView()->moreReviewBtn());
    auto *list = qobject_cast<ReviewListViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->articleId(), "111018");
}

TEST_F(NewsDetailViewControllerTest, OneSharedWebViewMovesToEachPageAndAReleasedPageHearsNothing)
{
    NewsDetailViewController *first = openArticle("111001");
    MyWebView *web = first->mywebView();
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }, 30000));
    // A widget has one parent at a time, so the parent tells which page holds the shared view.
    EXPECT_EQ(web->parentWidget(), first->view());

    server().clearRequests();
    NewsDetailViewController *second = openArticle("111002");
    EXPECT_EQ(second->mywebView(), web);
    EXPECT_EQ(web->parentWidget(), second->view());
    // The page is converted to its delegate base first, so that two pointers of the same type are
    // compared.
    EXPECT_EQ(web->currentDelegate(), static_cast<platform::WebViewDelegate *>(second));
    EXPECT_TRUE(waitFor([&] { return !web->isLoading() && ScreenDriver::overlays(second->view()).isEmpty(); }, 30000));
    EXPECT_TRUE(ScreenDriver::overlays(first->view()).isEmpty()) << "the page below got no load events";

    // Both pages go; the shared view stays and serves the next page.
    nav->popViewControllerAnimated(false);
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // Asks for the view without creating one, so equality shows that the same object survived. Qt
    // deletes child widgets with their parent, so the view must be out of a page's view before
    // that goes.
    EXPECT_EQ(MyWebView::instanceIfMade(), web);
    // The delegate is cleared with the page, or the next load event would reach a deleted object.
    EXPECT_EQ(web->currentDelegate(), nullptr);
    // A page opened after the others have gone must take over the surviving view, not make a
    // second one.
    NewsDetailViewController *third = openArticle("111003");
    EXPECT_EQ(third->mywebView(), web);
    EXPECT_TRUE(waitFor([&] { return !web->isLoading(); }, 30000));
    EXPECT_EQ(web->url().path(), "/velt_cms4m/article/111003.html");
}

TEST_F(NewsDetailViewControllerTest, AFailedPageToastsHalfASecondAfterTheOverlayGoes)
{
    // Loading is not awaited, since it must fail here and the overlay has to be seen while it is
    // up.
    NewsDetailViewController *page = openArticle("111001", QStringLiteral("http://127.0.0.1:1/never.html"), false);
    // The overlay shows while the page loads and goes when the load fails.
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlayTexts(page->view()).contains("正在加载"); }, 30000));
    // Only after the overlay was seen does its absence mean that the load has ended.
    ASSERT_TRUE(waitFor([&] { return !ScreenDriver::overlayTexts(page->view()).contains("正在加载"); }, 30000));
    ScreenDriver::settle();
    EXPECT_FALSE(ScreenDriver::overlayTexts(page->view()).contains("正在加载"));
    EXPECT_FALSE(toastShown("加载失败", page->view()));
    // Nothing at 499 and the toast one step later put the delay at exactly 500. The clock moves
    // only by these calls, so the test does not depend on real time.
    scheduler->advance(499);
    EXPECT_FALSE(toastShown("加载失败", page->view()));
    scheduler->advance(1);
    EXPECT_TRUE(toastShown("加载失败", page->view()));
}

TEST_F(NewsDetailViewControllerTest, SharingGivesTheArticleAndToastsOnlyOnSuccess)
{
    auto target = std::make_shared<RecordingTarget>();
    // Registered before the sheet is opened, so that it is among the choices.
    platform::ShareKit::shared().addTarget(target);
    NewsDetailViewController *page = openArticle();
    for (bool succeed : {true, false}) {
        SCOPED_TRACE(succeed);
        target->succeed = succeed;
        // Emptied each round, so that the size of 1 below belongs to this share alone.
        target->shared.clear();
        ScreenDriver::tap(page->bottomView()->shareBtn());
        platform::ShareSheet *sheet = platform::ShareSheet::visibleSheet(page->view());
        ASSERT_NE(sheet, nullptr);
        // The search is limited to the sheet, so the same text elsewhere on the page cannot be
        // tapped.
        ASSERT_TRUE(ScreenDriver::tapText("记录", sheet));
        ScreenDriver::settle();
        ASSERT_EQ(target->shared.size(), 1);
        const platform::ShareContent &c = target->shared.first();
        EXPECT_EQ(c.text, page->newsUrl());
        EXPECT_EQ(c.defaultText, page->newsUrl());
        EXPECT_EQ(c.url, page->newsUrl());
        EXPECT_EQ(c.title, "禾木安澜");
        EXPECT_EQ(c.description, "新闻信息");
        // The reader gives an empty format for a file it cannot read, so this also shows that the
        // path leads to a real image.
        EXPECT_EQ(QImageReader(c.imagePath).format(), "png") << c.imagePath.toStdString();
        // One line covers both rounds: the toast must appear when the target reports success and
        // must not when it reports failure.
        EXPECT_EQ(toastShown("分享成功", page->view()), succeed);
        clearToasts(page->view());
    }
}

// A link inside the article (下一篇) opens the next article in the same web view: the bar
// then speaks for the article on show, its count, its favourite, its comments and its share.
TEST_F(NewsDetailViewControllerTest, TheBarFollowsTheArticleOpenedByALinkInThePage)
{
    logIn();
    auto target = std::make_shared<RecordingTarget>();
    platform::ShareKit::shared().addTarget(target);
    NewsDetailViewController *page = openArticle("111001");
    MyWebView *web = page->mywebView();
    // The first article's count has to be on show before the link is clicked, so that the later 9
    // is a real change.
    ASSERT_TRUE(waitFor([&] { return page->bottomView()->moreLabel()->text() == "8"; }));

    // Click the link where the page draws it.
    QString rect;
    // The script returns the middle of the link as text, "x,y", rounded to whole pixels. The
    // answer arrives later through the callback, which writes to a local variable by reference, so
    // the test has to wait for it here.
    web->evaluateJavaScript(QStringLiteral("(function(){var r=document.getElementById('next').getBoundingClientRect();"
                                           "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()"),
                            [&](const QString &r) { rect = r; });
    ASSERT_TRUE(waitFor([&] { return !rect.isEmpty(); }, 30000));
    const QPoint at(rect.section(',', 0, 0).toInt(), rect.section(',', 1, 1).toInt());
    // The click goes to the inner widget lying at that point, with the point mapped into its
    // coordinates, because that widget receives the mouse and not the outer view.
    QWidget *surface = web->childAt(at);
    ASSERT_NE(surface, nullptr);
    ScreenDriver::click(surface, surface->mapFrom(web, at));
    // Both halves are needed: the address may change while the page is still loading, and not
    // loading also holds before the click has taken effect.
    ASSERT_TRUE(waitFor([&] { return web->url().path().endsWith("/article/111002.html") && !web->isLoading(); }, 30000));
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlays(page->view()).isEmpty(); }));

    // The count and the favourite state of the article on show were asked for and shown.
    ASSERT_TRUE(waitFor([&] { return requestsTo(E::kComments).size() == 2 && requestsTo(E::kIsFavourite).size() == 2; }));
    // The list still holds the first article's request, so the last entry is the one to look at.
    EXPECT_EQ(requestsTo(E::kComments).last().query.value("articleId"), "111002");
    EXPECT_EQ(requestsTo(E::kIsFavourite).last().query.value("articleId"), "111002");
    ASSERT_TRUE(waitFor([&] { return page->bottomView()->moreLabel()->text() == "9"; }));
    EXPECT_EQ(page->articleid(), "111002");
    // The page's own address has to follow the web view, since sharing is based on it.
    EXPECT_EQ(page->newsUrl(), web->url().toString());

    ScreenDriver::tap(page->bottomView()->collectionBtn());
    ASSERT_TRUE(waitFor([&] { return requestsTo(E::kInsertFavourite).size() == 1; }));
    EXPECT_EQ(requestsTo(E::kInsertFavourite).first().query.value("articleId"), "111002");
    ASSERT_TRUE(waitFor([&] { return toastShown("收藏成功", page->view()); }));
    clearToasts(page->view());

    ScreenDriver::tap(page->bottomView()->moreReviewBtn());
    auto *list = qobject_cast<ReviewListViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->articleId(), "111002");
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    // A comment written from the bar goes to the article on show.
    ScreenDriver::tap(page->bottomView()->reviewBtn());
    auto *writer = qobject_cast<ReviewNewsViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(writer, nullptr);
    // Typed keys go to the focused field of the active window, so the window is activated and the
    // field clicked before typing.
    ScreenDriver::activateWindow();
    ScreenDriver::click(writer->textView());
    ScreenDriver::typeKeys("next one");
    ASSERT_TRUE(ScreenDriver::tapText("发送"));
    ASSERT_TRUE(waitFor([&] { return requestsTo(E::kWriteComment).size() == 1; }));
    // The comment is posted, so its article id is in the form, whereas the requests above carry it
    // in the query.
    EXPECT_EQ(requestsTo(E::kWriteComment).first().form.value("articleId"), "111002");
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    ScreenDriver::tap(page->bottomView()->shareBtn());
    platform::ShareSheet *sheet = platform::ShareSheet::visibleSheet(page->view());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ScreenDriver::tapText("记录", sheet));
    ScreenDriver::settle();
    ASSERT_EQ(target->shared.size(), 1);
    // Only the end is compared, so the server's own address does not matter.
    EXPECT_TRUE(target->shared.first().url.endsWith("/article/111002.html")) << qPrintable(target->shared.first().url);
}

} // namespace
