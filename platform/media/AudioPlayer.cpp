#include "platform/media/AudioPlayer.h"

#include "platform/media/SoundLibrary.h"
#include "platform/app/Scheduler.h"

#include <QFile>
#include <QObject>

#include <algorithm>

namespace platform {

namespace {

// On a machine without an audio device the media player cannot play (it breaks when given
// no output): the file is still opened and measured by it, and the time runs on the
// scheduler's clock here, held where a growing file ends until more of it is on disk.
class SilentAudioPlayer final : public AudioPlayer {
public:
    SilentAudioPlayer(std::unique_ptr<AudioPlayer> decoder, const QString &path, qint64 expected)
        : m_decoder(std::move(decoder)), m_file(path), m_expected(expected), m_complete(expected <= 0)
    {
        m_file.open(QIODevice::ReadOnly); // measured while open: a download may rename it
    }
    ~SilentAudioPlayer() override { stopTicking(); }

    void setDelegate(AudioPlayerDelegate *delegate) override { m_delegate = delegate; }
    bool prepareToPlay() override { return true; }
    bool play() override
    {
        if (m_playing)
            return true;
        m_playing = true;
        m_lastTick = Scheduler::instance().nowMs();
        m_ticker = Scheduler::instance().every(50, &m_context, [this] { tick(); });
        return true;
    }
    void pause() override
    {
        tick();
        m_playing = false;
        stopTicking();
    }
    void stop() override { pause(); }
    bool isPlaying() const override { return m_playing; }
    double currentTime() const override { return m_position; }
    void setCurrentTime(double seconds) override { m_position = std::clamp(seconds, 0.0, playable()); }
    double duration() const override { return m_decoder->duration(); }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override { m_volume = volume; }
    bool audible() const override { return false; }
    void setExpectedFileSize(qint64 bytes) override { m_expected = bytes; }
    void fileComplete() override { m_complete = true; }

private:
    // Seconds of the file on disk (in proportion to its bytes while it grows).
    double playable() const
    {
        const double whole = duration();
        if (m_complete && m_expected <= 0)
            return whole;
        const qint64 onDisk = m_file.size();
        if (m_expected <= 0 || onDisk >= m_expected)
            return whole;
        return whole * double(onDisk) / double(m_expected);
    }
    void tick()
    {
        // A player stopped while the shared instances go (its screen torn down at the end of
        // a run) counts no more time rather than making the clock again.
        Scheduler *clock = Scheduler::instanceIfMade();
        if (!m_playing || !clock)
            return;
        const qint64 now = clock->nowMs();
        const double limit = playable();
        m_position = std::min(limit, m_position + double(now - m_lastTick) / 1000.0);
        m_lastTick = now;
        if (m_complete && m_position >= limit) {
            m_playing = false;
            stopTicking();
            if (m_delegate)
                m_delegate->audioPlayerDidFinishPlaying(this, true);
        }
    }
    void stopTicking()
    {
        if (m_ticker)
            if (Scheduler *scheduler = Scheduler::instanceIfMade())
                scheduler->cancel(m_ticker);
        m_ticker = 0;
    }

    std::unique_ptr<AudioPlayer> m_decoder;
    QFile m_file;
    qint64 m_expected;
    bool m_complete;
    QObject m_context;
    AudioPlayerDelegate *m_delegate = nullptr;
    Scheduler::TimerId m_ticker = 0;
    qint64 m_lastTick = 0;
    double m_position = 0;
    float m_volume = 1.0f;
    bool m_playing = false;
};

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::make(const QString &path, QString *error, qint64 expectedFileSize)
{
    const auto make = reinterpret_cast<MakeAudioPlayer>(
        SoundLibrary::resolve(kMakeAudioPlayerSymbol));
    if (!make) {
        if (error)
            *error = QStringLiteral("the sound library cannot be opened");
        return nullptr;
    }
    QString reason;
    std::unique_ptr<AudioPlayer> player(make(path, &reason, expectedFileSize));
    if (!player) {
        if (error)
            *error = reason;
        return nullptr;
    }
    if (!player->audible())
        return std::make_unique<SilentAudioPlayer>(std::move(player), path, expectedFileSize);
    return player;
}

} // namespace platform
