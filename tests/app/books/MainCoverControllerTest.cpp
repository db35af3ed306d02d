#include "CardScreenTest.h"

#include "books/MainCoverCell.h"
#include "books/MainCoverController.h"
#include "devserver/services/DemoPng.h"
#include "devserver/services/DemoWav.h"

#include "platform/app/ApplicationHome.h"

#include "support/PulseAudioServer.h"
#include "support/ShownTexts.h"

#include <QFile>
#include <QTextDocument>
#include <QWidget>
#include <cmath>
#include <numbers>

namespace {

namespace CardStoreEndpoints = devserver::CardStoreEndpoints;
using testsupport::ScreenDriver;

constexpr double kPi = std::numbers::pi;

class MainCoverControllerTest : public CardScreenTest {
protected:
    // The reader pushed over a first screen, as the card list pushes it.
    MainCoverController *open(const QString &code, bool trial = false)
    {
        auto *reader = new MainCoverController(code);
        reader->setIsTry(trial);
        showOnStack(new BaseViewController)->navigationController()->pushViewController(reader, false);
        ScreenDriver::settle();
        if (!trial) {
            EXPECT_TRUE(waitForRequests(CardStoreEndpoints::kShowCards, 1));
        }
        testsupport::waitFor([&] { return ScreenDriver::overlays().isEmpty(); });
        ScreenDriver::settle();
        return reader;
    }
    static MainCoverCell *thumb(MainCoverController *r, int i)
    {
        return dynamic_cast<MainCoverCell *>(r->collectionView()->cellForItemAtIndexPath({0, i}));
    }
    // Waits out a turn: over once its animation stands at the angle it turned to and, where
    // that is the card's back, the panel is up (the reader shows it from a timer of its own as
    // the turn's half second ends, which a busy machine may run after the animation's last
    // frame, and later when the first sound opens the sound library meanwhile).
    static void afterTurn(MainCoverController *r)
    {
        testsupport::settle(700);
        EXPECT_TRUE(testsupport::waitFor([&] { return r->imageView()->angle() == r->imageView()->targetAngle(); }));
        if (std::lround(r->imageView()->targetAngle() / kPi) % 2 == 1) {
            EXPECT_TRUE(testsupport::waitFor([&] { return r->labelContentView()->isVisible(); }))
                << "a turn to the card's back ends with the panel up";
        }
    }
    static void choose(MainCoverController *r, int i)
    {
        auto *strip = r->collectionView();
        ScreenDriver::click(strip, strip->frameForItemAtIndexPath({0, i}).center() - strip->contentOffset());
    }
    static QString media(const QString &path) { return QStringLiteral("/velt_card//") + path; }
    // Serves a picture whose left half is red and right half blue, so which way round it is
    // shown can be read from the window.
    void serveTwoSidedPicture(const QString &path)
    {
        constexpr int kW = 600, kH = 450;
        QByteArray rows;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                rows += x < kW / 2 ? QByteArray("\xdc\x28\x28", 3) : QByteArray("\x28\x28\xdc", 3);
        server().setReply("card", "GET", media(path), devserver::Reply::raw(devserver::DemoPng::rgb(kW, kH, rows), "image/png"));
    }
    // Which way round the window shows the two-sided picture: "face" (red on the left),
    // "back" (mirrored: red on the right), or what it read otherwise.
    static std::string sideShown(MainCoverController *r)
    {
        QWidget *picture = r->imageView();
        QWidget *top = picture->window();
        const QImage shot = top->grab(QRect(picture->mapTo(top, QPoint(0, 0)), picture->size())).toImage();
        // How much redder than blue a band of the middle rows is, on average.
        const auto redness = [&](int from, int to) {
            long sum = 0, n = 0;
            for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y)
                for (int x = from; x < to; ++x, ++n) {
                    const QColor c = QColor::fromRgb(shot.pixel(x, y));
                    sum += c.red() - c.blue();
                }
            return n ? int(sum / n) : 0;
        };
        const int w = shot.width();
        const int left = redness(w / 8, w * 3 / 8), right = redness(w * 5 / 8, w * 7 / 8);
        if (left > 40 && right < -40)
            return "face";
        if (left < -40 && right > 40)
            return "back";
        return "neither (left " + std::to_string(left) + ", right " + std::to_string(right) + ")";
    }
    static bool pictureLoaded(MainCoverController *r)
    {
        return testsupport::waitFor([&] { return !r->imageView()->pixmap().isNull(); });
    }
    // The movie player's view lies over the picture and shows.
    static bool movieShown(MainCoverController *r)
    {
        QWidget *movie = r->moviePlayer() ? r->moviePlayer()->view() : nullptr;
        return movie && movie->parentWidget() == r->imageView() && movie->isVisible();
    }
    static bool playing(platform::VideoPlayer *p, double past)
    {
        return p && p->isPlaying() && p->currentPlaybackTime() > past;
    }
    static void leave(MainCoverController *r)
    {
        ScreenDriver::tap(ScreenDriver::findByName("backButton", r->navigationController()->view()),
                          ScreenDriver::AfterTap::DoNotSettle);
    }
};

