/*
 * Drives image views against a local development server and checks which picture they show and
 * what the shared cache keeps. A test sets the reply for a path, hands a view the address, and
 * waits for imageLoaded or for the cache's pending count, since a download is answered later
 * through the event loop. The server's list of requests then tells whether a picture was
 * downloaded or came from the cache. The rounded corners are tested without a server, by rendering
 * a view and reading its pixels.
 */
#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>

using devserver::Reply;
using platform::ImageCache;
using platform::ImageView;

namespace {
// Encodes an 8 by 8 picture of one colour as PNG in memory, so that a single pixel tells which
// reply a view is showing.
QByteArray png(const QColor &c)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

class ImageViewTest : public testsupport::DevServerFixture {
protected:
    // The path is appended as it stands, so it goes without a leading slash: "img/a.png" here asks
    // for what setReply registers as "/velt_oa/img/a.png".
    QUrl address(const QString &path) { return QUrl(server().baseAddress("oa") + path); }
};
} // namespace

TEST_F(ImageViewTest, PlaceholderFirstThenTheDownloadedPictureKeptOnDiskAndInMemory)
{
    server().setReply("oa", "GET", "/velt_oa/img/a.png", Reply::raw(png(Qt::red), "image/png"));
    QPixmap placeholder(8, 8);
    placeholder.fill(Qt::gray);
    ImageView view;
    QSignalSpy loaded(&view, &ImageView::imageLoaded);
    view.setImageWithURL(address("img/a.png"), placeholder);
    // Read before the wait below, while the download is still open, so the placeholder must be
    // what shows.
    EXPECT_EQ(view.image().toImage().pixelColor(1, 1), QColor(Qt::gray));
    ASSERT_TRUE(testsupport::waitFor([&] { return loaded.count() == 1; }));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(view.image().toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_TRUE(QFile::exists(ImageCache::sharedCache().diskPath(address("img/a.png"))));

    // A second view, and a fresh memory, answer without asking the server again.
    ImageCache::sharedCache().clearMemory();
    ImageView again;
    again.setImageWithURL(address("img/a.png"));
    // There is no wait here: with the memory cleared, the picture has to come from disk within the
    // call itself, and the request count stays at the one made by the first view.
    EXPECT_EQ(again.image().toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(server().requests().size(), 1);
}

TEST_F(ImageViewTest, AFailedDownloadLeavesThePlaceholderAndIsNotKept)
{
    server().setReply("oa", "GET", "/velt_oa/img/missing.png", Reply::raw("no", "text/plain", 404));
    QPixmap placeholder(8, 8);
    placeholder.fill(Qt::gray);
    ImageView view;
    QSignalSpy loaded(&view, &ImageView::imageLoaded);
    view.setImageWithURL(address("img/missing.png"), placeholder);
    ASSERT_TRUE(testsupport::waitFor([&] { return loaded.count() == 1; }));
    // A failure also ends in imageLoaded, with false as its argument, so the wait above finishes
    // for a 404 as well.
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_EQ(view.image().toImage().pixelColor(1, 1), QColor(Qt::gray));
    // A failed answer kept on disk could be taken for the picture the next time this address is
    // asked for.
    EXPECT_FALSE(QFile::exists(ImageCache::sharedCache().diskPath(address("img/missing.png"))));
}

TEST_F(ImageViewTest, AReusedViewIgnoresTheAnswerForItsOldAddress)
{
    server().setReply("oa", "GET", "/velt_oa/img/old.png", Reply::raw(png(Qt::red), "image/png"));
    server().setReply("oa", "GET", "/velt_oa/img/new.png", Reply::raw(png(Qt::blue), "image/png"));
    ImageView view;
    QSignalSpy loaded(&view, &ImageView::imageLoaded);
    view.setImageWithURL(address("img/old.png"));
    view.setImageWithURL(address("img/new.png"));
    // Both requests reach the server, but only one signal is due: the second address replaces the
    // first, whose answer has to pass without one.
    ASSERT_TRUE(testsupport::waitFor([&] { return loaded.count() == 1 && server().requests().size() == 2; }));
    // Gives a late answer for the old address time to arrive. Without it the check could pass
    // before the red picture had its chance to replace the blue one.
    testsupport::settle(100);
    EXPECT_EQ(view.image().toImage().pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(ImageViewTest, PendingCountsOneDownloadPerAddressUntilItIsAnswered)
{
    server().setReply("oa", "GET", "/velt_oa/img/slow.png", Reply::raw(png(Qt::green), "image/png").withDelay(200));
    ImageCache &cache = ImageCache::sharedCache();
    ImageView first, second;
    // The reply's delay of 200 ms keeps this download open while the second view asks for the same
    // address, so both must join one request that is still unanswered.
    first.setImageWithURL(address("img/slow.png"));
    second.setImageWithURL(address("img/slow.png"));
    EXPECT_EQ(cache.pending(), 1) << "two views of one address share one download";
    ASSERT_TRUE(testsupport::waitFor([&] { return cache.pending() == 0; }));
    EXPECT_EQ(first.image().toImage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(second.image().toImage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(server().requests().size(), 1);
}

TEST_F(ImageViewTest, AnAddressWithoutASchemeKeepsThePlaceholderWithoutARequest)
{
    QPixmap placeholder(8, 8);
    placeholder.fill(Qt::gray);
    for (const char *address : {"img/a.png", "", "/velt_oa/img/a.png"}) {
        SCOPED_TRACE(address);
        ImageView view;
        QSignalSpy loaded(&view, &ImageView::imageLoaded);
        view.setImageWithURL(QUrl(QString::fromUtf8(address)), placeholder);
        // The signal has already fired when setImageWithURL returns, so a listener has to be
        // connected before the call, as the spy is.
        ASSERT_EQ(loaded.count(), 1) << "answered at once";
        EXPECT_FALSE(loaded.first().first().toBool());
        EXPECT_EQ(view.image().toImage().pixelColor(1, 1), QColor(Qt::gray));
        EXPECT_EQ(ImageCache::sharedCache().pending(), 0);
    }
    // A request sent by mistake would need a moment to reach the server; only after that does an
    // empty list prove anything.
    testsupport::settle(50);
    EXPECT_TRUE(server().requests().isEmpty());
}

namespace {

// Rounded corners clip the picture: the corner point stays empty, the middle of an edge does not.
TEST(ImageViewCornersTest, ARadiusClipsThePicturesCornersAndNoneKeepsThemSquare)
{
    const struct {
        const char *name;
        qreal radius;
        bool cornerDrawn;
    } cases[] = {{"square", 0, true}, {"radius 5", 5, false}};
    for (const auto &c : cases) {
        ImageView view;
        view.resize(58, 58);
        QPixmap green(16, 16);
        green.fill(Qt::green);
        view.setImage(green);
        view.setCornerRadius(c.radius);
        QImage shot(view.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        // Only the children flag is passed, so the window background is not painted and the
        // transparent image shows just what the view itself draws.
        view.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        // With radius 5 the corner's arc is centred on (5, 5). The middle of pixel (0, 0) is about
        // 6.4 away from it, outside the arc, so the pixel stays empty; with radius 0 it is
        // covered.
        EXPECT_EQ(shot.pixelColor(0, 0).alpha() > 200, c.cornerDrawn) << c.name;
        // Halfway along the top edge of 58 px. Green here also shows that the 16 px picture is
        // stretched to the view's border, not drawn at its own size in the middle.
        EXPECT_EQ(shot.pixelColor(29, 0), QColor(Qt::green)) << c.name;
        EXPECT_EQ(shot.pixelColor(29, 29), QColor(Qt::green)) << c.name;
    }
}

} // namespace
