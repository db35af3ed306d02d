#include "platform/media/ClipPlayer.h"

#include "support/HomeTest.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

const QString kClip = QStringLiteral(ANLAN_SOURCE_DIR "/tests/app/teaching/literacy/data/word.mp3");

class ClipPlayerTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        platform::ClipPlayer::clearPlays();
    }
};

// A program of its own with one test: the sound server must be up before Qt Multimedia is
// first asked for devices, and the other sound tests expect to open the sound library first.
TEST_F(ClipPlayerTest, ASoundServersNullSinkTakesTheSoundUntilItIsStopped)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    platform::ClipPlayer missing(QStringLiteral("/nonexistent/word.mp3"));
    EXPECT_FALSE(missing.play());
    EXPECT_TRUE(platform::ClipPlayer::plays().isEmpty());

    auto *player = new platform::ClipPlayer(kClip);
    ASSERT_TRUE(player->play());
    ASSERT_EQ(platform::ClipPlayer::plays().size(), 1);
    EXPECT_EQ(platform::ClipPlayer::plays().first().file, kClip);
    EXPECT_TRUE(platform::ClipPlayer::plays().first().audible);
    EXPECT_TRUE(player->isAudible());
    testsupport::settle(300);
    player->stop();
    EXPECT_FALSE(player->isAudible());
    // A new play starts again; deleting the player ends it.
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isAudible());
    delete player;
    testsupport::settle(100);
}

} // namespace