// A card's medium path that names no file has no cache file: nothing is looked up or written
// outside the cache folder for it.
TEST_F(MainCoverControllerTest, MediumPathsThatNameNoFileHaveNoCacheFile)
{
    const QString cache = platform::ApplicationHome::caches() + "/[DataCaches]";
    const struct {
        const char *name;
        const char *path;
        QString file;
    } cases[] = {
        {"plain", "upload/audio/card-01.mp3", cache + "/card-01.mp3"},
        {"dot dot", "upload/audio/..", ""},
        {"escaped dot dot", "upload/audio/%2e%2e", ""},
        {"escaped slash", "upload/..%2F..%2Fcard-01.mp3", ""},
        {"folder", "upload/audio/", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MainCoverController::cachePathFor(c.path), c.file) << c.name;
}

TEST_F(MainCoverControllerTest, TheCardsArriveWithTheFirstOnShowAndBordered)
{
    auto *reader = open("fruit");
    EXPECT_EQ(reader->title(), "看图读物");
    EXPECT_EQ(requestsTo(CardStoreEndpoints::kShowCards).first().rawQuery, "createTime=0&direction=p&categoryCode=fruit&pageSize=200");
    ASSERT_EQ(reader->dataList().size(), 12);
    EXPECT_EQ(reader->currentIndex(), 0);
    EXPECT_EQ(reader->titleLabel()->text(), "苹果");
    EXPECT_EQ(reader->subTitleLabel()->text(), "Apple");
    EXPECT_EQ(reader->contentLabel()->text().contains("rgb(124,124,124)"), true);
    {
        // What the label shows keeps both blanks between the names.
        QTextDocument shown;
        shown.setHtml(reader->contentLabel()->text());
        EXPECT_EQ(shown.toPlainText().replace(QChar(0xa0), QLatin1Char(' ')), "苹果  Apple");
    }
    EXPECT_EQ(reader->videoButtonImage(), "视频");
    EXPECT_EQ(reader->imageView()->imageURL().toString(), ServerConfig::CardBaseURL() + "/upload/images/fruit-01-600x450.png");
    ASSERT_NE(thumb(reader, 0), nullptr);
    EXPECT_TRUE(thumb(reader, 0)->needBorder());
    EXPECT_FALSE(thumb(reader, 1)->needBorder());
    EXPECT_EQ(thumb(reader, 0)->label()->text(), "苹果");

    // Choosing the second card moves the border and shows its texts; it has no video.
    auto *strip = reader->collectionView();
    ScreenDriver::click(strip, strip->frameForItemAtIndexPath({0, 1}).center() - strip->contentOffset());
    EXPECT_EQ(reader->currentIndex(), 1);
    EXPECT_TRUE(thumb(reader, 1)->needBorder());
    EXPECT_FALSE(thumb(reader, 0)->needBorder());
    EXPECT_EQ(reader->titleLabel()->text(), "香蕉");
    EXPECT_EQ(reader->videoButtonImage(), "没有视频");
}

TEST_F(MainCoverControllerTest, APictureTapTurnsItShowsThePanelAndFetchesItsSoundIntoTheCache)
{
    serveTwoSidedPicture("upload/images/fruit-01-600x450.png");
    auto *reader = open("fruit");
    ASSERT_TRUE(pictureLoaded(reader));
    EXPECT_EQ(sideShown(reader), "face");
    const QString cached = MainCoverController::cachePathFor("upload/audio/card-01.mp3");
    EXPECT_TRUE(cached.endsWith("Library/Caches/[DataCaches]/card-01.mp3")) << cached.toStdString();
    QFile::remove(cached);
    QStringList ready;
    QObject::connect(reader, &MainCoverController::mediumReady, reader, [&](const QString &f) { ready << f; });

    ScreenDriver::click(reader->imageView());
    EXPECT_FALSE(reader->labelContentView()->isVisible()) << "the panel comes half a second later";
    afterTurn(reader);
    EXPECT_DOUBLE_EQ(reader->imageView()->angle(), kPi);
    EXPECT_TRUE(reader->labelContentView()->isVisible());
    EXPECT_EQ(reader->rotateTimes(), 2);
    EXPECT_EQ(sideShown(reader), "back") << "the text side: the picture's back under the panel";
    ASSERT_TRUE(testsupport::waitFor([&] { return !ready.isEmpty(); }));
    EXPECT_EQ(ready.first(), cached);
    EXPECT_TRUE(QFile::exists(cached));
    EXPECT_TRUE(server().requests("card", "/velt_card//upload/audio/card-01.mp3").size() == 1);

    // Each tap turns the card a half turn on: the panel's tap to its face (2π), the picture's
    // to its back again (3π, the panel on it), the panel's to its face (4π). The face shows
    // the right way round in the window every time.
    struct Step {
        const char *name;
        QWidget *tapped;
        double angle;
        bool panel;
        const char *side;
    };
    const Step steps[] = {
        {"the panel's first tap", reader->labelContentView(), 2 * kPi, false, "face"},
        {"the picture's second tap", reader->imageView(), 3 * kPi, true, "back"},
        {"the panel's second tap", reader->labelContentView(), 4 * kPi, false, "face"},
    };
    for (const Step &step : steps) {
        ScreenDriver::click(step.tapped);
        afterTurn(reader);
        EXPECT_DOUBLE_EQ(reader->imageView()->angle(), step.angle) << step.name;
        EXPECT_EQ(reader->labelContentView()->isVisible(), step.panel) << step.name;
        EXPECT_EQ(sideShown(reader), step.side) << step.name;
    }
    EXPECT_EQ(reader->rotateTimes(), 5);
    // A second tap takes the sound from the cache: no second download.
    ScreenDriver::click(reader->imageView());
    afterTurn(reader);
    EXPECT_EQ(server().requests("card", "/velt_card//upload/audio/card-01.mp3").size(), 1);
}

TEST_F(MainCoverControllerTest, TheTrialReadsTheBundleAndOddRepliesShowNoCard)
{
    auto *trial = open(QString(), true);
    EXPECT_TRUE(requestsTo(CardStoreEndpoints::kShowCards).isEmpty());
    EXPECT_EQ(trial->dataList().size(), 12);
    EXPECT_EQ(trial->titleLabel()->text(), "苹果");

    struct Case {
        const char *name;
        devserver::Reply reply;
        int cards;
        const char *content;
    };
    const QList<Case> cases{
        {"an object", devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}), 0, ""},
        {"no reply", devserver::Reply::drop(), 0, ""},
        {"a card without English name or media", devserver::Reply::json(QVariantList{QVariantMap{{"cnName", "梨"}}}), 1, "梨&nbsp;&nbsp;"},
    };
    for (const Case &c : cases) {
        server().clearRequests();
        server().setReply("card", "GET", CardStoreEndpoints::kShowCards, c.reply);
        auto *reader = open("x");
        EXPECT_EQ(reader->dataList().size(), c.cards) << c.name;
        EXPECT_EQ(reader->contentLabel()->text(), c.content) << c.name;
        EXPECT_TRUE(ScreenDriver::overlays().isEmpty()) << c.name;
        if (c.cards) {
            EXPECT_EQ(reader->videoButtonImage(), "没有视频") << c.name;
            ScreenDriver::click(reader->imageView());
            afterTurn(reader);
            EXPECT_TRUE(reader->labelContentView()->isVisible()) << c.name;
            ScreenDriver::tap(reader->videoButton());
            EXPECT_FALSE(reader->labelContentView()->isVisible()) << c.name << ": the video button hides the panel";
        }
    }
}

