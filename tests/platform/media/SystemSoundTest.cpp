/*
 * Plays numbered sounds and sound files through SystemSound and compares the record kept in
 * plays() with what was asked. A record tells played, that the request was accepted, from audible,
 * which for a file depends on an output device, so the file test passes on machines with and
 * without one. Refused files are recorded too, in the order of the calls. A request from another
 * thread is waited for, as its record may appear after the call has answered.
 */
#include "platform/app/LateLibrary.h"
#include "platform/app/Scheduler.h"
#include "platform/media/SystemSound.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>
#include <thread>

using platform::SystemSound;

namespace {

class SystemSoundTest : public testsupport::HomeTest {
protected:
    // A short, valid 16-bit mono WAV of silence.
    QString writeWave(const QString &name)
    {
        const quint32 samples = 800;
        const quint32 dataBytes = samples * 2;
        QByteArray bytes;
        // Little-endian whatever the host is. The length is given to append because a zero byte
        // would end a C string.
        auto u32 = [&bytes](quint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            bytes.append(b, 4);
        };
        auto u16 = [&bytes](quint16 v) {
            char b[2];
            qToLittleEndian(v, b);
            bytes.append(b, 2);
        };
        bytes.append("RIFF");
        // RIFF counts what follows its first eight bytes: 4 for WAVE, 24 for the fmt chunk, 8 for
        // the data chunk's header, then the data. Here that is 36 + 1600 = 1636 in a file of 1644
        // bytes.
        u32(36 + dataBytes);
        bytes.append("WAVEfmt ");
        u32(16);
        u16(1);         // PCM
        u16(1);         // mono
        u32(8000);      // sample rate
        u32(8000 * 2);  // byte rate
        u16(2);         // block align
        u16(16);        // bits per sample
        bytes.append("data");
        u32(dataBytes);
        bytes.append(QByteArray(int(dataBytes), '\0'));
        return writeFile(name, bytes);
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(home()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(SystemSoundTest, NumberedSoundsAreRecordedWithTheirTime)
{
    auto &clock = useManualScheduler();
    const qint64 start = clock.nowMs();
    SystemSound::playSystemSound(1002);
    clock.advance(250);
    SystemSound::playSystemSound(SystemSound::Vibrate);

    const auto plays = SystemSound::plays();
    ASSERT_EQ(plays.size(), 2);
    EXPECT_EQ(plays[0].soundId, 1002u);
    EXPECT_EQ(plays[0].timeMs, start);
    EXPECT_EQ(plays[1].soundId, 4095u);
    EXPECT_EQ(plays[1].timeMs, start + 250);
    // A numbered sound counts as played though it is not audible and names no file.
    for (const auto &play : plays) {
        EXPECT_TRUE(play.file.isEmpty());
        EXPECT_TRUE(play.played);
        EXPECT_FALSE(play.audible);
    }
}

TEST_F(SystemSoundTest, AFilePlaysAndStaysSilentWithoutAnOutputDevice)
{
    auto &clock = useManualScheduler();
    const QString path = writeWave("notifysound.wav");
    // Asked of the machine and not assumed, as audible depends on it.
    const bool hasOutput = !QMediaDevices::audioOutputs().isEmpty();

    EXPECT_TRUE(SystemSound::playFile(path));
    EXPECT_TRUE(SystemSound::playFile(path)); // the same sound again

    const auto plays = SystemSound::plays();
    ASSERT_EQ(plays.size(), 2);
    for (const auto &play : plays) {
        EXPECT_EQ(play.file, path);
        EXPECT_EQ(play.soundId, 0u);
        // The manual clock stands still, so both records carry the same time.
        EXPECT_EQ(play.timeMs, clock.nowMs());
        EXPECT_TRUE(play.played);
        EXPECT_EQ(play.audible, hasOutput);
    }
    testsupport::settle(50); // let a real device start the sound, if there is one
}

TEST_F(SystemSoundTest, MissingOrForeignFilesAnswerFalseAndAreRecordedAsFailures)
{
    const QString missing = QDir(home()).filePath("nosuch.wav");
    const QString text = writeFile("notes.wav", "this is not a sound");
    const QString truncated = writeFile("short.wav", "RIFF\x10");
    // No such file, no such Qt resource, text under a sound's name, five bytes of a RIFF header,
    // and no path.
    const QStringList paths{missing, ":/nosuchsound.wav", text, truncated, QString()};

    for (const QString &path : paths)
        EXPECT_FALSE(SystemSound::playFile(path)) << path.toStdString();
    testsupport::settle(50);

    const auto plays = SystemSound::plays();
    ASSERT_EQ(plays.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(plays[i].file, paths[i]);
        EXPECT_FALSE(plays[i].played);
        EXPECT_FALSE(plays[i].audible);
    }
}

TEST_F(SystemSoundTest, APlayFromAnotherThreadIsRecordedOnTheMainThread)
{
    const QString path = writeWave("ding.wav");
    SystemSound::plays(); // the shared instance exists before the worker asks
    bool answered = false;
    std::thread worker([&] { answered = SystemSound::playFile(path); });
    // join holds the main thread, so playFile must answer without its help. It also makes it
    // correct to read the plain bool answered afterwards.
    worker.join();
    EXPECT_TRUE(answered);
    ASSERT_TRUE(testsupport::waitFor([] { return SystemSound::plays().size() == 1; }));
    EXPECT_EQ(SystemSound::plays().first().file, path);
    EXPECT_TRUE(SystemSound::plays().first().played);
}

} // namespace

// The sound library (and Qt Multimedia with it) is opened by the first sound file played:
// numbered sounds and files that are no sound do not open it.
TEST_F(SystemSoundTest, TheSoundLibraryOpensAtTheFirstSoundFile)
{
    const auto soundLibraryOpen = [] { return platform::LateLibrary::isOpen(QStringLiteral("libanlan_sound.so")); };
    // Holds only in a process where no earlier test has played a real sound file.
    EXPECT_FALSE(soundLibraryOpen());
    SystemSound::playSystemSound(1002);
    EXPECT_FALSE(SystemSound::playFile(writeFile("notes.wav", "this is not a sound")));
    // Leaves time for an opening that would come after the call has returned.
    testsupport::settle(50);
    EXPECT_FALSE(soundLibraryOpen()) << "opened without a sound file played";

    EXPECT_TRUE(SystemSound::playFile(writeWave("ding.wav")));
    // The numbered sound, the refused text and this file make three.
    ASSERT_TRUE(testsupport::waitFor([&] { return SystemSound::plays().size() == 3; }));
    EXPECT_TRUE(soundLibraryOpen());
    EXPECT_TRUE(SystemSound::plays().last().played);
}
