#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>

namespace platform {

// One call made on the audio session, as recorded for tests and diagnostics.
struct AudioSessionCall {
    QString method;    // "setCategory" or "setActive"
    QVariant argument; // the category text or the bool
    bool result = false;
};

// The application's single audio session: a category and an active flag. The desktop has
// no audio routing to configure, so the session keeps what it is told and records every
// call; an unknown category is refused, as the phone's session refuses it.
class AudioSession {
public:
    static constexpr const char *CategoryAmbient = "AVAudioSessionCategoryAmbient";
    static constexpr const char *CategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char *CategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char *CategoryRecord = "AVAudioSessionCategoryRecord";
    static constexpr const char *CategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
    static constexpr const char *CategoryMultiRoute = "AVAudioSessionCategoryMultiRoute";

    static AudioSession &sharedInstance();

    // False (and the category unchanged) for a name that is not a session category.
    bool setCategory(const QString &category);
    QString category() const; // CategorySoloAmbient until set
    bool setActive(bool active);
    bool isActive() const;

    QList<AudioSessionCall> calls() const;

private:
    AudioSession() = default;

    mutable QMutex m_mutex;
    QString m_category = QString::fromLatin1(CategorySoloAmbient);
    bool m_active = false;
    QList<AudioSessionCall> m_calls;
};

} // namespace platform
