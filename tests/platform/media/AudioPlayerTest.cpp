/*
 * Checks a player that opens an audio file, reports its position and tells a delegate when playing
 * ends. Without a sound server the position follows a manually advanced clock; with the PulseAudio
 * test server real time passes, so the tests poll and allow margins. A file may be opened while it
 * is still growing: make is given the final size, the position holds where the data on disk ends,
 * and the end is reported only after fileComplete.
 */
#include "platform/app/Scheduler.h"
#include "platform/media/AudioPlayer.h"
#include "support/HomeTest.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include "Wav.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using platform::AudioPlayer;

namespace {

// Each finish report adds its ok flag, so an empty list means that the end has not been reported.
struct PlayerEnds : platform::AudioPlayerDelegate {
    QList<bool> results;
    void audioPlayerDidFinishPlaying(AudioPlayer *, bool ok) override { results.append(ok); }
};

class AudioPlayerTest : public testsupport::HomeTest {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        // The file closes when it goes out of scope, so the bytes are on disk by the time a caller
        // uses the path.
        const QString path = QDir(home()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    PlayerEnds ends;
};

TEST_F(AudioPlayerTest, FilesThatAreNotAudioAreRefusedWithAReason)
{
    struct Case {
        const char *name;
        QString path;
    } cases[] = {
        {"missing", QDir(home()).filePath(QStringLiteral("none.wav"))},
        {"empty", write(QStringLiteral("empty.mp3"), QByteArray())},
        {"html", write(QStringLiteral("page.mp3"), "<html><body>not found</body></html>")},
        {"noise", write(QStringLiteral("noise.wav"), QByteArray(4000, '\x17'))},
        {"long page", write(QStringLiteral("long.mp3"), "<html>" + QByteArray(150000, 'x') + "</html>")},
    };
    for (const Case &c : cases) {
        // Starts empty in each round, so any text in it comes from this call.
        QString error;
        auto player = AudioPlayer::make(c.path, &error);
        EXPECT_EQ(player, nullptr) << c.name << " " << (player ? player->duration() : -1);
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

// Without a sound server the file is still opened and measured, and its time runs on the
// clock, held where a growing file ends.
TEST_F(AudioPlayerTest, WithoutADeviceTheTimeRunsOnTheClockToTheEnd)
{
    auto &clock = useManualScheduler();
    const QByteArray whole = testsupport::wavSeconds(3);
    // A third of a three-second file, header included, so just under one second of sound is on
    // disk.
    const QString path = write(QStringLiteral("tone.wav"), whole.left(whole.size() / 3));
    QString error;
    // The third argument is the size the file will have in the end. It makes the duration three
    // seconds although only one is there.
    auto player = AudioPlayer::make(path, &error, whole.size());
    ASSERT_TRUE(player) << qPrintable(error);
    EXPECT_FALSE(player->audible());
    player->setDelegate(&ends);
    EXPECT_NEAR(player->duration(), 3.0, 0.05);
    ASSERT_TRUE(player->play());
    clock.advance(500);
    EXPECT_NEAR(player->currentTime(), 0.5, 0.06);
    player->pause();
    clock.advance(500);
    EXPECT_NEAR(player->currentTime(), 0.5, 0.06);
    player->play();
    clock.advance(2000); // held at the end of the first second on disk
    // Running freely, the position would be 0.5 + 2.0 = 2.5, so 1.0 shows that it was held.
    EXPECT_NEAR(player->currentTime(), 1.0, 0.06);
    EXPECT_TRUE(ends.results.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(whole.mid(whole.size() / 3));
    file.close();
    player->fileComplete();
    // From 1.0 this leads to 2.9, just short of the end at 3.0, and the next 200 ms go past it.
    clock.advance(1900);
    EXPECT_TRUE(ends.results.isEmpty());
    clock.advance(200);
    EXPECT_EQ(ends.results, QList<bool>{true});
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, PauseHoldsThePositionAndSeekingMovesIt)
{
    // Started before the player is made, so that there is a device and audible() is true.
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    const QString path = write(QStringLiteral("tone.wav"), testsupport::wavSeconds(4));
    QString error;
    auto player = AudioPlayer::make(path, &error);
    ASSERT_TRUE(player) << qPrintable(error);
    EXPECT_TRUE(player->audible());
    player->play();
    // Waits for the position to move, so that the pause meets a player that is really running.
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentTime() > 0.2; }, 3000));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    // Lets the pause take effect before the position is taken as the reference for the next 300
    // ms.
    testsupport::settle(200);
    const double held = player->currentTime();
    testsupport::settle(300);
    EXPECT_NEAR(player->currentTime(), held, 0.05);
    // The player is still paused and play is not called again, so the seek alone has to move the
    // position.
    player->setCurrentTime(3.0);
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentTime() >= 2.9; }, 2000));
}

// A file still being written: playback waits where the file ends and goes on as it grows,
// and ends only once the file is complete.
TEST_F(AudioPlayerTest, AGrowingFilePlaysOnAsItGrowsAndEndsWhenComplete)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    const QByteArray whole = testsupport::wavSeconds(3);
    const qint64 firstPart = 44 + testsupport::kWavBytesPerSecond; // one second
    const QString path = write(QStringLiteral("growing.wav"), whole.left(firstPart));
    QString error;
    auto player = AudioPlayer::make(path, &error, whole.size());
    ASSERT_TRUE(player) << qPrintable(error);
    player->setDelegate(&ends);
    EXPECT_NEAR(player->duration(), 3.0, 0.1);
    player->play();
    testsupport::settle(1800); // past what is on disk
    EXPECT_TRUE(ends.results.isEmpty());
    // 1.8 seconds have passed with one second on disk; the 0.3 above that is margin.
    EXPECT_LT(player->currentTime(), 1.3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(whole.mid(firstPart));
    file.close();
    // Called after the rest is written and closed, because from here on the end of the file on
    // disk counts as the end of the sound.
    player->fileComplete();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentTime() > 1.5; }, 3000));
    ASSERT_TRUE(testsupport::waitFor([&] { return !ends.results.isEmpty(); }, 5000));
    EXPECT_EQ(ends.results, QList<bool>{true});
}

// A download that fails: what arrived is played and the end comes at its end, seconds before
// the end of the whole file (twenty seconds, of which one arrived).
TEST_F(AudioPlayerTest, AGrowingFileThatStopsGrowingEndsAtWhatArrived)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    const QByteArray whole = testsupport::wavSeconds(20);
    const QString path = write(QStringLiteral("cut.wav"), whole.left(44 + testsupport::kWavBytesPerSecond));
    QString error;
    auto player = AudioPlayer::make(path, &error, whole.size());
    ASSERT_TRUE(player) << qPrintable(error);
    player->setDelegate(&ends);
    player->play();
    testsupport::settle(300);
    // Nineteen of the twenty seconds are still missing, so the end now has to come at the first.
    player->fileComplete();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(testsupport::waitFor([&] { return !ends.results.isEmpty(); }, testsupport::waitLimitMs()));
    // Less than a second of sound is left, while the whole file would need over nineteen, so ten
    // seconds tells the two apart even on a slow machine.
    EXPECT_LT(clock.elapsed(), 10000) << "played on past what arrived";
}

} // namespace
