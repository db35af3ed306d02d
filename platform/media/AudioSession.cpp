/*
 * Keeps the category and the active flag in memory and logs each set call, without touching an
 * audio device. One mutex guards all three, and the getters return copies, so a caller's list does
 * not change with later calls.
 */
#include "platform/media/AudioSession.h"

#include "platform/app/SharedInstance.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <memory>
#include <mutex>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcAudioSession, "anlan.media", QtInfoMsg)

bool isKnownCategory(const QString &category)
{
    for (const char *known :
         {AudioSession::CategoryAmbient, AudioSession::CategorySoloAmbient,
          AudioSession::CategoryPlayback, AudioSession::CategoryRecord,
          AudioSession::CategoryPlayAndRecord, AudioSession::CategoryMultiRoute}) {
        if (category == QLatin1String(known))
            return true;
    }
    return false;
}
} // namespace

AudioSession &AudioSession::sharedInstance()
{
    // The constructor is private, so the object is made in this lambda, which has the member
    // function's access.
    static SharedInstance<AudioSession> instance(
        [] { return SharedInstance<AudioSession>::adopt(new AudioSession()); });
    return instance.get();
}

bool AudioSession::setCategory(const QString &category)
{
    QMutexLocker lock(&m_mutex);
    const bool ok = isKnownCategory(category);
    if (ok)
        m_category = category;
    else
        qCWarning(lcAudioSession) << "audio session: unknown category" << category;
    // Refused calls are logged too, with result false, while m_category keeps its previous value.
    m_calls.append({QStringLiteral("setCategory"), category, ok});
    return ok;
}

QString AudioSession::category() const
{
    QMutexLocker lock(&m_mutex);
    return m_category;
}

bool AudioSession::setActive(bool active)
{
    QMutexLocker lock(&m_mutex);
    m_active = active;
    // The result is a constant true, since no activation is refused here.
    m_calls.append({QStringLiteral("setActive"), active, true});
    return true;
}

bool AudioSession::isActive() const
{
    QMutexLocker lock(&m_mutex);
    return m_active;
}

QList<AudioSessionCall> AudioSession::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

} // namespace platform