// Sounds, with a sound device: the picture's at the turn, the name's at the voice button, one
// at a time; choosing another card lets the sound play on; leaving the reader stops it.
TEST_F(MainCoverControllerTest, TheTurnAndTheVoiceButtonPlayTheCardsSoundsOneAtATime)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    QPointer<MainCoverController> reader = open("fruit");
    EXPECT_EQ(reader->player(), nullptr);

    ScreenDriver::click(reader->imageView());
    ASSERT_TRUE(testsupport::waitFor([&] { return reader->player() && reader->player()->currentTime() > 0.2; }, 5000));
    EXPECT_TRUE(reader->player()->isPlaying());
    EXPECT_TRUE(reader->player()->audible());
    EXPECT_NEAR(reader->player()->duration(), 2.0, 0.2) << "the picture's sound, card-01.mp3";

    ScreenDriver::tap(reader->voiceButton());
    ASSERT_TRUE(waitForRequests(qPrintable(media("upload/audio/fruit-01-cn.wav")), 1));
    ASSERT_TRUE(testsupport::waitFor([&] { return reader->player() && reader->player()->duration() < 1.8; }, 5000))
        << "the name's sound replaces the picture's";
    EXPECT_NEAR(reader->player()->duration(), 1.5, 0.1);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader->player()->currentTime() > 0.2; }, 5000));
    EXPECT_TRUE(QFile::exists(MainCoverController::cachePathFor("upload/audio/fruit-01-cn.wav")));

    choose(reader, 1);
    EXPECT_EQ(reader->titleLabel()->text(), "香蕉");
    ASSERT_NE(reader->player(), nullptr);
    EXPECT_TRUE(reader->player()->isPlaying()) << "choosing a card lets the sound play on";

    leave(reader);
    ASSERT_FALSE(reader.isNull());
    EXPECT_EQ(reader->player(), nullptr) << "leaving the reader stops the sound";
    testsupport::settle(600);
}

