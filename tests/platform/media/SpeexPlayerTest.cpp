/*
 * Plays short clips through the shared SpeexPlayer and counts the finish notices its delegate
 * gets. Without a sound output the end of a clip is timed by the scheduler, so a manual clock can
 * be moved to the millisecond before it and then onto it; with a PulseAudio server of the test's
 * own the clip runs in real time. The player is one instance for the process, while the delegates
 * belong to a single test.
 */
#include "platform/app/Scheduler.h"
#include "platform/media/OggSpeexWriter.h"
#include "platform/media/SpeexPlayer.h"
#include "platform/media/SpeexPlayerDelegate.h"
#include "support/HomeTest.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include "Tone.h"

#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>

using platform::SpeexPlayer;

namespace {

// One path per notice, so the list's size shows whether an end was told twice.
struct SpeexEnds : platform::SpeexPlayerDelegate {
    QStringList paths;
    void playingFinished(SpeexPlayer *, const QString &path) override { paths.append(path); }
};

class SpeexPlayerTest : public testsupport::HomeTest {
protected:
    // The QFile is closed as it goes out of scope, so the bytes are written out before a player
    // opens the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(home()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString clip(qint64 samples) { return writeFile(QStringLiteral("clip.spx"), platform::OggSpeexWriter::encode(testsupport::tone(samples))); }
    SpeexPlayer &player() { return SpeexPlayer::sharedInstance(); }
    SpeexEnds ends;
};

// No sound server in this process: the clip goes to the null sink and its length is waited out.
TEST_F(SpeexPlayerTest, WithoutAnOutputTheEndComesAfterTheClipsLengthOnce)
{
    ASSERT_TRUE(QMediaDevices::audioOutputs().isEmpty()) << "this test needs a machine state without outputs";
    auto &clock = useManualScheduler();
    const QString path = clip(12000); // 1.5 s
    ASSERT_TRUE(player().playAudioWithFilePath(path, &ends));
    EXPECT_TRUE(player().isPlaying());
    EXPECT_FALSE(player().audible());
    // 12000 samples at 8000 Hz are 1500 ms: nothing may come at 1499, the notice at 1500.
    clock.advance(1499);
    EXPECT_TRUE(ends.paths.isEmpty());
    clock.advance(1);
    EXPECT_EQ(ends.paths, QStringList{path});
    EXPECT_FALSE(player().isPlaying());
    clock.advance(5000);
    EXPECT_EQ(ends.paths.size(), 1);
}

TEST_F(SpeexPlayerTest, StoppingOrANewDelegateEndsThePlayWithoutANotice)
{
    auto &clock = useManualScheduler();
    const QString path = clip(8000);
    ASSERT_TRUE(player().playAudioWithFilePath(path, &ends));
    player().stopPlaying();
    // Twice the one-second length of the clip, so a notice still pending would have come by now.
    clock.advance(2000);
    EXPECT_TRUE(ends.paths.isEmpty());

    ASSERT_TRUE(player().playAudioWithFilePath(path, &ends));
    player().setDelegate(nullptr);
    clock.advance(2000);
    EXPECT_TRUE(ends.paths.isEmpty());
}

TEST_F(SpeexPlayerTest, AClipThatCannotBeReadIsRefusedAndEndsAtOnce)
{
    // The 30 bytes of the cut clip hold the 28-byte header of its first Ogg page and two bytes of
    // the Speex header.
    struct Case {
        const char *name;
        QString path;
    } cases[] = {
        {"missing", QDir(home()).filePath(QStringLiteral("nothing.spx"))},
        {"not a clip", writeFile(QStringLiteral("text.spx"), "just some text")},
        {"truncated header", writeFile(QStringLiteral("cut.spx"), platform::OggSpeexWriter::encode(testsupport::tone(800)).left(30))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpeexEnds e;
        EXPECT_FALSE(player().playAudioWithFilePath(c.path, &e));
        // A refused clip still gets its notice, perhaps after the call has returned. Waiting for
        // it also keeps e alive until then.
        ASSERT_TRUE(testsupport::waitFor([&] { return e.paths.size() == 1; }));
        EXPECT_FALSE(player().isPlaying());
    }
}

TEST_F(SpeexPlayerTest, ANullSinkOfTheSoundServerPlaysTheClipToItsEndInRealTime)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    const QString path = clip(4000); // half a second
    ASSERT_TRUE(player().playAudioWithFilePath(path, &ends));
    EXPECT_TRUE(player().audible());
    ASSERT_TRUE(testsupport::waitFor([&] { return ends.paths.size() == 1; }, 10000));
    EXPECT_EQ(ends.paths.first(), path);
}

} // namespace
