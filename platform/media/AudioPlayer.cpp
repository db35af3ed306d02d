#include "platform/media/AudioPlayer.h"

#include "platform/app/Scheduler.h"
#include "platform/media/SoundOutput.h"

#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

QList<AudioPlay> &recorded()
{
    static QList<AudioPlay> plays;
    return plays;
}

// The output, opened at the first play and kept for the run.
SoundOutput *output()
{
    static std::unique_ptr<SoundOutput> made;
    static bool tried = false;
    if (!tried) {
        tried = true;
        made.reset(SoundOutput::make());
    }
    return made.get();
}

} // namespace

AudioPlayer::AudioPlayer(const QString &filePath, QObject *parent) : QObject(parent), m_filePath(filePath) {}

AudioPlayer::~AudioPlayer() { stop(); }

bool AudioPlayer::play()
{
    stop();
    if (!QFileInfo(m_filePath).isFile())
        return false;
    SoundOutput *out = output();
    const bool device = out && out->hasDevice();
    if (device)
        m_playback = out->playMedia(QUrl::fromLocalFile(m_filePath), this);
    recorded().append({m_filePath, Scheduler::instance().nowMs(), device});
    return true;
}

void AudioPlayer::stop()
{
    delete m_playback.data();
}

QList<AudioPlay> AudioPlayer::plays() { return recorded(); }

void AudioPlayer::clearPlays() { recorded().clear(); }

} // namespace platform
