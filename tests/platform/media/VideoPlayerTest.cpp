/*
 * Plays the demo video, and files that are no video, in a VideoPlayer placed in a small window.
 * make() wires a player's finish report to the list finished, so a test can tell that a report
 * came, with which reason and how often. Playback runs in real time: the tests wait until the
 * position passes a mark, act, and in places settle a moment to catch a report too many. The
 * others are about lifetimes, a delayed reading thread and sound output.
 */
#include "platform/media/VideoPlayer.h"

#include "devserver/services/MediaService.h"
#include "support/HomeTest.h"
#include "support/LateToSleep.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QWidget>

using platform::VideoPlayer;
using Reason = VideoPlayer::FinishReason;

namespace {

class VideoPlayerTest : public testsupport::HomeTest {
protected:
    static QUrl demoVideo()
    {
        return QUrl::fromLocalFile(QDir(devserver::MediaService::encodedMediaDir()).filePath(QStringLiteral("video/demo.mp4")));
    }
    // The base class sets up first. screen is shown because a child widget is visible only inside
    // a visible parent.
    void SetUp() override
    {
        HomeTest::SetUp();
        screen.resize(320, 480);
        screen.show();
    }
    // A failed creation is reported here with its text, but the null pointer is still returned, so
    // callers check it with ASSERT_TRUE.
    std::unique_ptr<VideoPlayer> make(const QRect &frame = QRect(0, 0, 280, 210), QWidget *parent = nullptr)
    {
        QString error;
        auto player = VideoPlayer::make(parent ? parent : &screen, frame, &error);
        EXPECT_TRUE(player) << qPrintable(error);
        if (player)
            player->setPlaybackDidFinish([this](Reason r) { finished.append(r); });
        return player;
    }
    QWidget screen;
    QList<Reason> finished;
};

// The library is opened by the first player; the video plays in its view to the end, and
// the end is told once.
TEST_F(VideoPlayerTest, TheFirstPlayerOpensTheLibraryAndTheVideoPlaysToItsEnd)
{
    // Holds only before the first player of the process; another test run earlier in it would have
    // opened the library.
    EXPECT_FALSE(VideoPlayer::isLoaded());
    auto player = make(QRect(20, 10, 280, 210));
    ASSERT_TRUE(player);
    EXPECT_TRUE(VideoPlayer::isLoaded());
    ASSERT_NE(player->view(), nullptr);
    EXPECT_EQ(player->view()->geometry(), QRect(20, 10, 280, 210));
    EXPECT_EQ(player->view()->parentWidget(), &screen);
    EXPECT_FALSE(player->view()->isVisible()) << "hidden until shown";
    player->view()->show();

    player->play();
    EXPECT_FALSE(player->isPlaying()) << "nothing to play without content";
    player->setContentURL(demoVideo());
    EXPECT_EQ(player->contentURL(), demoVideo());
    player->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 0.5; }, 5000));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->duration(), 4.0, 0.2);
    ASSERT_TRUE(testsupport::waitFor([&] { return !finished.isEmpty(); }, 8000));
    EXPECT_EQ(finished, QList<Reason>{Reason::PlaybackEnded});
    EXPECT_FALSE(player->isPlaying());
    // Time for a second report, which would be one too many, to arrive.
    testsupport::settle(200);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(VideoPlayerTest, StopRewindsWithoutAFinishedReportAndPlayStartsAgain)
{
    auto player = make();
    ASSERT_TRUE(player);
    player->setContentURL(demoVideo());
    player->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 0.3; }, 5000));
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    // Checked without a wait: the position is back at zero when stop() returns.
    EXPECT_EQ(player->currentPlaybackTime(), 0.0);
    testsupport::settle(300);
    EXPECT_TRUE(finished.isEmpty());
    player->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 0.3; }, 5000));
}

