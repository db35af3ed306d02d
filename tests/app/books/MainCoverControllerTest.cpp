#include "CardScreenTest.h"

#include "books/MainCoverCell.h"
#include "books/MainCoverController.h"

#include "platform/app/ApplicationHome.h"

#include <QFile>
#include <numbers>

namespace {

using namespace devserver::CardStoreEndpoints;
using testsupport::ScreenDriver;

constexpr double kPi = std::numbers::pi;

class MainCoverControllerTest : public CardScreenTest {
protected:
    MainCoverController *open(const QString &code, bool trial = false)
    {
        auto *reader = new MainCoverController(code);
        reader->setIsTry(trial);
        showOnStack(reader);
        if (!trial) {
            EXPECT_TRUE(waitForRequests(kShowCards, 1));
        }
        testsupport::waitFor([&] { return ScreenDriver::overlays().isEmpty(); });
        ScreenDriver::settle();
        return reader;
    }
    static MainCoverCell *thumb(MainCoverController *r, int i)
    {
        return dynamic_cast<MainCoverCell *>(r->collectionView()->cellForItemAtIndexPath({0, i}));
    }
    // Waits out a turn and the panel's half second.
    static void afterTurn() { testsupport::settle(700); }
};

TEST_F(MainCoverControllerTest, TheCardsArriveWithTheFirstOnShowAndBordered)
{
    auto *reader = open("fruit");
    EXPECT_EQ(reader->title(), "看图读物");
    const auto q = requestsTo(kShowCards).first().query;
    EXPECT_EQ(q.value("createTime").toString(), "0");
    EXPECT_EQ(q.value("direction").toString(), "p");
    EXPECT_EQ(q.value("categoryCode").toString(), "fruit");
    EXPECT_EQ(q.value("pageSize").toString(), "200");
    ASSERT_EQ(reader->dataList().size(), 12);
    EXPECT_EQ(reader->currentIndex(), 0);
    EXPECT_EQ(reader->titleLabel()->text(), "苹果");
    EXPECT_EQ(reader->subTitleLabel()->text(), "Apple");
    EXPECT_EQ(reader->contentLabel()->text().contains("rgb(124,124,124)"), true);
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
    auto *reader = open("fruit");
    const QString cached = MainCoverController::cachePathFor("upload/audio/card-01.mp3");
    EXPECT_TRUE(cached.endsWith("Library/Caches/[DataCaches]/card-01.mp3")) << cached.toStdString();
    QFile::remove(cached);
    QStringList ready;
    QObject::connect(reader, &MainCoverController::mediumReady, reader, [&](const QString &f) { ready << f; });

    ScreenDriver::click(reader->imageView());
    EXPECT_FALSE(reader->labelContentView()->isVisible()) << "the panel comes half a second later";
    afterTurn();
    EXPECT_DOUBLE_EQ(reader->imageView()->angle(), kPi);
    EXPECT_TRUE(reader->labelContentView()->isVisible());
    EXPECT_EQ(reader->rotateTimes(), 2);
    ASSERT_TRUE(testsupport::waitFor([&] { return !ready.isEmpty(); }));
    EXPECT_EQ(ready.first(), cached);
    EXPECT_TRUE(QFile::exists(cached));
    EXPECT_TRUE(server().requests("card", "/velt_card//upload/audio/card-01.mp3").size() == 1);

    // Panel tap: hidden, turned on to 2π; the next picture tap stays at 2π; the next panel tap 3π.
    ScreenDriver::click(reader->labelContentView());
    afterTurn();
    EXPECT_FALSE(reader->labelContentView()->isVisible());
    EXPECT_DOUBLE_EQ(reader->imageView()->angle(), 2 * kPi);
    ScreenDriver::click(reader->imageView());
    afterTurn();
    EXPECT_DOUBLE_EQ(reader->imageView()->angle(), 2 * kPi);
    EXPECT_EQ(reader->rotateTimes(), 3);
    ScreenDriver::click(reader->labelContentView());
    afterTurn();
    EXPECT_DOUBLE_EQ(reader->imageView()->angle(), 3 * kPi);
    // A second tap takes the sound from the cache: no second download.
    ScreenDriver::click(reader->imageView());
    afterTurn();
    EXPECT_EQ(server().requests("card", "/velt_card//upload/audio/card-01.mp3").size(), 1);
}

TEST_F(MainCoverControllerTest, TheTrialReadsTheBundleAndOddRepliesShowNoCard)
{
    auto *trial = open(QString(), true);
    EXPECT_TRUE(requestsTo(kShowCards).isEmpty());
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
        server().setReply("card", "GET", kShowCards, c.reply);
        auto *reader = open("x");
        EXPECT_EQ(reader->dataList().size(), c.cards) << c.name;
        EXPECT_EQ(reader->contentLabel()->text(), c.content) << c.name;
        EXPECT_TRUE(ScreenDriver::overlays().isEmpty()) << c.name;
        if (c.cards) {
            EXPECT_EQ(reader->videoButtonImage(), "没有视频") << c.name;
            ScreenDriver::click(reader->imageView());
            afterTurn();
            EXPECT_TRUE(reader->labelContentView()->isVisible()) << c.name;
            ScreenDriver::tap(reader->videoButton());
            EXPECT_FALSE(reader->labelContentView()->isVisible()) << c.name << ": the video button hides the panel";
        }
    }
}

} // namespace
