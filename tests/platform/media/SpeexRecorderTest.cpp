/*
 * Records from a file of raw samples or from a PulseAudio source fed by the test, and checks the
 * clip, its path and the notices that come of it. The recorder is one instance for the process, so
 * a test sets the source and the delegate before startRecording. The finish notice may come after
 * stopRecording has returned, so the tests wait for it before they open the clip; cancelRecording
 * leaves neither notice nor file.
 */
#include "platform/app/Scheduler.h"
#include "platform/media/OggSpeexReader.h"
#include "platform/media/SpeexRecorder.h"
#include "platform/media/SpeexRecorderDelegate.h"
#include "support/HomeTest.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include "Tone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <thread>

using platform::SpeexRecorder;

namespace {

struct Notices : platform::SpeexRecorderDelegate {
    QStringList finished;
    QList<double> seconds;
    int timeouts = 0;
    QStringList failures;
    bool onMainThread = true;
    void recordingFinished(SpeexRecorder *, const QString &path, double s) override
    {
        // Once false it stays false, so one finish notice on another thread is enough to show.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        finished.append(path);
        seconds.append(s);
    }
    void recordingTimeout(SpeexRecorder *) override { ++timeouts; }
    void recordingFailed(SpeexRecorder *, const QString &why) override { failures.append(why); }
};

class SpeexRecorderTest : public testsupport::HomeTest {
protected:
    // Bare 16-bit samples without a header, in a file that a second call would overwrite.
    QString sampleFile(qint64 samples)
    {
        const QString path = QDir(home()).filePath(QStringLiteral("tone.raw"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::tone(samples));
        return path;
    }
    SpeexRecorder &recorder() { return SpeexRecorder::sharedInstance(); }
    Notices notices;
};

TEST_F(SpeexRecorderTest, AToneFileBecomesAClipNamedByTheStartTimeAndTheNoticeComesOnTheMainThread)
{
    useManualScheduler(); // its clock starts at 1700000000000
    recorder().setSampleFile(sampleFile(12345));
    recorder().setDelegate(&notices);
    ASSERT_TRUE(recorder().startRecording());
    const QString expected = QDir(home()).filePath(QStringLiteral("Documents/voice/1700000000000.spx"));
    EXPECT_EQ(recorder().currentPath(), expected);
    // The clock has not moved since the start, so the length comes from the samples taken in:
    // 12345 / 8000 = 1.543125 s.
    EXPECT_NEAR(recorder().recordedSeconds(), 12345 / 8000.0, 1e-9);
    recorder().stopRecording();
    ASSERT_TRUE(testsupport::waitFor([&] { return !notices.finished.isEmpty(); }));
    EXPECT_EQ(notices.finished, QStringList{expected});
    EXPECT_NEAR(notices.seconds.value(0), 12345 / 8000.0, 1e-9);
    EXPECT_TRUE(notices.onMainThread);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto clip = platform::OggSpeexReader::decode(file.readAll());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 12345);
}

TEST_F(SpeexRecorderTest, CancelGivesNoNoticeAndLeavesNoFile)
{
    recorder().setSampleFile(sampleFile(8000));
    recorder().setDelegate(&notices);
    ASSERT_TRUE(recorder().startRecording());
    // Noted while the recording runs, so that the file can be looked for after the cancel.
    const QString path = recorder().currentPath();
    recorder().cancelRecording();
    EXPECT_FALSE(recorder().isRecording());
    // A notice that must not come cannot be waited for; this gives a late one time to show up.
    testsupport::settle(300);
    EXPECT_TRUE(notices.finished.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SpeexRecorderTest, SixtySecondsGiveTheTimeoutNoticeAndTheRecordingGoesOnUntilStopped)
{
    auto &clock = useManualScheduler();
    // A tenth of a second of sound: the sixty seconds are counted on the clock, not in recorded
    // samples.
    recorder().setSampleFile(sampleFile(800));
    recorder().setDelegate(&notices);
    ASSERT_TRUE(recorder().startRecording());
    clock.advance(59999);
    EXPECT_EQ(notices.timeouts, 0);
    clock.advance(1);
    EXPECT_EQ(notices.timeouts, 1);
    // The timeout is a notice and no more: ending the recording is left to whoever gets it.
    EXPECT_TRUE(recorder().isRecording());
    recorder().stopRecording();
    ASSERT_TRUE(testsupport::waitFor([&] { return notices.finished.size() == 1; }));
}

TEST_F(SpeexRecorderTest, WithoutASourceStartingFailsWithAReason)
{
    recorder().setSampleFile(QDir(home()).filePath(QStringLiteral("missing.raw")));
    recorder().setDelegate(&notices);
    EXPECT_FALSE(recorder().startRecording());
    EXPECT_FALSE(recorder().isRecording());
    ASSERT_EQ(notices.failures.size(), 1);
    EXPECT_TRUE(notices.failures.first().contains(QLatin1String("missing.raw")));
}

// Through Qt Multimedia's input: a PulseAudio of the test's own whose default source is a
// pipe the test speaks a tone into.
TEST_F(SpeexRecorderTest, ThePipeMicrophoneIsRecordedThroughTheSoundDevice)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start(true)) << qPrintable(pulse.errorText());
    // Takes away the sample file an earlier test may have left in the shared recorder, so that the
    // sound comes from the device.
    recorder().setSampleFile(QString());
    recorder().setDelegate(&notices);
    ASSERT_TRUE(recorder().startRecording()) << qPrintable(notices.failures.join(", "));
    const QByteArray pcm = testsupport::tone(8000);
    // Written by the speaker thread and read here, hence atomic. spoken is set before done, so it
    // is final once done is seen.
    std::atomic<bool> done{false};
    std::atomic<bool> spoken{false};
    std::thread speaker([&] {
        spoken = pulse.speak(pcm);
        done = true;
    });
    // The source reads the pipe in real time: a second of tone takes a second.
    testsupport::waitFor([&] { return done.load(); }, 10000);
    // Joined before the next ASSERT: a failing one returns from the test, and a std::thread
    // destroyed while still joinable ends the process.
    speaker.join();
    // The sound server hands the last of the pipe on later, the later the busier the machine.
    testsupport::waitFor([&] { return recorder().recordedSeconds() >= (8000 - 160) / 8000.0; }, 10000);
    // By now 7840 of the 8000 samples, 0.98 s, are in, or ten seconds have passed. The 160 left
    // out are one frame of 20 ms.
    recorder().stopRecording();
    ASSERT_TRUE(spoken);
    ASSERT_TRUE(testsupport::waitFor([&] { return notices.finished.size() == 1; }));
    QFile file(notices.finished.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto clip = platform::OggSpeexReader::decode(file.readAll());
    ASSERT_TRUE(clip);
    // What the device delivered between start and stop: at least the tone.
    EXPECT_GE(clip->samples(), 8000 - 160);
}

} // namespace