TEST_F(VideoPlayerTest, ContentThatIsNoVideoReportsAnErrorOnce)
{
    const QString page = QDir(home()).filePath(QStringLiteral("card.mp4"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>404 Not Found</body></html>");
    // file stays in scope, so it is closed by hand to write its bytes out before the player reads
    // them.
    file.close();
    struct Case {
        const char *name;
        QUrl url;
    } cases[] = {
        {"a page saved as a video", QUrl::fromLocalFile(page)},
        {"a missing file", QUrl::fromLocalFile(QDir(home()).filePath(QStringLiteral("none.mp4")))},
    };
    for (const Case &c : cases) {
        // The list outlives a case, and a report left from the last one would satisfy the wait at
        // once.
        finished.clear();
        auto player = make();
        ASSERT_TRUE(player);
        player->setContentURL(c.url);
        player->play();
        ASSERT_TRUE(testsupport::waitFor([&] { return !finished.isEmpty(); }, 5000)) << c.name;
        testsupport::settle(200);
        EXPECT_EQ(finished, QList<Reason>{Reason::PlaybackError}) << c.name;
        EXPECT_FALSE(player->isPlaying()) << c.name;
        player->play();
        testsupport::settle(100);
        EXPECT_FALSE(player->isPlaying()) << c.name << ": stays stopped";
    }
}

// A view deleted with the views it was put in stops the player and leaves its deletion safe;
// a player deleted from its own finished report is fine too.
TEST_F(VideoPlayerTest, TheViewMayGoWithItsParentAndThePlayerWithItsReport)
{
    auto parent = std::make_unique<QWidget>();
    auto player = make(QRect(0, 0, 100, 75), parent.get());
    ASSERT_TRUE(player);
    player->setContentURL(demoVideo());
    player->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 0.2; }, 5000));
    // Qt deletes the view as a child of parent while the player still lives. view() has to turn
    // null then, and play() without a view must not start anything.
    parent.reset();
    EXPECT_EQ(player->view(), nullptr);
    EXPECT_FALSE(player->isPlaying());
    player->play();
    EXPECT_FALSE(player->isPlaying());
    // The view is gone already, so the player must not delete it a second time.
    player.reset();

    auto second = make();
    ASSERT_TRUE(second);
    second->setContentURL(demoVideo());
    second->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return second->currentPlaybackTime() > 0.2; }, 5000));
    // Replaces the report that make() set. The player is destroyed inside the call it is making,
    // so it must not touch its own members afterwards.
    second->setPlaybackDidFinish([&](Reason) { second.reset(); });
    ASSERT_TRUE(testsupport::waitFor([&] { return !second; }, 8000));
}

// On a busy machine the thread that reads the video file may fall asleep just after play()
// woke it, and miss that wake-up: the video starts all the same and plays to its end.
TEST_F(VideoPlayerTest, TheVideoStartsEvenWhenItsReadingThreadMissesAWakeUp)
{
    // Set up before the player, so that the delay is in place when the reading thread starts. The
    // check of active() ends the test if it is not, as the video would then play without a missed
    // wake-up being tried.
    testsupport::LateToSleep late("Demuxer", 50000);
    ASSERT_TRUE(testsupport::LateToSleep::active());
    auto player = make();
    ASSERT_TRUE(player);
    player->view()->show();
    player->setContentURL(demoVideo());
    player->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 1.0; }, 5000));
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(testsupport::waitFor([&] { return !finished.isEmpty(); }, 8000));
    EXPECT_EQ(finished, QList<Reason>{Reason::PlaybackEnded});
}

// With a sound device the video's sound goes to it, and the picture plays all the same.
TEST_F(VideoPlayerTest, WithASoundDeviceTheVideoPlaysWithItsSound)
{
    // Declared before the player, so the server goes after it: locals are destroyed in reverse
    // order.
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    auto player = make();
    ASSERT_TRUE(player);
    player->setContentURL(demoVideo());
    player->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 1.0; }, 5000));
    EXPECT_TRUE(player->isPlaying());
}

} // namespace
