/*
 * Plays short WAV files through one sound output and keeps a list of the requests. playFile checks
 * the file on the calling thread, then startFile runs on the object's own thread, directly or
 * queued, where it opens the output and starts the sound. m_mutex guards the list, because record
 * and plays may run on different threads.
 */
#include "platform/media/SystemSound.h"

#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstance.h"
#include "platform/media/SoundOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>
#include <memory>
#include <mutex>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcSystemSound, "anlan.media", QtInfoMsg)

bool onMainThread(const QObject *object)
{
    // Without an application there is no main loop to queue to, so the caller's thread is taken as
    // the right one.
    return !QCoreApplication::instance() || QThread::currentThread() == object->thread();
}

// A system sound must be a RIFF/WAVE file; reading its 12-byte header tells missing,
// unreadable and foreign files apart from sounds without decoding anything.
bool isWaveFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    // Bytes 0 to 3 and 8 to 11 are compared; the size field between them is not checked.
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}

QUrl sourceUrl(const QString &path)
{
    // A resource path such as ":/a.wav" becomes "qrc:/a.wav".
    if (path.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}
} // namespace

SystemSound::SystemSound()
{
    // The first use may come from another thread; moving the object makes queued calls run on the
    // application's thread.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

SystemSound::~SystemSound() = default;

SystemSound &SystemSound::sharedInstance()
{
    static SharedInstance<SystemSound> instance(
        [] { return SharedInstance<SystemSound>::adopt(new SystemSound()); });
    return instance.get();
}

bool SystemSound::playFile(const QString &path)
{
    SystemSound &self = sharedInstance();
    // Taken at the request, so a queued play keeps the time it was asked for.
    const qint64 now = Scheduler::instance().nowMs();
    if (path.isEmpty() || !isWaveFile(path)) {
        qCWarning(lcSystemSound) << "system sound: missing or not a WAV file:" << path;
        self.record({path, 0, now, false, false});
        return false;
    }
    if (onMainThread(&self))
        self.startFile(path, now);
    else
        QMetaObject::invokeMethod(&self, [&self, path, now] { self.startFile(path, now); },
                                  Qt::QueuedConnection);
    // True means that the file passed the check, not that a device will sound it.
    return true;
}

void SystemSound::playSystemSound(SoundID soundId)
{
    SystemSound &self = sharedInstance();
    // The desktop has no numbered system sounds and no vibration motor.
    qCDebug(lcSystemSound) << "system sound" << soundId << "(silent on the desktop)";
    self.record({QString(), soundId, Scheduler::instance().nowMs(), true, false});
}

QList<SystemSoundPlay> SystemSound::plays()
{
    SystemSound &self = sharedInstance();
    QMutexLocker lock(&self.m_mutex);
    return self.m_plays;
}

void SystemSound::record(SystemSoundPlay play)
{
    QMutexLocker lock(&m_mutex);
    m_plays.append(std::move(play));
}

void SystemSound::startFile(const QString &path, qint64 timeMs)
{
    if (!m_outputTried) {
        // Set before the attempt, so a library that fails to open is not tried again and later
        // plays stay silent.
        m_outputTried = true;
        m_output.reset(SoundOutput::make());
    }
    // The device is asked for at each play, so one plugged in later is used.
    const bool hasOutput = m_output && m_output->hasDevice();
    record({path, 0, timeMs, true, hasOutput});
    if (!hasOutput) {
        qCDebug(lcSystemSound) << "system sound: no audio output, silent play of" << path;
        return;
    }
    m_output->play(sourceUrl(path));
}

} // namespace platform
