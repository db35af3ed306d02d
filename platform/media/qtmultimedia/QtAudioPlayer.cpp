// The sound library's file player: Qt Multimedia's media player reading the file through a
// device that waits for a file still being downloaded.
#include "platform/media/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>

#include <sys/stat.h>

#include <algorithm>

namespace {

// The file as the decoder reads it. While the file is growing its size is the size it will
// have, and a read past what is on disk waits for more on the decoder's thread (on the main
// thread, which delivers the download, it answers "nothing" at once) until the download
// completes, fails or the player goes.
class GrowingFile final : public QIODevice {
public:
    GrowingFile(const QString &path, qint64 expected) : m_path(path), m_file(path), m_expected(expected) {}

    bool openFile()
    {
        return m_file.open(QIODevice::ReadOnly) && open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        QMutexLocker lock(&m_mutex);
        const qint64 onDisk = bytesOnDisk();
        return m_complete ? onDisk : std::max(onDisk, m_expected);
    }
    void setExpected(qint64 bytes)
    {
        QMutexLocker lock(&m_mutex);
        m_expected = bytes;
    }
    // No more bytes will come: readers at the end see the end.
    void complete()
    {
        QMutexLocker lock(&m_mutex);
        m_complete = true;
        m_grew.wakeAll();
    }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_released = true;
        m_grew.wakeAll();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const bool mainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        for (;;) {
            const qint64 at = pos();
            const qint64 onDisk = bytesOnDisk();
            if (at < onDisk) {
                if (!m_file.seek(at))
                    return -1;
                return m_file.read(data, std::min(maxSize, onDisk - at));
            }
            QMutexLocker lock(&m_mutex);
            if (m_complete || m_expected <= 0)
                return 0; // the end (the decoder's reader asks atEnd() first)
            if (m_released)
                return -1;
            if (mainThread) {
                // The decoder's first look, on the main thread that delivers the download,
                // cannot wait: it reads silence up to the length the file will have (so its
                // length and duration come out whole), and the player seeks back to the
                // start once the file is open, dropping what was read here.
                const qint64 n = std::min(maxSize, m_expected - at);
                if (n <= 0)
                    return 0;
                std::fill(data, data + n, '\0');
                return n;
            }
            m_grew.wait(&m_mutex, 50);
        }
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Of the open file, which a download may have renamed meanwhile.
    qint64 bytesOnDisk() const
    {
        struct stat st;
        return ::fstat(m_file.handle(), &st) == 0 ? qint64(st.st_size) : 0;
    }

    QString m_path;
    QFile m_file; // read on the decoder's thread only
    mutable QMutex m_mutex;
    QWaitCondition m_grew;
    qint64 m_expected;
    bool m_complete = false;
    bool m_released = false;
};

class QtAudioPlayer final : public platform::AudioPlayer {
public:
    QtAudioPlayer(const QString &path, qint64 expected) : m_file(path, expected)
    {
        if (expected <= 0)
            m_file.complete();
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            // Without a device the ffmpeg backend breaks when given an output: none then,
            // and the file is decoded all the same.
            m_output = new QAudioOutput(&m_player);
            m_player.setAudioOutput(m_output);
        }
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                finish(true);
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error error, const QString &) {
            if (error != QMediaPlayer::NoError && m_loaded)
                finish(false);
        });
    }
    ~QtAudioPlayer() override
    {
        m_delegate = nullptr;
        m_file.release();
        m_player.stop();
        m_player.setSourceDevice(nullptr);
    }

    bool load(const QString &path, QString *error)
    {
        if (!m_file.openFile()) {
            *error = QStringLiteral("cannot open %1").arg(path);
            return false;
        }
        m_player.setSourceDevice(&m_file, QUrl::fromLocalFile(path));
        if (m_player.mediaStatus() == QMediaPlayer::InvalidMedia || m_player.error() != QMediaPlayer::NoError
            || !m_player.hasAudio() || m_player.duration() <= 0) {
            *error = m_player.errorString().isEmpty() ? QStringLiteral("no audio in %1").arg(path) : m_player.errorString();
            return false;
        }
        m_loaded = true;
        // What the first look read past the part on disk was silence: start again from the top.
        m_player.setPosition(0);
        return true;
    }

    void setDelegate(platform::AudioPlayerDelegate *delegate) override { m_delegate = delegate; }
    bool prepareToPlay() override { return m_loaded; }
    bool play() override
    {
        if (!m_loaded)
            return false;
        m_player.play();
        return true;
    }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.pause(); }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    double currentTime() const override { return double(m_player.position()) / 1000.0; }
    void setCurrentTime(double seconds) override { m_player.setPosition(qint64(std::max(0.0, seconds) * 1000.0)); }
    double duration() const override { return double(m_player.duration()) / 1000.0; }
    float volume() const override { return m_output ? m_output->volume() : m_volume; }
    void setVolume(float volume) override
    {
        m_volume = volume;
        if (m_output)
            m_output->setVolume(volume);
    }
    bool audible() const override { return m_output != nullptr; }
    void setExpectedFileSize(qint64 bytes) override { m_file.setExpected(bytes); }
    void fileComplete() override { m_file.complete(); }

private:
    void finish(bool successfully)
    {
        if (m_delegate)
            m_delegate->audioPlayerDidFinishPlaying(this, successfully);
    }

    GrowingFile m_file;
    QMediaPlayer m_player;
    QAudioOutput *m_output = nullptr;
    platform::AudioPlayerDelegate *m_delegate = nullptr;
    float m_volume = 1.0f;
    bool m_loaded = false;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::AudioPlayer *anlan_make_audio_player(const QString &path, QString *error,
                                                                        qint64 expectedFileSize)
{
    auto player = std::make_unique<QtAudioPlayer>(path, expectedFileSize);
    if (!player->load(path, error))
        return nullptr;
    return player.release();
}