// Two cards whose sounds share a file name (in different folders) play the one cached file.
TEST_F(MainCoverControllerTest, SoundsOfTheSameFileNameShareOneCachedFile)
{
    const QVariantList cards{QVariantMap{{"cnName", "一"}, {"cnSound", "upload/audio/a/same.wav"}},
                             QVariantMap{{"cnName", "二"}, {"cnSound", "upload/audio/b/same.wav"}}};
    server().setReply("card", "GET", CardStoreEndpoints::kShowCards, devserver::Reply::json(cards));
    server().setReply("card", "GET", media("upload/audio/a/same.wav"), devserver::Reply::raw(devserver::DemoWav::tone("same", 1200), "audio/wav"));
    auto *reader = open("x");
    ScreenDriver::tap(reader->voiceButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return reader->player() && reader->player()->isPlaying(); }));
    choose(reader, 1);
    ScreenDriver::tap(reader->voiceButton());
    ASSERT_NE(reader->player(), nullptr);
    EXPECT_TRUE(reader->player()->isPlaying()) << "played at once from the cache";
    EXPECT_NEAR(reader->player()->duration(), 1.2, 0.1);
    EXPECT_TRUE(server().requests("card", media("upload/audio/b/same.wav")).isEmpty());
    EXPECT_EQ(server().requests("card", media("upload/audio/a/same.wav")).size(), 1);
}

