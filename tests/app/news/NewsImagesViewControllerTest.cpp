// The picture gallery against the news server, its pictures drawn at the sizes their
// addresses name.
#include "NewsScreenFixture.h"

#include "support/StarLook.h"

#include "data/ServerConfig.h"
#include "news/ButtomView.h"
#include "news/NewsImagesViewController.h"

#include "devserver/HeldReply.h"
#include "devserver/services/DemoPng.h"

#include "platform/kits/ShareKit.h"
#include "platform/kits/ShareSheet.h"
#include "model/JsonValue.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ViewTag.h"

#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLabel>
#include <QRegularExpression>
#include <QTextEdit>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::StarLook;
using testsupport::waitFor;
namespace E = devserver::NewsEndpoints;

namespace {

// Each test installs its replies on the server, opens a gallery through openGallery, and then
// waits for a visible result, because requests and picture downloads finish at their own time.
// Checks placed before such a wait could pass or fail by chance.
class NewsImagesViewControllerTest : public NewsScreenFixture {
protected:
    void SetUp() override
    {
        NewsScreenFixture::SetUp();
        // The ALateFavouriteStateDoesNotUndoATap test calls this again after clearOverrides, so
        // that the pictures are still answered for the gallery it opens second.
        servePictures();
    }
    // Pictures named "...-WxH.png" answer a picture of that size; "bad" ones answer text.
    void servePictures()
    {
        server().setHandler(E::kRole, "GET", "/velt_cms4m/upload/images/*", [](const devserver::Request &r) {
            // The pattern is anchored at the end, so only the last size in the name counts:
            // "gallery-111003-1-640x320.png" captures 640 and 320, while "bad.png" does not match.
            const auto m = QRegularExpression("-(\\d+)x(\\d+)\\.png$").match(r.path);
            // The text still goes out labelled as a PNG, so the content type gives no hint and
            // only decoding it can fail.
            if (!m.hasMatch())
                return Reply::raw("not a picture", "image/png");
            return Reply::raw(devserver::DemoPng::gradient(m.captured(1).toInt(), m.captured(2).toInt(), {0, 0, 0},
                                                           {255, 255, 255}),
                              "image/png");
        });
    }
    // Returns as soon as the server has logged a picture request, not when the reply is in, so
    // callers still wait for the models. An older request left in the log satisfies this wait at
    // once; tests that open several galleries clear the log or wait for more.
    NewsImagesViewController *openGallery(const QString &id = QStringLiteral("111003"))
    {
        auto *gallery = new NewsImagesViewController;
        // The id has to be set before the push, because opening the screen is what sends the
        // requests that carry it.
        gallery->setArticleId(id);
        open(gallery);
        // EXPECT and not ASSERT, since a fatal googletest assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(waitFor([&] { return !requestsTo(E::kPictures).isEmpty(); }));
        return gallery;
    }
    // Picture views are found by tag, 1000 for the first, 1001 for the second. The result is null
    // while there is no such view or it is not a QLabel, so a test waiting for a picture checks
    // the pointer first.
    QLabel *picture(NewsImagesViewController *g, int i)
    {
        return qobject_cast<QLabel *>(platform::ViewTag::viewWithTag(g->imageScrollview()->contentView(), 1000 + i));
    }
};

TEST_F(NewsImagesViewControllerTest, ThreePicturesPageWithCounterAndCaptions)
{
    NewsImagesViewController *g = openGallery();
    EXPECT_EQ(g->title(), "图集");
    ASSERT_TRUE(waitFor([&] { return g->imageModelArray().size() == 3; }));
    // The comparison covers the order of the keys as well as their names.
    EXPECT_EQ(keysInOrder(requestsTo(E::kPictures).first()), (QStringList{"page", "rows", "articleId"}));
    // One page of 320 for each picture: 960 wide and 464 high.
    EXPECT_EQ(g->imageScrollview()->contentSize(), QSize(3 * 320, 568 - 64 - 40));
    EXPECT_EQ(g->labelPage()->text(), "1/3");
    EXPECT_EQ(g->textViewContent()->toPlainText(), "第1张：校园安全演练现场。");
    EXPECT_EQ(JsonValue::text(g->imageModelArray().first()->IMAGEPATH()),
              ServerConfig::CMSBaseURL() + "/upload/images/gallery-111003-1-640x320.png");
    // The first picture is twice as wide as high: 160 high, centred.
    ASSERT_TRUE(waitFor([&] { return picture(g, 0) && !picture(g, 0)->pixmap().isNull(); }));
    // A 640x320 picture fitted to 320 wide is halved to 160 high, and the rest of the height is
    // split evenly above and below. The height is read from the view, so the expected position
    // follows the layout.
    const int sh = g->imageScrollview()->height();
    EXPECT_EQ(picture(g, 0)->geometry(), QRect(0, (sh - 160) / 2, 320, 160));

    // A drag of 240 points to the left turns one page, which puts the offset at 320; the counter
    // and the caption must follow it.
    ScreenDriver::swipe(g->imageScrollview(), QPoint(280, 150), QPoint(40, 150));
    ASSERT_TRUE(waitFor([&] { return g->imageScrollview()->contentOffset().x() == 320; }));
    ScreenDriver::settle();
    EXPECT_EQ(g->labelPage()->text(), "2/3");
    EXPECT_EQ(g->textViewContent()->toPlainText(), "第2张：校园安全演练现场。");
}

// Each case opens a new gallery on the same navigation stack and pops it at the end, so the cases
// share the server and must clean up their requests and toasts.
TEST_F(NewsImagesViewControllerTest, RepliesOfOtherShapesLeaveTheGalleryEmptyOrBlack)
{
    struct Case {
        const char *name;
        Reply reply;
        int pictures;
        const char *toast;
    };
    // A result that is an object counts as no pictures at all, even with an IMAGEPATH inside. In
    // the last case both entries count, though one path is empty and its description is a number,
    // so the counter reads "1/2".
    const Case cases[] = {
        {"no reply", Reply::drop(), 0, "请求超时"},
        {"empty result", Reply::json(QVariantMap{{"result", QVariantList()}}), 0, nullptr},
        {"result an object", Reply::json(QVariantMap{{"result", QVariantMap{{"IMAGEPATH", "/a.png"}}}}), 0, nullptr},
        {"a picture that is no picture and an empty path",
         Reply::json(QVariantMap{{"result", QVariantList{QVariantMap{{"IMAGEPATH", "/upload/images/bad.png"}},
                                                         QVariantMap{{"IMAGEPATH", ""}, {"IMAGEDESC", 5}}}}}),
         2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, openGallery would be satisfied by the request of the case before.
        server().clearRequests();
        server().setReply(E::kRole, "GET", E::kPictures, c.reply);
        NewsImagesViewController *g = openGallery();
        if (c.toast) {
            ASSERT_TRUE(waitFor([&] { return toastShown(c.toast, g->view()); }));
        }
        // The scheduler from the fixture is moved on by hand, so delayed work that is due gets its
        // turn before the checks.
        scheduler->advance(100);
        ScreenDriver::settle();
        if (c.pictures > 0) { // the reply may still be on its way
            ASSERT_TRUE(waitFor([&] { return g->imageModelArray().size() == c.pictures; }));
        }
        EXPECT_EQ(g->imageModelArray().size(), c.pictures);
        if (c.pictures == 0) {
            EXPECT_TRUE(g->labelPage()->text().isEmpty());
            // The bound admits both a width of 0 and the -1 of a default QSize.
            EXPECT_LE(g->imageScrollview()->contentSize().width(), 0);
        } else {
            EXPECT_EQ(g->labelPage()->text(), QString("1/%1").arg(c.pictures));
            // A null pixmap means something only after the downloads have ended; before that it
            // would just say that nothing has come yet.
            ASSERT_TRUE(waitFor([&] { return platform::ImageCache::sharedCache().pending() == 0; }));
            ScreenDriver::settle();
            EXPECT_TRUE(picture(g, 0)->pixmap().isNull());
            // A picture with an empty path still takes its whole page: the second starts at 320
            // and fills the height.
            EXPECT_EQ(picture(g, 1)->geometry(), QRect(320, 0, 320, g->imageScrollview()->height()));
        }
        clearToasts(g->view());
        nav->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(NewsImagesViewControllerTest, LoggedOutTheFavouriteIsSentWithoutUserAndTheReplyDecides)
{
    NewsImagesViewController *g = openGallery();
    EXPECT_EQ(keysInOrder(requestsTo(E::kIsFavourite).first()), QStringList{"articleId"});
    struct Case {
        const char *name;
        const char *result;
        const char *toast;
    };
    // The order matters: the refusal leaves the article uncollected, so the second tap sends an
    // insert again, and the accepted one last gives the state checked after the loop.
    for (const Case &c : {Case{"refused", "0", "收藏失败"}, Case{"accepted", "1", "收藏成功"}}) {
        SCOPED_TRACE(c.name);
        // The log is emptied so that the count of one below covers this tap alone.
        server().clearRequests();
        server().setReply(E::kRole, "GET", E::kInsertFavourite, Reply::json(QVariantMap{{"result", c.result}}));
        ScreenDriver::tap(g->bottomView()->collectionBtn());
        ASSERT_TRUE(waitFor([&] { return toastShown(c.toast, g->view()); }));
        ASSERT_EQ(requestsTo(E::kInsertFavourite).size(), 1);
        EXPECT_EQ(keysInOrder(requestsTo(E::kInsertFavourite).first()), QStringList{"articleId"});
        clearToasts(g->view());
    }
    EXPECT_TRUE(g->isCollected());
}

// The star shows what is stored. An answer to "is it a favourite?" that comes after the
// person has tapped the star was read before the tap and tells nothing new: the star keeps what
// the tap stored, and the gallery opened again shows the same.
TEST_F(NewsImagesViewControllerTest, ALateFavouriteStateDoesNotUndoATap)
{
    logIn();
    // The state answer is held until the test lets it go, after the tap.
    QMutex heldMutex;
    devserver::HeldReply held;
    server().setReply(E::kRole, "GET", E::kIsFavourite,
                      Reply::held(60'000, Reply::json(QVariantMap{{"result", "0"}}), [&](const devserver::HeldReply &h) {
                          const QMutexLocker lock(&heldMutex);
                          held = h;
                      }));
    NewsImagesViewController *g = openGallery();
    // The tap may come only after the server holds the question open; otherwise the state would
    // not have been asked before the tap.
    ASSERT_TRUE(waitFor([&] {
        const QMutexLocker lock(&heldMutex);
        return held.isOpen();
    }));
    // The application's answers as they finish (its completions run within the signal),
    // from its managers, which exist once it has asked.
    QStringList finished;
    // Context object of the connections. It is declared after the list and so destroyed before it,
    // which cuts the connections while the list they append to still exists.
    QObject guard;
    for (QNetworkAccessManager *manager : QCoreApplication::instance()->findChildren<QNetworkAccessManager *>())
        QObject::connect(manager, &QNetworkAccessManager::finished, &guard,
                         [&finished](QNetworkReply *reply) { finished << reply->url().path(); });
    QPushButton *star = g->bottomView()->collectionBtn();
    const StarLook empty = StarLook::of(star);
    // An empty box would also count as not filled, so the star must first be seen to be drawn.
    EXPECT_FALSE(empty.box.isEmpty()) << "no star to be seen";
    EXPECT_FALSE(empty.filled) << qPrintable(empty.describe());

    // The insert has no override here: the devserver's own service answers it, and the reopened
    // gallery below depends on what it stored.
    ScreenDriver::tap(star);
    ASSERT_TRUE(waitFor([&] { return toastShown("收藏成功", g->view()); }));
    EXPECT_TRUE(StarLook::of(star).filled) << qPrintable(StarLook::of(star).describe());
    // Now the state read before the tap arrives.
    {
        // The scope ends the lock before the next wait begins.
        const QMutexLocker lock(&heldMutex);
        ASSERT_TRUE(held.answer(Reply::json(QVariantMap{{"result", "0"}})));
    }
    // Without this wait the checks below could pass simply because the late answer had not been
    // handled yet.
    ASSERT_TRUE(waitFor([&] { return finished.filter(E::kIsFavourite).size() == 1; }))
        << "the late state answer reached the gallery";
    EXPECT_TRUE(StarLook::of(star).filled) << "the late answer emptied the star of a stored favourite";
    EXPECT_TRUE(g->isCollected());

    // What the server stored, as the gallery opened again reads it.
    server().clearOverrides();
    servePictures();
    clearToasts(g->view());
    NewsImagesViewController *again = openGallery();
    // The log still holds the first gallery's question, so the second gallery's makes two.
    ASSERT_TRUE(waitFor([&] { return requestsTo(E::kIsFavourite).size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return again->isCollected(); }));
    EXPECT_TRUE(StarLook::of(again->bottomView()->collectionBtn()).filled);
}

TEST_F(NewsImagesViewControllerTest, SharingLinksThePictureList)
{
    // Stands in for a real share service: it keeps what it is given and reports success at once,
    // which leads to the success toast checked at the end. Its name is the text tapped in the
    // share sheet.
    class Recording : public platform::ShareTarget {
    public:
        QString name() const override { return QStringLiteral("记录"); }
        void share(const platform::ShareContent &content, std::function<void(bool)> done) override
        {
            shared << content;
            done(true);
        }
        QList<platform::ShareContent> shared;
    };
    // The test keeps its own shared pointer so that it can read the recorded content after the kit
    // has used the target.
    auto target = std::make_shared<Recording>();
    platform::ShareKit::shared().addTarget(target);
    NewsImagesViewController *g = openGallery("222");
    ScreenDriver::tap(g->bottomView()->shareBtn());
    ASSERT_TRUE(ScreenDriver::tapText("记录", platform::ShareSheet::visibleSheet(g->view())));
    ScreenDriver::settle();
    ASSERT_EQ(target->shared.size(), 1);
    const QString link = ServerConfig::CMSBaseURL() + "/articleimagemanager/getArticlesImagesToInterface.action?articleId=222";
    EXPECT_EQ(target->shared.first().url, link);
    EXPECT_EQ(target->shared.first().text, link);
    EXPECT_EQ(target->shared.first().defaultText, "禾木安澜");
    EXPECT_EQ(target->shared.first().description, "禾木安澜图集分享");
    // The gallery shares the bundle's picture in its JPEG form, and it can be read.
    const QString picture = target->shared.first().imagePath;
    EXPECT_TRUE(picture.endsWith(".jpg")) << picture.toStdString();
    // The suffix says nothing about the bytes, so the reader has to recognise the format and
    // decode the picture as well.
    QImageReader reader(picture);
    EXPECT_EQ(reader.format(), "jpeg") << picture.toStdString();
    EXPECT_FALSE(reader.read().isNull()) << picture.toStdString();
    EXPECT_TRUE(toastShown("分享成功", g->view()));
}

} // namespace
