/*
 * Plays one clip at a time per player through a sound output shared by all players, and logs each
 * play whose file exists, heard or not.
 */
#include "platform/media/ClipPlayer.h"

#include "platform/app/Scheduler.h"
#include "platform/media/SoundOutput.h"

#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

QList<ClipPlay> &recorded()
{
    static QList<ClipPlay> plays;
    return plays;
}

// The output, opened at the first play and kept for the run.
SoundOutput *output()
{
    static std::unique_ptr<SoundOutput> made;
    // Remembers a failed attempt too, so a null output is not tried again at each play.
    static bool tried = false;
    if (!tried) {
        tried = true;
        made.reset(SoundOutput::make());
    }
    return made.get();
}

} // namespace

ClipPlayer::ClipPlayer(const QString &filePath, QObject *parent) : QObject(parent), m_filePath(filePath) {}

ClipPlayer::~ClipPlayer() { stop(); }

bool ClipPlayer::play()
{
    // Comes before the file check, so a play() that fails still ends the clip under way.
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

void ClipPlayer::stop()
{
    // Deleting the playback clears the QPointer, and deleting null does nothing, so repeated calls
    // are harmless.
    delete m_playback.data();
}

QList<ClipPlay> ClipPlayer::plays() { return recorded(); }

void ClipPlayer::clearPlays() { recorded().clear(); }

} // namespace platform