// The video: over the picture (the panel hidden), played to its end, when its
// view leaves the picture; the second time from the cache; choosing a card or leaving stops it.
TEST_F(MainCoverControllerTest, TheVideoPlaysOverThePictureAndLeavesItAtItsEnd)
{
    QPointer<MainCoverController> reader = open("fruit");
    const QString video = media("upload/video/fruit-01.mp4");
    ScreenDriver::click(reader->imageView());
    afterTurn(reader);
    ASSERT_TRUE(reader->labelContentView()->isVisible());
    EXPECT_EQ(reader->moviePlayer(), nullptr) << "made at the first video only";

    ScreenDriver::tap(reader->videoButton());
    EXPECT_FALSE(reader->labelContentView()->isVisible());
    ASSERT_NE(reader->moviePlayer(), nullptr);
    EXPECT_EQ(reader->moviePlayer()->view()->geometry(), reader->imageView()->rect());
    EXPECT_TRUE(movieShown(reader));
    ASSERT_TRUE(testsupport::waitFor([&] { return playing(reader->moviePlayer(), 0.5); }, 5000));
    EXPECT_EQ(server().requests("card", video).size(), 1);
    const QString cached = MainCoverController::cachePathFor("upload/video/fruit-01.mp4");
    EXPECT_EQ(reader->moviePlayer()->contentURL(), QUrl::fromLocalFile(cached));
    ASSERT_TRUE(testsupport::waitFor([&] { return !movieShown(reader); }, 8000)) << "the view leaves at the end";
    EXPECT_FALSE(reader->moviePlayer()->isPlaying());

    ScreenDriver::tap(reader->videoButton());
    EXPECT_TRUE(movieShown(reader));
    ASSERT_TRUE(testsupport::waitFor([&] { return playing(reader->moviePlayer(), 0.3); }, 5000));
    EXPECT_EQ(server().requests("card", video).size(), 1) << "the second time from the cache";

    choose(reader, 1);
    EXPECT_FALSE(movieShown(reader));
    EXPECT_FALSE(reader->moviePlayer()->isPlaying());
    ScreenDriver::tap(reader->videoButton());
    EXPECT_EQ(reader->videoButtonImage(), "没有视频");
    EXPECT_FALSE(movieShown(reader)) << "a card without video plays nothing";

    choose(reader, 0);
    ScreenDriver::tap(reader->videoButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return playing(reader->moviePlayer(), 0.3); }, 5000));
    leave(reader);
    ASSERT_FALSE(reader.isNull());
    EXPECT_EQ(reader->moviePlayer(), nullptr) << "leaving the reader stops the video";
    testsupport::settle(600);
}

