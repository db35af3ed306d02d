#include "platform/media/AudioPlayer.h"

#include "support/HomeTest.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

const QString kClip = QStringLiteral(ANLAN_SOURCE_DIR "/tests/app/teaching/literacy/data/word.mp3");

class AudioPlayerTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        platform::AudioPlayer::clearPlays();
    }
};

// A program of its own with one test: the sound server must be up before Qt Multimedia is
// first asked for devices, and the other sound tests expect to open the sound library first.
TEST_F(AudioPlayerTest, ASoundServersNullSinkTakesTheSoundUntilItIsStopped)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    platform::AudioPlayer missing(QStringLiteral("/nonexistent/word.mp3"));
    EXPECT_FALSE(missing.play());
    EXPECT_TRUE(platform::AudioPlayer::plays().isEmpty());

    auto *player = new platform::AudioPlayer(kClip);
    ASSERT_TRUE(player->play());
    ASSERT_EQ(platform::AudioPlayer::plays().size(), 1);
    EXPECT_EQ(platform::AudioPlayer::plays().first().file, kClip);
    EXPECT_TRUE(platform::AudioPlayer::plays().first().audible);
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
