/*
 * Plays one voice clip at a time and reports its end. playAudioWithFilePath decodes the whole
 * file, then starts either the device or a timer as long as the clip, and both lead to ended on a
 * later turn of the loop. Each play or stop raises m_generation; ended compares the number it was
 * given with the current one, so a late call from an earlier play does nothing.
 */
#include "platform/media/SpeexPlayer.h"

#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstance.h"
#include "platform/media/OggSpeexReader.h"
#include "platform/media/PcmDevices.h"
#include "platform/media/SpeexPlayerDelegate.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <cmath>

namespace platform {

Q_LOGGING_CATEGORY(lcSpeexPlayer, "anlan.media", QtInfoMsg)

SharedInstance<SpeexPlayer> &SpeexPlayer::holder()
{
    static SharedInstance<SpeexPlayer> instance(
        [] { return SharedInstance<SpeexPlayer>::adopt(new SpeexPlayer()); });
    return instance;
}

SpeexPlayer &SpeexPlayer::sharedInstance() { return holder().get(); }

SpeexPlayer *SpeexPlayer::sharedInstanceIfMade() { return holder().peek(); }

SpeexPlayer::SpeexPlayer() = default;
SpeexPlayer::~SpeexPlayer() = default;

void SpeexPlayer::setDelegate(SpeexPlayerDelegate *d)
{
    // Setting the same delegate again lets the current play go on.
    if (d != m_delegate)
        stopPlaying();
    m_delegate = d;
}

void SpeexPlayer::stopPlaying()
{
    ++m_generation;
    m_playing = false;
    if (m_output)
        m_output->stop();
    m_output.reset();
}

bool SpeexPlayer::playAudioWithFilePath(const QString &path, SpeexPlayerDelegate *delegate)
{
    stopPlaying();
    m_delegate = delegate;
    m_path = path;
    m_playing = true;
    m_audible = false;
    // Taken after stopPlaying has raised it, so it names this play alone.
    const quint64 generation = m_generation;
    QPointer<SpeexPlayer> self(this);
    auto endLater = [self, generation](int ms) {
        Scheduler::instance().after(ms, self, [self, generation] {
            if (self)
                self->ended(generation);
        });
    };

    QFile file(path);
    QString error;
    std::optional<SpeexClip> clip;
    if (file.open(QIODevice::ReadOnly))
        clip = OggSpeexReader::decode(file.readAll(), &error);
    else
        error = QStringLiteral("no such file");
    if (!clip) {
        qCInfo(lcSpeexPlayer) << "voice clip not played:" << path << error;
        // Even a failed clip ends through the queue, so the caller has its false before the notice
        // comes.
        endLater(0);
        return false;
    }
    PcmDevices *devices = PcmDevices::shared();
    if (devices && devices->hasOutput())
        m_output = devices->play(clip->pcm, [self, generation] {
            // The sink reports from its own signal: end on the next turn of the loop.
            QMetaObject::invokeMethod(self, [self, generation] {
                if (self)
                    self->ended(generation);
            }, Qt::QueuedConnection);
        });
    m_audible = m_output != nullptr;
    // Rounded up so the wait is not shorter than the clip: 8005 samples at 8000 Hz last 1000.625
    // ms and wait 1001.
    if (!m_output)
        endLater(int(std::ceil(clip->seconds() * 1000)));
    return true;
}

void SpeexPlayer::ended(quint64 generation)
{
    if (generation != m_generation || !m_playing)
        return;
    // Cleared before the notice, so a delegate that asks isPlaying from inside it gets false.
    m_playing = false;
    m_output.reset();
    if (m_delegate)
        m_delegate->playingFinished(this, m_path);
}

} // namespace platform
