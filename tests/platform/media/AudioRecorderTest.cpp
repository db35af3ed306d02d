/*
 * Checks that the recorder writes a CAF file when there is an input and leaves the path as it was
 * when there is none. The first test runs without a sound server and looks at the path once the
 * recorder is gone; the second has a PulseAudio test server speak a tone and measures the finished
 * file. Both build the expected header with the recorder's own cafHeader, which takes the sample
 * rate and the number of sound bytes.
 */
#include "platform/media/AudioRecorder.h"
#include "support/HomeTest.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include "Tone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

using platform::AudioRecorder;

namespace {

class AudioRecorderTest : public testsupport::HomeTest {
protected:
    QString path() const { return QDir(home()).filePath(QStringLiteral("take.caf")); }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// No input device: record() answers false and leaves the path as it was, whether a
// recording was there, and whether the caller prepared the file first.
TEST_F(AudioRecorderTest, WithoutAnInputNothingIsWrittenAndAnEarlierRecordingStays)
{
    // A tiny complete recording: a header announcing four bytes of sound, then those four bytes.
    const QByteArray earlier = AudioRecorder::cafHeader(AudioRecorder::kSampleRate, 4) + QByteArray("\1\2\3\4", 4);
    const struct {
        const char *name;
        bool earlierFile;
        bool prepareFirst;
    } cases[] = {
        {"nothing there", false, false},
        {"an earlier recording", true, false},
        {"prepared first", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (c.earlierFile) {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        {
            // The inner block destroys the recorder before the path is checked, so what its
            // destructor does to the file counts too.
            AudioRecorder recorder(path());
            if (c.prepareFirst) {
                ASSERT_TRUE(recorder.prepareToRecord());
            }
            EXPECT_FALSE(recorder.record());
            EXPECT_FALSE(recorder.isRecording());
        }
        if (c.earlierFile)
            EXPECT_EQ(read(path()), earlier);
        else
            EXPECT_FALSE(QFileInfo::exists(path())) << QFileInfo(path()).size() << " bytes written";
    }
}

// A microphone that plays a tone: the file holds the header and the sound.
TEST_F(AudioRecorderTest, AMicrophoneIsRecordedIntoTheFile)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start(true)) << qPrintable(pulse.errorText());
    AudioRecorder recorder(path());
    ASSERT_TRUE(recorder.record());
    EXPECT_TRUE(recorder.isRecording());
    std::atomic<bool> done{false};
    // Speaks on a thread of its own, so that this one can go on waiting meanwhile.
    std::thread speaker([&] {
        pulse.speak(testsupport::tone(8000));
        done = true;
    });
    testsupport::waitFor([&] { return done.load(); }, 10000);
    // Needed even if the wait ran out, since destroying a thread that was not joined ends the
    // program.
    speaker.join();
    testsupport::waitFor([&] { return recorder.currentTime() >= 0.9; }, 3000);
    recorder.stop();
    const QByteArray file = read(path());
    // Two bytes per sample, with 0.5 added to round to the nearest byte: at a rate of 8000, 1.0
    // second would give 16000.
    const qint64 sound = qint64(recorder.currentTime() * 2 * AudioRecorder::kSampleRate + 0.5);
    EXPECT_GE(recorder.currentTime(), 0.9);
    EXPECT_TRUE(file.startsWith(AudioRecorder::cafHeader(AudioRecorder::kSampleRate, sound)));
    EXPECT_EQ(file.size(), AudioRecorder::cafHeader(AudioRecorder::kSampleRate, sound).size() + sound);
}

} // namespace