// The video button on a card that shows its text side: whether the video plays to its end,
// the card has none or it cannot be fetched, the panel goes and, once no video covers it, the
// window shows the picture the right way round; the next tap turns it to its back again. A card
// chosen while the panel is up comes face up, and the panel's tap leaves it so.
TEST_F(MainCoverControllerTest, TheVideoButtonOnTheTextSideLeavesThePictureTheRightWayRound)
{
    const QString picture = "upload/images/sides-600x450.png";
    serveTwoSidedPicture(picture);
    server().setReply("card", "GET", media("upload/video/gone-6.mp4"), devserver::Reply::raw("<html>404</html>", "text/html", 404));
    struct Case {
        const char *name;
        const char *video;
    };
    const Case cases[] = {
        {"the video plays to its end", "upload/video/sides.mp4"},
        {"the card has no video", ""},
        {"the video answers 404", "upload/video/gone-6.mp4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap card{{"cnName", "梨"}, {"imgUrl", picture}};
        if (*c.video)
            card.insert("videoUrl", c.video);
        server().setReply("card", "GET", CardStoreEndpoints::kShowCards, devserver::Reply::json(QVariantList{card, QVariantMap{{"cnName", "桃"}, {"imgUrl", picture}}}));
        server().clearRequests();
        QPointer<MainCoverController> reader = open("x");
        ASSERT_TRUE(pictureLoaded(reader));
        ScreenDriver::click(reader->imageView());
        afterTurn(reader);
        ASSERT_TRUE(reader->labelContentView()->isVisible());
        ASSERT_EQ(sideShown(reader), "back");

        ScreenDriver::tap(reader->videoButton());
        EXPECT_FALSE(reader->labelContentView()->isVisible());
        if (*c.video) {
            ASSERT_TRUE(waitForRequests(qPrintable(media(c.video)), 1));
            // Played to its end, or its failed fetch handled: no view over the picture then.
            ASSERT_TRUE(testsupport::waitFor([&] { return !movieShown(reader); }, 8000));
        }
        afterTurn(reader);
        EXPECT_FALSE(movieShown(reader));
        EXPECT_FALSE(reader->labelContentView()->isVisible());
        EXPECT_EQ(sideShown(reader), "face");

        ScreenDriver::click(reader->imageView());
        afterTurn(reader);
        EXPECT_TRUE(reader->labelContentView()->isVisible()) << "the next tap shows the text side";
        EXPECT_EQ(sideShown(reader), "back");

        choose(reader, 1);
        ASSERT_TRUE(pictureLoaded(reader));
        EXPECT_TRUE(reader->labelContentView()->isVisible()) << "the panel stays up over another card";
        EXPECT_EQ(sideShown(reader), "face");
        ScreenDriver::click(reader->labelContentView());
        afterTurn(reader);
        EXPECT_EQ(sideShown(reader), "face") << "the panel's tap over a card on its face";
        leave(reader);
        testsupport::settle(600);
    }
}

// Media that cannot be had play nothing and show nothing, leave nothing in the cache and
// are fetched again at the next tap: a 404, and a body that is no medium (dropped from the
// cache once it fails to play).
TEST_F(MainCoverControllerTest, MediaThatCannotBeHadPlayNothingShowNothingAndAreFetchedAgain)
{
    struct Case {
        const char *name;
        const char *key;
        const char *path;
        devserver::Reply reply;
        void (MainCoverController::*act)();
    };
    const devserver::Reply missing = devserver::Reply::raw("<html>404 Not Found</html>", "text/html", 404);
    const devserver::Reply page = devserver::Reply::raw("<html>not a medium</html>", "text/html", 200);
    const QList<Case> cases{
        {"the picture's sound answers 404", "imgSound", "upload/audio/none-1.mp3", missing, &MainCoverController::rotate},
        {"the name's sound answers 404", "cnSound", "upload/audio/none-2.wav", missing, &MainCoverController::startRead},
        {"the video answers 404", "videoUrl", "upload/video/none-3.mp4", missing, &MainCoverController::playVideo},
        {"the name's sound is a page", "cnSound", "upload/audio/page-4.wav", page, &MainCoverController::startRead},
        {"the video is a page", "videoUrl", "upload/video/page-5.mp4", page, &MainCoverController::playVideo},
    };
    testsupport::ShownTexts shown;
    for (const Case &c : cases) {
        const QString path = media(c.path);
        server().setReply("card", "GET", CardStoreEndpoints::kShowCards, devserver::Reply::json(QVariantList{QVariantMap{{"cnName", "梨"}, {c.key, c.path}}}));
        server().setReply("card", "GET", path, c.reply);
        QPointer<MainCoverController> reader = open("x");
        for (int round = 1; round <= 2; ++round) {
            // The picture turns from its face: the second round closes the panel first.
            reader->dismiss();
            shown.mark();
            (reader->*c.act)();
            ASSERT_TRUE(waitForRequests(qPrintable(path), round)) << c.name << " round " << round;
            // The answer is handled, and a stored file has had its chance to play.
            testsupport::settle(800);
            EXPECT_FALSE(QFile::exists(MainCoverController::cachePathFor(c.path))) << c.name;
            EXPECT_TRUE(reader->player() == nullptr || !reader->player()->isPlaying()) << c.name;
            EXPECT_FALSE(movieShown(reader)) << c.name;
            EXPECT_FALSE(reader->moviePlayer() && reader->moviePlayer()->isPlaying()) << c.name;
            EXPECT_EQ(shown.overlayTexts(), QStringList()) << c.name;
            EXPECT_EQ(shown.alertTitles(), QStringList()) << c.name;
        }
        EXPECT_EQ(requestsTo(qPrintable(path)).size(), 2) << c.name << ": fetched again at the next tap";
    }
}

} // namespace
